// Numbers as the companion programs read them from a command line or a file and
// write them in messages: a decimal number and nothing else on input; the shortest
// text that reads back to the same double, or a fixed number of places, on output.
#pragma once

#include <string>
#include <string_view>

namespace ormeda::tools {

// An optional sign, digits, a point and an exponent, and nothing else; infinities and
// NaN are refused. Returns false, leaving `value` unspecified, when `text` is not one.
bool parseNumber(std::string_view text, double& value);

std::string shortest(double value);

std::string withPlaces(double value, int places);

} // namespace ormeda::tools
