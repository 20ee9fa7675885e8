// Extended-range set-up, plain-form conversion and the rare paths of the operations.
// A number is a pair (x, i) standing for x * BASE^i. XDADJ keeps BASE^-L <= |x| <
// BASE^L by moving BASE^(2L) steps into the index; XDSUM aligns the smaller operand on
// the larger one in steps of BASE^L so that neither an overflow nor a loss to
// underflow can happen on the way (both are in the header, to be inlined); XDPLAIN
// folds the index back into the double whenever the value fits in it.
#include "extended_range.hpp"

#include "error_package.hpp"
#include "process_wide.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace ormeda {

namespace {

// Indices of the machine-constant table that describe the number formats.
constexpr int kImconIntegerBits = 8;
constexpr int kImconRadix = 10;
constexpr int kImconMantissaDigits = 14;
constexpr int kImconMinExponent = 15;
constexpr int kImconMaxExponent = 16;

// Accepted bits per integer: the lower limit keeps KMAX useful, the upper one keeps
// 2^(NBITS-1) inside the 32-bit auxiliary index.
constexpr int kMinIntegerBits = 15;
constexpr int kMaxIntegerBits = 31;
constexpr int kMaxMantissaBits = 120;
constexpr int kMinL = 4;

constexpr int kLevelRecoverable = 1;

void report(std::string_view message, int nerr) {
    XERROR(message, static_cast<int>(message.size()), nerr, kLevelRecoverable);
}

constexpr std::string_view kBadRadix = "ERR IN XDSET...IMPROPER VALUE OF IRAD";
constexpr std::string_view kBadDzero = "ERR IN XDSET...IMPROPER VALUE OF DZERO";
constexpr std::string_view kBadNbits = "ERR IN XDSET...IMPROPER VALUE OF NBITS";
constexpr std::string_view kBadNradpl = "ERR IN XDSET...IMPROPER VALUE OF NRADPL";
constexpr std::string_view kNradplNotBelowL = "ERR IN XDSET...NRADPL .GE. L";
constexpr std::string_view kKmaxTooSmall = "ERR IN XDSET...6*L .GT. KMAX";
constexpr std::string_view kIndexOverflow = "ERR IN XDADJ...OVERFLOW IN AUXILIARY INDEX";

} // namespace

NumberFormat machineNumberFormat() {
    return NumberFormat{IMCON(kImconRadix), IMCON(kImconMantissaDigits), IMCON(kImconMinExponent),
                        IMCON(kImconMaxExponent), IMCON(kImconIntegerBits)};
}

void ExtendedRange::setUp(int IRAD, int NRADPL, double DZERO, int NBITS) {
    XDSET(IRAD, NRADPL, DZERO, NBITS, machineNumberFormat());
}

void ExtendedRange::XDSET(int IRAD, int NRADPL, double DZERO, int NBITS,
                          const NumberFormat& format) {
    if (setUp_) {
        return;
    }
    // Set first: a set-up that fails is never attempted again.
    setUp_ = true;

    int radix = IRAD;
    int places = NRADPL;
    const double dzero = DZERO;
    int bits = NBITS;
    int minExponent = 0;
    int maxExponent = 0;
    if (radix == 0) {
        radix = format.radix;
    }
    if (places == 0) {
        places = format.mantissaDigits;
    }
    if (dzero == 0.0) {
        minExponent = format.minExponent;
        maxExponent = format.maxExponent;
    }
    if (bits == 0) {
        bits = format.integerBits;
    }

    int log2Radix = 0;
    switch (radix) {
    case 2:
        log2Radix = 1;
        break;
    case 4:
        log2Radix = 2;
        break;
    case 8:
        log2Radix = 3;
        break;
    case 16:
        log2Radix = 4;
        break;
    default:
        report(kBadRadix, 1);
        return;
    }

    // Wide product: a wild NRADPL must fail the check below, not overflow here.
    const long long mantissaBits = static_cast<long long>(log2Radix) * places;
    p_.MANTBITS = static_cast<int>(mantissaBits);

    p_.BASE = static_cast<double>(radix);
    const double log10Base = std::log10(p_.BASE);

    if (dzero == 0.0) {
        p_.L = std::min((1 - minExponent) / 2, (maxExponent - 1) / 2);
    } else {
        // A negative or non-finite DZERO has no usable logarithm: it leaves L at 0,
        // which the check below rejects as an improper DZERO.
        const double half = std::trunc(0.5 * std::log10(dzero) / log10Base);
        p_.L = std::isfinite(half) ? static_cast<int>(half) - 1 : 0;
    }

    p_.TWOL = 2 * p_.L;
    if (p_.L < kMinL) {
        report(kBadDzero, 2);
        return;
    }

    p_.BASEL = std::pow(p_.BASE, p_.L);
    p_.BASE2L = p_.BASEL * p_.BASEL;
    invBaseL_ = 1.0 / p_.BASEL;
    invBase2L_ = 1.0 / p_.BASE2L;

    // XDSUM raises BASE to -(L - 1) ... L, XDPLAIN to 0 ... 2L - 1.
    powersFrom_ = 1 - p_.L;
    formPowers();

    if (bits < kMinIntegerBits || bits > kMaxIntegerBits) {
        report(kBadNbits, 3);
        return;
    }

    p_.KMAX = (1 << (bits - 1)) - p_.TWOL;

    if (mantissaBits < 1 || mantissaBits > kMaxMantissaBits) {
        report(kBadNradpl, 4);
        return;
    }
    if (p_.L <= places) {
        report(kNradplNotBelowL, 5);
        return;
    }
    if (6LL * p_.L > p_.KMAX) {
        report(kKmaxTooSmall, 6);
        return;
    }
}

// BASE^k for k = 1 - L ... 2L - 1 by exact scaling from BASE^0 = 1: BASE is a power of
// two, so each step by BASE or by 1/BASE is exact while the power lies in the double
// range, and beyond it the steps reach the value the power rounds to, 0 or infinity
// (no power of 4, 8 or 16 falls halfway between 0 and the least subnormal, and the
// powers of 2 here stay normal). These are the values std::pow gives, without
// fifteen hundred calls of it.
void ExtendedRange::formPowers() {
    const std::size_t size = static_cast<std::size_t>(p_.TWOL - powersFrom_);
    const std::size_t zero = static_cast<std::size_t>(-powersFrom_);
    powers_.assign(size, 0.0);
    powers_[zero] = 1.0;
    for (std::size_t k = zero + 1; k < size; ++k) {
        powers_[k] = powers_[k - 1] * p_.BASE;
    }
    const double inverse = 1.0 / p_.BASE;
    for (std::size_t k = zero; k > 0; --k) {
        powers_[k - 1] = powers_[k] * inverse;
    }
}

double ExtendedRange::powerOutsideTable(int exponent) const {
    return std::pow(p_.BASE, exponent);
}

void ExtendedRange::reportOverflow() const {
    ++overflowReports_;
    report(kIndexOverflow, 1);
}

// XDPLAIN's steps; for a pair in plain form they change nothing (the sign of a finite
// non-zero part is its own), which is why XDPLAIN calls them for other pairs only.
void ExtendedRange::toPlain(double& X, int& IX) const {
    if (X == 0.0) {
        IX = 0;
        return;
    }
    double a = std::abs(X);
    // A principal part that overflowed has no plain form; scaling it would never end.
    if (!std::isfinite(a)) {
        return;
    }
    if (IX != 0) {
        const long long magnitude = std::llabs(IX);
        long long n = magnitude / p_.TWOL;
        const int m = static_cast<int>(magnitude % p_.TWOL);
        if (IX < 0) {
            while (a <= 1.0) {
                a *= p_.BASE2L;
                ++n;
            }
            a /= power(m);
            for (long long k = 0; k < n; ++k) {
                if (a < 1.0) {
                    return;
                }
                a /= p_.BASE2L;
            }
        } else {
            while (a >= 1.0) {
                a /= p_.BASE2L;
                ++n;
            }
            a *= power(m);
            for (long long k = 0; k < n; ++k) {
                if (a > 1.0) {
                    return;
                }
                a *= p_.BASE2L;
            }
        }
    }
    if (a > p_.BASE2L) {
        return;
    }
    if (a <= 1.0 && p_.BASE2L * a < 1.0) {
        return;
    }
    X = std::copysign(a, X);
    IX = 0;
}

} // namespace ormeda
