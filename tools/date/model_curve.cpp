// The site's curve from the map's own node chain: the grid's nudges, then CapModel at
// every date of the grid with the epoch row interpolated to that date.
#include "model_curve.hpp"

#include "cap_model.hpp"
#include "map_grid.hpp"
#include "number_text.hpp"

#include <cmath>
#include <stdexcept>
#include <string>

namespace ormeda::dating {

// The colatitude is measured at the nudged position, the same one modelCurve evaluates. checkSites
// therefore judges the exact point the curve is computed at.
double siteCapColatitude(double lat, double lon) {
    const grid::Position site = grid::nudged(lat, lon);
    return capColatitude(site.lat, site.lon);
}

std::vector<CurvePoint> modelCurve(const CoefficientTable& table, double lat, double lon,
                                   const DateGrid& grid) {
    // The site is nudged once, outside the loop, since it is the same at every date.
    const grid::Position site = grid::nudged(lat, lon);
    CapModel model;
    std::vector<CurvePoint> curve;
    curve.reserve(static_cast<std::size_t>(grid.count()));
    for (int k = 0; k < grid.count(); ++k) {
        const double T = grid.year(k);
        FieldElements e;
        // One CapModel is reused for all dates. For each date the epoch row is interpolated to T
        // before evaluating.
        model.evaluate(site.lat, site.lon, interpolateEpoch(table, T), e);
        // Any non-finite element stops the whole curve. The message shows the site as given, with
        // the cap colatitude of the nudged position.
        for (const double v : e.values()) {
            if (!std::isfinite(v)) {
                throw std::runtime_error(
                    "the model gives no finite value at latitude " + tools::shortest(lat) +
                    ", longitude " + tools::shortest(lon) + " at " + tools::shortest(T) +
                    " AD (cap colatitude " +
                    tools::withPlaces(capColatitude(site.lat, site.lon), 4) + " degrees)");
            }
        }
        curve.push_back({T, e.D, e.I, e.F, e.eD, e.eI, e.eF});
    }
    return curve;
}

CurveAtSite curvesFrom(const CoefficientTable& table) {
    // The lambda captures the table by reference and copies nothing.
    return [&table](double lat, double lon, const DateGrid& grid) {
        return modelCurve(table, lat, lon, grid);
    };
}

} // namespace ormeda::dating
