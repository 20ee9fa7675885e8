// Test support: comparisons of floating-point values with a stated tolerance, whose
// failure message shows both values with 17 significant digits (21 for long double)
// and in hexadecimal floating point, their difference and the tolerance.
//
//   EXPECT_CLOSE(actual, expected, tolerance)      |actual - expected| <= tolerance
//   EXPECT_CLOSE_REL(actual, expected, tolerance)  |actual - expected| <= tolerance * |expected|
//
// and the ASSERT_ forms. A NaN on either side fails.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace ormeda::testing {

namespace close_to_detail {

// Builds the failure text for one value. A double gets 17 significant digits, enough to tell any
// two doubles apart, and its exact hexadecimal form. A long double gets 21 digits and %La. A float
// is widened to double first. The 96-byte buffer holds either form, and snprintf would cut off
// anything longer.
template <class T> std::string shown(T value) {
    char text[96];
    if constexpr (std::is_same_v<T, long double>) {
        std::snprintf(text, sizeof text, "%.21Lg (%La)", value, value);
    } else {
        std::snprintf(text, sizeof text, "%.17g (%a)", static_cast<double>(value),
                      static_cast<double>(value));
    }
    return text;
}

// Compares in the common type T. `allowed` is the bound that is tested, while `tolerance` is only
// shown; the absolute form passes the same value for both. A NaN in actual, expected or allowed
// makes the comparison below false, so the check fails.
template <class T>
::testing::AssertionResult compare(const char* actualText, const char* expectedText,
                                   const char* toleranceText, T actual, T expected, T allowed,
                                   T tolerance, bool relative) {
    const T difference = std::fabs(actual - expected);
    if (difference <= allowed) {
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult failure = ::testing::AssertionFailure();
    failure << "|" << actualText << " - " << expectedText << "| exceeds "
            << (relative ? "the relative tolerance " : "the tolerance ") << toleranceText
            << "\n    actual:     " << shown(actual) << "\n    expected:   " << shown(expected)
            << "\n    difference: " << shown(difference);
    // With expected 0, the relative form allows only an exact match, so any failure here shows a
    // relative error of infinity.
    if (relative) {
        failure << "\n    relative:   " << shown(difference / std::fabs(expected));
    }
    failure << "\n    tolerance:  " << shown(tolerance);
    return failure;
}

// long double when any operand is one, double otherwise.
template <class A, class E, class T> using Common = std::common_type_t<A, E, T, double>;

} // namespace close_to_detail

// The explicit `compare<R>` converts every operand to R. Three floats are therefore compared as
// doubles, because double is part of the common type.
template <class A, class E, class T>
::testing::AssertionResult isClose(const char* actualText, const char* expectedText,
                                   const char* toleranceText, A actual, E expected, T tolerance) {
    using R = close_to_detail::Common<A, E, T>;
    return close_to_detail::compare<R>(actualText, expectedText, toleranceText, actual, expected,
                                       tolerance, tolerance, false);
}

template <class A, class E, class T>
::testing::AssertionResult isRelativelyClose(const char* actualText, const char* expectedText,
                                             const char* toleranceText, A actual, E expected,
                                             T tolerance) {
    using R = close_to_detail::Common<A, E, T>;
    // Scales the tolerance by the size of the expected value. For example, tolerance 1e-6 and
    // expected -2000 give allowed 2e-3.
    const R allowed = static_cast<R>(tolerance) * std::fabs(static_cast<R>(expected));
    return close_to_detail::compare<R>(actualText, expectedText, toleranceText, actual, expected,
                                       allowed, tolerance, true);
}

} // namespace ormeda::testing

// EXPECT_PRED_FORMAT3 passes the three argument texts ahead of their values, which is the order
// isClose and isRelativelyClose take.
#define EXPECT_CLOSE(actual, expected, tolerance)                                                  \
    EXPECT_PRED_FORMAT3(::ormeda::testing::isClose, actual, expected, tolerance)
#define ASSERT_CLOSE(actual, expected, tolerance)                                                  \
    ASSERT_PRED_FORMAT3(::ormeda::testing::isClose, actual, expected, tolerance)
#define EXPECT_CLOSE_REL(actual, expected, tolerance)                                              \
    EXPECT_PRED_FORMAT3(::ormeda::testing::isRelativelyClose, actual, expected, tolerance)
#define ASSERT_CLOSE_REL(actual, expected, tolerance)                                              \
    ASSERT_PRED_FORMAT3(::ormeda::testing::isRelativelyClose, actual, expected, tolerance)
