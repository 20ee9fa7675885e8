// The measured values of a sample as typed, on a command line or in a sample file:
// each read as a number and checked against its range, with the reason in words when
// it is refused. The caller puts the value's name (an option, a line and column) before
// the reason.
#pragma once

#include <string>
#include <string_view>

namespace ormeda::dating {

enum class SampleValue { Lat, Lon, Dec, Inc, A95, Int, SigmaInt };

// Reads `text` into `value`. Returns empty when it is a number in the value's range,
// else the reason, showing the text as typed: "'abc' is not a number",
// "95 is not between -90 and 90 degrees".
std::string readSampleValue(SampleValue which, std::string_view text, double& value);

} // namespace ormeda::dating
