// Test support: the tolerances of the suite, named once.
//
// The epsilon ladder: multiples of the double epsilon (2^-52, about 2.2e-16), a rung for
// each power of two that a test needs. A rung is a relative tolerance, or an absolute
// one on values of order 1; the test says which, and why its rung is enough (a few
// roundings, a recurrence, a series), with the largest error measured: at most half
// the rung. A method whose error is not a matter of rounding (a truncated series, ln
// Gamma by the Lanczos sum, a fitted model) names its own tolerance beside its test.
//
// The domain tolerances below are absolute, in the unit of the quantity.
#pragma once

#include <limits>

namespace ormeda::testing {

inline constexpr double kEps = std::numeric_limits<double>::epsilon();

inline constexpr double kTol2Eps = 2 * kEps;       // 4.4e-16: one rounding on each side
inline constexpr double kTol4Eps = 4 * kEps;       // 8.9e-16
inline constexpr double kTol8Eps = 8 * kEps;       // 1.8e-15
inline constexpr double kTol16Eps = 16 * kEps;     // 3.6e-15
inline constexpr double kTol32Eps = 32 * kEps;     // 7.1e-15
inline constexpr double kTol128Eps = 128 * kEps;   // 2.8e-14
inline constexpr double kTol512Eps = 512 * kEps;   // 1.1e-13
inline constexpr double kTol4096Eps = 4096 * kEps; // 9.1e-13

// Angles in degrees from the frame conversions (geodetic to geocentric latitude, a
// point's cap coordinates) against closed forms and vector geometry: angles up to 90
// degrees, where one unit in the last place is 1.4e-14, pass through a few trigonometric
// functions and their inverses; the references carry 17 digits. Largest measured 1.6e-13.
inline constexpr double kAngleTolDeg = 1e-12;
// A node's colatitude and longitude in the cap frame, from the rotation to the cap pole:
// the grid passes within 0.2 degrees of the pole, where an arccosine and the longitude
// around the pole lose digits. Largest measured 6.3e-13.
inline constexpr double kCapAngleTolDeg = 1e-11;
// Geocentric radius in km: about 6371 km, one unit in the last place 9.1e-13. Largest
// measured 1.8e-12.
inline constexpr double kRadiusTolKm = 1e-9;
// D, I and their 95% errors in degrees against the reference field (tests/data/
// model_reference.txt): angles from arctangents of field components that carry the
// basis's errors of a few 1e-13 each. Largest measured 1.5e-11.
inline constexpr double kElementTolDeg = 1e-9;
// A field component in microtesla (the table's unit), of a field of about 50: a few
// units in the last place of the sum of nine terms. Largest measured 3.0e-13.
inline constexpr double kFieldTolMicrotesla = 1e-12;
// The basis components (order 1 to 6) against the reference, whose gradient is taken
// numerically in mpmath: the Legendre library's rounding and the cancellation in the
// derivative leave a few 1e-13. Largest measured 3.2e-13.
inline constexpr double kBasisTol = 1e-11;

} // namespace ormeda::testing
