// The uncertainty columns from target errors: the squares of s1 to s9 by non-negative
// least squares on D and I, then the square of s0 on F, each uncertainty's effect taken
// from ELMERR itself.
#include "error_columns.hpp"

#include "nonnegative_least_squares.hpp"

#include <algorithm>
#include <cmath>

namespace ormeda::table {

namespace {

// Columns of the uncertainties in a table row: s0, then s1 to s9.
constexpr int kScaleUncertainty = 11;
constexpr int kUncertainties = kBasisTerms + 1;

// The squared errors ELMERR prints at every node for a row whose uncertainty columns are
// all zero but column `which`, which is 1: the weight of that column's square.
std::vector<std::array<double, 3>> probe(const std::vector<NodeBasis>& nodes, EpochRow row,
                                         int which) {
    for (int c = 0; c < kUncertainties; ++c) {
        row(kScaleUncertainty + c) = c == which ? 1.0 : 0.0;
    }
    std::vector<std::array<double, 3>> out;
    out.reserve(nodes.size());
    for (const NodeBasis& node : nodes) {
        FieldElements e;
        node.elements(row, e);
        out.push_back({e.eD * e.eD, e.eI * e.eI, e.eF * e.eF});
    }
    return out;
}

} // namespace

void fitErrorColumns(const std::vector<NodeBasis>& nodes, const ErrorTargets& targets,
                     EpochRow& row) {
    const std::size_t count = nodes.size();
    std::vector<std::vector<std::array<double, 3>>> weight(kUncertainties);
    for (int c = 0; c < kUncertainties; ++c) {
        weight[static_cast<std::size_t>(c)] = probe(nodes, row, c);
    }

    // s1 to s9 from D and I.
    DesignRows a(2 * count, std::vector<double>(kBasisTerms, 0.0));
    const std::vector<double> b(2 * count, 1.0);
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t e = 0; e < 2; ++e) {
            for (std::size_t j = 1; j <= kBasisTerms; ++j) {
                a[2 * i + e][j - 1] = weight[j][i][e] / targets[i][e];
            }
        }
    }
    const std::vector<double> u = nonnegativeLeastSquares(a, b);
    for (int j = 1; j <= kBasisTerms; ++j) {
        row(kScaleUncertainty + j) = std::sqrt(u[static_cast<std::size_t>(j - 1)]);
    }

    // s0 from F: eF^2 = s0^2 fromScale + fromCoefficients at every node; minimising
    // sum ((s0^2 fromScale + fromCoefficients - T) / T)^2 over s0^2 >= 0 in closed form.
    double numerator = 0.0;
    double denominator = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        double fromCoefficients = 0.0;
        for (std::size_t j = 1; j <= kBasisTerms; ++j) {
            fromCoefficients += u[j - 1] * weight[j][i][2];
        }
        const double fromScale = weight[0][i][2] / targets[i][2];
        numerator += fromScale * (1.0 - fromCoefficients / targets[i][2]);
        denominator += fromScale * fromScale;
    }
    row(kScaleUncertainty) = std::sqrt(std::max(0.0, numerator / denominator));
}

} // namespace ormeda::table
