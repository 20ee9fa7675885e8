// The global source: the global model's field at the nodes, and the errors the map
// should print there.
#include "global_source.hpp"

#include "angles.hpp"
#include "error_columns.hpp"

#include <array>
#include <cmath>

namespace ormeda::table {

namespace {

double squared(double x) {
    return x * x;
}

} // namespace

// The partials depend only on the node, so they are formed once here and serve every epoch in
// field() and uncertainties().
GlobalSource::GlobalSource(const GlobalModel& model, const std::vector<NodeBasis>& nodes)
    : model_(model), nodes_(nodes) {
    partials_.reserve(nodes.size());
    geodeticPartials_.reserve(nodes.size());
    for (const NodeBasis& node : nodes) {
        const FieldPartials d =
            fieldPartials(node.basis.geocentricLat, node.lon, node.basis.radius);
        // The copy keeps d's east partials. Only each coefficient's north and down partials go
        // through GCGDV into the geodetic set.
        FieldPartials g = d;
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            node.frames.geodetic.GCGDV(d.dX[k], d.dZ[k], g.dX[k], g.dZ[k]);
        }
        partials_.push_back(d);
        geodeticPartials_.push_back(g);
    }
}

std::vector<NodeField> GlobalSource::field(double year) const {
    // Throws std::out_of_range for a year outside the model's range.
    const GaussState state = model_.at(year);
    std::vector<NodeField> out;
    out.reserve(partials_.size());
    for (const FieldPartials& d : partials_) {
        // Geocentric X, Y, Z become north, east, down, in the geocentric axes that toCapAxes
        // takes.
        const GeocentricField b = table::field(d, state.g);
        out.push_back({b.X, b.Y, b.Z});
    }
    return out;
}

NodeWeights GlobalSource::fitWeights(const NodeField& capField) const {
    return elementWeights(capField, kFitToleranceD, kFitToleranceI, kFitToleranceF);
}

void GlobalSource::uncertainties(double year, const std::vector<NodeField>& field,
                                 EpochRow& row) const {
    const GaussState state = model_.at(year);
    const std::size_t count = nodes_.size();

    // The fit's mean square misfit over the grid in D, I and F (the elements do not
    // depend on the uncertainty columns).
    std::array<double, 3> meanSquare{};
    for (std::size_t i = 0; i < count; ++i) {
        // Uses the row's fitted scale and coefficients, so these must already be in `row` when
        // this is called.
        FieldElements map;
        nodes_[i].elements(row, map);
        const Elements truth = elementsOf(nodes_[i], field[i]);
        meanSquare[0] += squared(map.D - truth.D) / static_cast<double>(count);
        meanSquare[1] += squared(map.I - truth.I) / static_cast<double>(count);
        meanSquare[2] += squared(map.F - truth.F) / static_cast<double>(count);
    }

    // The model's 1-sigma of D, I and F on the geodetic axes, from the first-order
    // change of each element with each coefficient.
    ErrorTargets targets;
    targets.reserve(count);
    // k95 turns a 1-sigma variance into a squared 95% error; deg2 turns radians squared into
    // degrees squared.
    const double k95 = squared(kSigmaTo95);
    const double deg2 = squared(1.0 / kDegToRad);
    for (std::size_t i = 0; i < count; ++i) {
        const FieldPartials& d = geodeticPartials_[i];
        // x, y, z: this node's field on the geodetic axes at this epoch.
        double x = 0.0, y = 0.0, z = 0.0;
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            x += d.dX[k] * state.g[k];
            y += d.dY[k] * state.g[k];
            z += d.dZ[k] * state.g[k];
        }
        const double h2 = x * x + y * y;
        const double h = std::sqrt(h2);
        const double f2 = h2 + z * z;
        const double f = std::sqrt(f2);
        double varD = 0.0, varI = 0.0, varF = 0.0;
        for (std::size_t k = 0; k < kGlobalCoefficients; ++k) {
            const double s2 = squared(state.sigma[k]);
            // dH/dg_k. The three sums below are the first-order derivatives of D = atan2(Y, X), I
            // = atan2(Z, H) and F with respect to g_k.
            const double dh = (x * d.dX[k] + y * d.dY[k]) / h;
            varD += squared((x * d.dY[k] - y * d.dX[k]) / h2) * s2;
            varI += squared((h * d.dZ[k] - z * dh) / f2) * s2;
            varF += squared((x * d.dX[k] + y * d.dY[k] + z * d.dZ[k]) / f) * s2;
        }
        // The model's 95% variance at the node plus the grid-wide mean square misfit of the fit
        // for the same element, both squared, as ErrorTargets expects.
        targets.push_back({k95 * deg2 * varD + meanSquare[0], k95 * deg2 * varI + meanSquare[1],
                           k95 * varF + meanSquare[2]});
    }
    // Overwrites s0 to s9 in `row`, keeping the scale and coefficients that it reads.
    fitErrorColumns(nodes_, targets, row);
}

} // namespace ormeda::table
