// Fixed-point fields, as one table: rounding half away from zero on the exact binary
// value, no zero before the point, the sign of values that round to zero, asterisks.
#include "fixed_point.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace ormeda {
namespace {

struct FieldCase {
    double value;
    int width;
    int decimals;
    const char* expected;
};

const double kMax = std::numeric_limits<double>::max();
const double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::numeric_limits<double>::quiet_NaN();
// The doubles on either side of one thousandth: the tenth of the last place at 2 decimals.
const double kAboveThousandth = 0.001; // the double is 0.001000000000000000020816...
const double kBelowThousandth = std::nextafter(0.001, 0.0);

const std::vector<FieldCase> kCases = {
    // Plain values and alignment.
    {35.0, 7, 2, "  35.00"},
    {-15.0, 8, 2, "  -15.00"},
    {45.001, 7, 2, "  45.00"},
    {8.001, 8, 2, "    8.00"},
    {1234.5, 7, 2, "1234.50"},
    // No zero before the point.
    {0.5, 7, 2, "    .50"},
    {-0.25, 7, 2, "   -.25"},
    {0.0, 7, 2, "    .00"},
    {0.85, 12, 2, "         .85"},
    {0.996, 7, 2, "   1.00"},
    // Exact binary ties round away from zero (printf would round them to even).
    {0.125, 7, 2, "    .13"},
    {-0.125, 7, 2, "   -.13"},
    {0.625, 7, 2, "    .63"},
    {2.5, 4, 0, "  3."},
    {0.25, 8, 1, "      .3"},
    {12.25, 8, 1, "    12.3"},
    {1900.0, 8, 1, "  1900.0"},
    {0.0, 8, 1, "      .0"},
    // Decimal ties that are not binary ties: the exact value decides.
    {1.005, 7, 2, "   1.00"},  // 1.00499999999999989...
    {2.675, 7, 2, "   2.67"},  // 2.67499999999999982...
    {0.015, 7, 2, "    .01"},  // 0.01499999999999999944...
    {1.015, 7, 2, "   1.01"},  // 1.01499999999999990230...
    {0.045, 7, 2, "    .04"},  // 0.04499999999999999833...
    {0.05, 8, 1, "      .1"},  // 0.05000000000000000277...
    {9.995, 7, 2, "   9.99"},  // 9.99499999999999921840...
    {9.9951, 7, 2, "  10.00"}, // carry into a new digit
    // Sign of a negative value that rounds to zero.
    {-0.004, 7, 2, "   -.00"},
    {-0.0049999, 7, 2, "   -.00"},
    {-0.005, 7, 2, "   -.01"}, // -0.005000000000000000104... rounds away
    {-kAboveThousandth, 7, 2, "   -.00"},
    {-kBelowThousandth, 7, 2, "    .00"},
    {-0.0009, 7, 2, "    .00"},
    {-0.0, 7, 2, "    .00"},
    {-std::numeric_limits<double>::denorm_min(), 7, 2, "    .00"},
    {-0.04, 8, 1, "     -.0"},
    {-0.009, 8, 1, "      .0"},
    // Too wide: asterisks over the whole field.
    {12345.678, 7, 2, "*******"},
    {-1234.5, 7, 2, "*******"},
    {999.999, 6, 2, "******"},
    {1e300, 12, 2, "************"},
    {-kMax, 11, 2, "***********"},
    {-0.25, 3, 2, "***"},
    {-0.25, 4, 2, "-.25"},
    // Not finite.
    {kNaN, 7, 2, "    NaN"},
    {kInf, 7, 2, "    Inf"},
    {-kInf, 7, 2, "   -Inf"},
    {kNaN, 2, 2, "**"},
    // Without decimals a field still shows one digit.
    {0.4, 4, 0, "  0."},
    {-0.4, 4, 0, " -0."},
};

TEST(FixedPoint, TableOfFields) {
    for (const FieldCase& c : kCases) {
        EXPECT_EQ(fixedField(c.value, c.width, c.decimals), c.expected)
            << "value " << c.value << " (" << std::hexfloat << c.value << std::defaultfloat
            << ") in F" << c.width << "." << c.decimals;
    }
}

// The field from the value's exact decimal expansion, which printf gives when asked for
// enough digits, rounded half away from zero; wide enough that no field overflows.
std::string exactField(double value, int decimals) {
    constexpr int kWidth = 30;
    std::vector<char> expansion(1500);
    std::snprintf(expansion.data(), expansion.size(), "%.1100f", std::fabs(value));
    const std::string exact(expansion.data());
    const std::size_t point = exact.find('.');
    std::string digits = exact.substr(0, point) + exact.substr(point + 1, decimals);
    const bool tenth =
        digits.find_first_not_of('0') != std::string::npos || exact[point + 1 + decimals] != '0';
    if (exact[point + 1 + decimals] >= '5') {
        std::size_t i = digits.size();
        while (i > 0 && digits[i - 1] == '9') {
            digits[--i] = '0';
        }
        if (i == 0) {
            digits.insert(0, "1");
        } else {
            ++digits[i - 1];
        }
    }
    std::string integer = digits.substr(0, digits.size() - decimals);
    integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
    if (integer.empty() && decimals == 0) {
        integer = "0";
    }
    const std::string text = (std::signbit(value) && tenth ? "-" : "") + integer + "." +
                             digits.substr(digits.size() - decimals);
    return std::string(kWidth - text.size(), ' ') + text;
}

// Both sides of every power of two from 2^-14 to 2^54, values between them, and decimal
// ties, for up to three decimals, against the exact expansion.
TEST(FixedPoint, AgreesWithTheExactExpansion) {
    std::vector<double> values = {0.0, 0.005, 0.0005, 0.00049, 2.5, 0.125, 1.0 / 3.0};
    for (int e = -14; e <= 54; ++e) {
        const double power = std::ldexp(1.0, e);
        for (const double v : {power, std::nextafter(power, 0.0), std::nextafter(power, kInf),
                               power * 1.2345678901234567, power * 1.5, power * 1.995}) {
            values.push_back(v);
        }
    }
    for (int k = 0; k < 2000; ++k) {
        values.push_back(k / 8.0);    // binary ties
        values.push_back(k / 1000.0); // decimal ties that are not exact, such as 1.005
    }
    for (const double v : values) {
        for (const double signed_ : {v, -v}) {
            for (int decimals = 0; decimals <= 3; ++decimals) {
                ASSERT_EQ(fixedField(signed_, 30, decimals), exactField(signed_, decimals))
                    << std::hexfloat << signed_ << " with " << decimals << " decimals";
            }
        }
    }
}

TEST(FixedPoint, AppendsAfterExistingText) {
    std::string line = "Time: ";
    appendFixed(line, 12.5, 8, 1);
    EXPECT_EQ(line, "Time:     12.5");
}

} // namespace
} // namespace ormeda
