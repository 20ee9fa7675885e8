// The table maker's shared fit on fields it must reproduce exactly: a field made by a
// known row of the cap model gives that row's coefficients back under either weighting,
// and errors printed by a known row give its uncertainty columns back, a column at zero
// included.
#include "cap_fit.hpp"
#include "error_columns.hpp"
#include "map_grid.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace ormeda::table {
namespace {

// Coefficients of order 0.01 to 0.5, recovered from exact data through a QR fit of
// 3588 equations.
constexpr double kCoefficientTol = 1e-11;
// Uncertainties of order 0.001 to 1, relative, through a non-negative least squares of
// their squares.
constexpr double kUncertaintyRelTol = 1e-7;

// A row of a dipole-dominated field over Europe with every coefficient non-zero, and
// uncertainties with s5 at zero.
EpochRow knownRow() {
    constexpr std::array<double, kTableColumns> values{
        48.0, 0.50,  0.15,  -0.26, 0.08,  -0.04, 0.05,  -0.03, 0.02,   -0.015,
        1.5,  0.010, 0.012, 0.004, 0.005, 0.0,   0.002, 0.003, 0.0015, 0.0025};
    EpochRow row;
    row.column = values;
    return row;
}

TEST(TableFit, CoefficientsOfAModelFieldComeBack) {
    const std::vector<NodeBasis> nodes = gridNodes();
    ASSERT_EQ(nodes.size(), static_cast<std::size_t>(grid::kNodes));
    const EpochRow row = knownRow();
    std::vector<NodeField> capField;
    for (const NodeBasis& node : nodes) {
        capField.push_back(capModelField(node, row));
    }
    std::vector<NodeWeights> equal(nodes.size(), equalWeights());
    std::vector<NodeWeights> elements;
    for (const NodeField& b : capField) {
        elements.push_back(elementWeights(b, 1.3, 1.0, 0.7));
    }
    for (const auto* weights : {&equal, &elements}) {
        const CapCoefficients g = fitCoefficients(nodes, capField, *weights, row.g0());
        for (int j = 1; j <= kBasisTerms; ++j) {
            EXPECT_NEAR(g[static_cast<std::size_t>(j - 1)], row.g(j), kCoefficientTol)
                << "g" << j << (weights == &equal ? " (equal weights)" : " (element weights)");
        }
    }
}

TEST(TableFit, UncertaintyColumnsOfPrintedErrorsComeBack) {
    const std::vector<NodeBasis> nodes = gridNodes();
    const EpochRow row = knownRow();
    ErrorTargets targets;
    for (const NodeBasis& node : nodes) {
        FieldElements e;
        node.elements(row, e);
        targets.push_back({e.eD * e.eD, e.eI * e.eI, e.eF * e.eF});
    }
    EpochRow fitted = row;
    for (int c = 11; c <= kTableColumns; ++c) {
        fitted(c) = 0.0;
    }
    fitErrorColumns(nodes, targets, fitted);
    EXPECT_NEAR(fitted.s0(), row.s0(), kUncertaintyRelTol * row.s0());
    for (int j = 1; j <= kBasisTerms; ++j) {
        // The zero column is held to the size of the others.
        EXPECT_NEAR(fitted.s(j), row.s(j), kUncertaintyRelTol * std::max(row.s(j), row.s(1)))
            << "s" << j;
    }
}

} // namespace
} // namespace ormeda::table
