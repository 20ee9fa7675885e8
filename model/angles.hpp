// Angle constants of the field model, named once for every routine that turns degrees
// into radians and back, and for the programs built on the model.
#pragma once

namespace ormeda {

// Multiplied to go from degrees to radians; the stored decimal is the one every routine
// of the model uses, so conversions agree to the last bit.
inline constexpr double kDegToRad = 0.017453292519943295;

// The field elements' own value of pi for radians to degrees (value * 180 / pi), kept
// short on purpose: the printed digits depend on it.
inline constexpr double kPiDegrees = 3.14159265358979;

} // namespace ormeda
