// Decimal input and output of the companion programs' numbers.
#include "number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

namespace ormeda::tools {

bool parseNumber(std::string_view text, double& value) {
    // from_chars refuses a leading '+', so one is stripped; a second sign is refused, since
    // from_chars would accept "+-1" as -1.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
            return false;
        }
    }
    if (text.empty()) {
        return false;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // ptr == end refuses trailing text such as "1.5x"; isfinite refuses "inf" and "nan", which
    // from_chars accepts.
    return ec == std::errc() && ptr == end && std::isfinite(value);
}

std::string shortest(double value) {
    char buffer[32];
    // to_chars without a format gives the shortest text that reads back to the same double.
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, ptr) : std::string("?");
}

std::string withPlaces(double value, int places) {
    // Large enough for the 309 integer digits %f gives for the largest double, plus dozens of
    // places; snprintf truncates beyond that.
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%.*f", places, value);
    return buffer;
}

} // namespace ormeda::tools
