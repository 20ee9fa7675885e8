// Test support for extended-range values (x, ix) = x * 2^ix under the program's
// parameters (base 2, L = 511): the index limit, the overflow report, the band of
// values that have a plain form, and a description for failure messages.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

namespace ormeda::testing {

inline constexpr int kL = 511;
inline constexpr int kTwoL = 2 * kL;
inline constexpr int kKmax = (1 << 30) - kTwoL; // 1073740802
inline constexpr const char* kIndexOverflow = "ERR IN XDADJ...OVERFLOW IN AUXILIARY INDEX";

// Whether |x| * 2^ix lies in 2^-1022 .. 2^1022, both ends included, decided exactly
// from the mantissa m in [0.5, 1) and the binary exponent.
inline bool fitsPlainForm(double x, int ix) {
    int e = 0;
    const double m = std::fabs(std::frexp(x, &e));
    const long long exponent = static_cast<long long>(e) + ix;
    return exponent >= -1021 && (exponent <= 1022 || (exponent == 1023 && m == 0.5));
}

inline std::string describe(double x, int ix) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.17g = %a, %d)", x, x, ix);
    return text;
}

} // namespace ormeda::testing
