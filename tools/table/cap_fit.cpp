// The table maker's shared fit: nodes, cap axes, the weighted least squares of the
// nine coefficients and the elements of a field at a node.
#include "cap_fit.hpp"

#include "angles.hpp"
#include "map_grid.hpp"

#include <cmath>
#include <utility>

namespace ormeda::table {

namespace {

using Row = std::array<double, kBasisTerms>;

// Least squares by Householder QR: the reflections are formed column by column on the
// design matrix and applied in the same order to the right-hand side, then R is solved
// backwards.
CapCoefficients solveLeastSquares(std::vector<Row> a, std::vector<double> b) {
    // a has m rows of kBasisTerms columns and needs at least kBasisTerms rows. a and b are taken
    // by value because they are overwritten: a into R, b into the transposed Q times b.
    const std::size_t m = a.size();
    std::vector<double> v(m, 0.0);
    for (std::size_t k = 0; k < kBasisTerms; ++k) {
        double norm2 = 0.0;
        for (std::size_t i = k; i < m; ++i) {
            norm2 += a[i][k] * a[i][k];
        }
        // alpha takes the sign opposite to a[k][k], so that v[k] = a[k][k] - alpha adds two
        // magnitudes instead of cancelling. With a[k][k] = 3 and a norm of 5, alpha is -5 and v[k]
        // is 8, not -2.
        const double alpha = (a[k][k] > 0.0 ? -1.0 : 1.0) * std::sqrt(norm2);
        for (std::size_t i = k; i < m; ++i) {
            v[i] = a[i][k];
        }
        // v is the column from row k down minus alpha at row k. The reflection I - 2vv^T/(v^Tv)
        // sends that column to alpha at row k and zeros below it.
        v[k] -= alpha;
        double vnorm2 = 0.0;
        for (std::size_t i = k; i < m; ++i) {
            vnorm2 += v[i] * v[i];
        }
        // The reflection is applied only from column k on, because the earlier columns are already
        // zero below their diagonal.
        for (std::size_t j = k; j < kBasisTerms; ++j) {
            double s = 0.0;
            for (std::size_t i = k; i < m; ++i) {
                s += v[i] * a[i][j];
            }
            s = 2.0 * s / vnorm2;
            for (std::size_t i = k; i < m; ++i) {
                a[i][j] -= s * v[i];
            }
        }
        // The same reflection is applied to b, so b becomes the transposed Q times b in step with
        // a.
        double s = 0.0;
        for (std::size_t i = k; i < m; ++i) {
            s += v[i] * b[i];
        }
        s = 2.0 * s / vnorm2;
        for (std::size_t i = k; i < m; ++i) {
            b[i] -= s * v[i];
        }
    }
    CapCoefficients x{};
    // Back substitution runs from the last row up. `k-- > 0` lets the unsigned k run from
    // kBasisTerms - 1 down to 0. a[k][k] is the alpha of step k.
    for (std::size_t k = kBasisTerms; k-- > 0;) {
        double s = b[k];
        for (std::size_t j = k + 1; j < kBasisTerms; ++j) {
            s -= a[k][j] * x[j];
        }
        x[k] = s / a[k][k];
    }
    return x;
}

} // namespace

// The nodes keep forEachNode's order. Index i here must match index i of the field and weight
// vectors given to fitCoefficients.
std::vector<NodeBasis> gridNodes() {
    const CapModel model;
    std::vector<NodeBasis> nodes;
    nodes.reserve(grid::kNodes);
    grid::forEachNode(
        [&](int, const grid::Position& at) { nodes.push_back(model.basisAt(at.lat, at.lon)); });
    return nodes;
}

// The horizontal components are rotated into the cap's axes, and the down component is kept. The
// cap position GEOCAP returns is not needed.
NodeField toCapAxes(const NodeBasis& node, const NodeField& geocentric) {
    // GEOCAP on a copy of the node's cap frame: the same position gives the same
    // rotation CAPBAS left there.
    CapFrame cap = node.frames.cap;
    double capLat = 0.0;
    double capLon = 0.0;
    NodeField out;
    out.down = geocentric.down;
    cap.GEOCAP(node.basis.geocentricLat, node.lon, geocentric.north, geocentric.east, capLat,
               capLon, out.north, out.east);
    return out;
}

// The mean of |B| over the nodes. The vector must hold at least one node.
double meanIntensity(const std::vector<NodeField>& field) {
    double sum = 0.0;
    for (const NodeField& b : field) {
        sum += std::sqrt(b.north * b.north + b.east * b.east + b.down * b.down);
    }
    return sum / static_cast<double>(field.size());
}

// The identity rows fit north, east and down each with weight 1.
NodeWeights equalWeights() {
    return {{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};
}

NodeWeights elementWeights(const NodeField& cap, double tolD, double tolI, double tolF) {
    const double h = std::hypot(cap.north, cap.east);
    const double f = std::hypot(h, cap.down);
    const std::array<double, 3> along{cap.north / f, cap.east / f, cap.down / f};
    const std::array<double, 3> acrossD{-cap.east / h, cap.north / h, 0.0};
    // acrossD x along: in the vertical plane of the field, square to it.
    const std::array<double, 3> acrossI{acrossD[1] * along[2] - acrossD[2] * along[1],
                                        acrossD[2] * along[0] - acrossD[0] * along[2],
                                        acrossD[0] * along[1] - acrossD[1] * along[0]};
    const double wF = 1.0 / tolF;
    const double wD = 1.0 / (h * tolD * kDegToRad);
    const double wI = 1.0 / (f * tolI * kDegToRad);
    NodeWeights w{};
    for (std::size_t c = 0; c < 3; ++c) {
        w[0][c] = wF * along[c];
        w[1][c] = wD * acrossD[c];
        w[2][c] = wI * acrossI[c];
    }
    return w;
}

// Each node gives one row per weight vector. A row's term j is the weight vector dotted with basis
// term j. The right-hand side is minus the weighted field over g0, so the solution is the g(j) of
// capModelField's field = -g0 Σ g(j)·basis(j).
CapCoefficients fitCoefficients(const std::vector<NodeBasis>& nodes,
                                const std::vector<NodeField>& capField,
                                const std::vector<NodeWeights>& weights, double g0) {
    std::vector<Row> rows;
    std::vector<double> rhs;
    rows.reserve(3 * nodes.size());
    rhs.reserve(3 * nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const CapBasis& basis = nodes[i].basis;
        const NodeField& b = capField[i];
        for (const std::array<double, 3>& w : weights[i]) {
            Row row{};
            for (int j = 1; j <= kBasisTerms; ++j) {
                row[static_cast<std::size_t>(j - 1)] =
                    w[0] * basis.north(j) + w[1] * basis.east(j) + w[2] * basis.down(j);
            }
            rows.push_back(row);
            rhs.push_back(-(w[0] * b.north + w[1] * b.east + w[2] * b.down) / g0);
        }
    }
    return solveLeastSquares(std::move(rows), std::move(rhs));
}

// The field is -g0 times the sum of g(j) times basis term j, the form fitCoefficients solves for.
NodeField capModelField(const NodeBasis& node, const EpochRow& row) {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    for (int j = 1; j <= kBasisTerms; ++j) {
        x += row.g(j) * node.basis.north(j);
        y += row.g(j) * node.basis.east(j);
        z += row.g(j) * node.basis.down(j);
    }
    return {-row.g0() * x, -row.g0() * y, -row.g0() * z};
}

// GCGDV turns the geocentric north and down into geodetic ones, and east is unchanged. Then D =
// atan2(east, north), I = atan2(down, h) in degrees, and F = |B|.
Elements elementsOf(const NodeBasis& node, const NodeField& geocentric) {
    double north = 0.0;
    double down = 0.0;
    node.frames.geodetic.GCGDV(geocentric.north, geocentric.down, north, down);
    const double h = std::hypot(north, geocentric.east);
    constexpr double kRadToDeg = 1.0 / kDegToRad;
    return {std::atan2(geocentric.east, north) * kRadToDeg, std::atan2(down, h) * kRadToDeg,
            std::hypot(h, down)};
}

} // namespace ormeda::table
