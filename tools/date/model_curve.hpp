// The model's curve at a sample's site for ormeda-date: the node chain (CAPSET, CAPBAS,
// ELMERR) at the position a map node there is evaluated at, for every date of the
// dating's grid, with the table's linear interpolation in time; unrounded.
#pragma once

#include "coefficient_table.hpp"
#include "dating.hpp"

#include <vector>

namespace ormeda::dating {

// The site's colatitude in the model's cap, degrees, at the position the curve is
// evaluated at; the model holds up to kCapHalfAngle.
double siteCapColatitude(double lat, double lon);

// The curve at one site: point k is the model at grid.year(k). Throws
// std::runtime_error when the model gives a value that is not finite (at the cap's
// pole, where the rotation between the frames is undefined).
std::vector<CurvePoint> modelCurve(const CoefficientTable& table, double lat, double lon,
                                   const DateGrid& grid);

// A CurveAtSite over `table`, which must outlive it.
CurveAtSite curvesFrom(const CoefficientTable& table);

} // namespace ormeda::dating
