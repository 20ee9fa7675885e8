// Extended-range numbers: a double principal part with an integer index of the
// radix, value = principal part x BASE^index, so that long products, series and
// recurrences neither overflow nor underflow. The parameters are set once per run.
// XDADJ and XDSUM are defined at the end of this header: the Legendre series call
// them for every term, and inlined they cost a fraction of a call.
#pragma once

#include "process_wide.hpp"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace ormeda {

// One extended-range number: its value is x * BASE^i, and index 0 is plain form.
// Runs of them are kept as two parallel arrays, principal parts and indices.
struct ExtendedReal {
    double x = 0.0; // principal part
    int i = 0;      // auxiliary index
};

struct ExtendedRangeParameters {
    double BASE = 0.0;
    int L = 0;
    int TWOL = 0;
    double BASEL = 0.0;
    double BASE2L = 0.0;
    int KMAX = 0;
    int MANTBITS = 0;
};

// The floating-point and integer characteristics that 0 arguments of XDSET select.
struct NumberFormat {
    int radix = 0;          // radix of the double format
    int mantissaDigits = 0; // base-radix digits in a double's mantissa
    int minExponent = 0;    // smallest exponent of the double format
    int maxExponent = 0;    // largest exponent of the double format
    int integerBits = 0;    // bits of an integer, sign excluded
};

// The characteristics of this machine, from the integer machine constants.
NumberFormat machineNumberFormat();

class ExtendedRange {
public:
    // Effective at its first call only; 0 arguments select the platform's values.
    void XDSET(int IRAD, int NRADPL, double DZERO, int NBITS) {
        if (!setUp_) {
            setUp(IRAD, NRADPL, DZERO, NBITS);
        }
    }
    // The same set-up with the defaults taken from `format` instead of this machine.
    void XDSET(int IRAD, int NRADPL, double DZERO, int NBITS, const NumberFormat& format);
    // Brings a principal part back into range, moving powers of BASE to the index.
    inline void XDADJ(double& X, int& IX) const;
    // Z = X + Y without overflow or underflow; Z may be the same variables as X or Y.
    inline void XDSUM(double X, int IX, double Y, int IY, double& Z, int& IZ) const;
    // Converts to plain form (index 0) where the magnitude allows. A pair already in
    // plain form stays exactly as it is, so only other pairs take the call.
    void XDPLAIN(double& X, int& IX) const {
        if (IX != 0) {
            toPlain(X, IX);
        }
    }

    const ExtendedRangeParameters& parameters() const { return p_; }
    // 1/BASEL, by which XDSUM multiplies where it divides by BASEL.
    double reciprocalBaseL() const { return invBaseL_; }
    // BASE raised to the integer power k, as XDSUM and XDPLAIN take it.
    double basePower(int k) const { return power(k); }
    bool isSet() const { return setUp_; }
    // Index overflows that XDADJ has reported so far.
    long overflowReports() const { return overflowReports_; }

    static ExtendedRange& current() { return ProcessWide<ExtendedRange>::current(); }

private:
    void setUp(int IRAD, int NRADPL, double DZERO, int NBITS);
    void toPlain(double& X, int& IX) const;
    void formPowers();
    inline double power(int exponent) const; // BASE raised to an integer power
    // Rare paths, marked cold so that the compiler keeps the inlined operations' values
    // in registers instead of spilling them around these calls on every pass.
    [[gnu::cold]] double powerOutsideTable(int exponent) const;
    [[gnu::cold]] void reportOverflow() const;
    // Adds two principal parts standing at the same index k, first scaling both by
    // BASE^L when both are large or both small, so that the sum stays in range.
    inline void combine(double s, double t, int k, double& z, int& iz) const;
    // The part of XDSUM for operands at different indices, before the adjustment.
    inline void sumApart(double X, int IX, double Y, int IY, double& z, int& iz) const;

    ExtendedRangeParameters p_{};
    bool setUp_ = false;
    // BASE^k for k = powersFrom_ ... powersFrom_ + size - 1, the exponents that XDSUM
    // and XDPLAIN use, formed once at set-up (formPowers).
    std::vector<double> powers_;
    int powersFrom_ = 0;
    // 1/BASEL and 1/BASE2L. BASE is a power of two, so BASEL and BASE2L are powers of
    // two (or 0 before set-up, or infinite) and their reciprocals are exact: x times
    // the reciprocal is the same real number as x divided by the power, rounded once,
    // so the product is the quotient bit for bit, at a fraction of a division's cost.
    double invBaseL_ = std::numeric_limits<double>::infinity();
    double invBase2L_ = std::numeric_limits<double>::infinity();
    mutable long overflowReports_ = 0;
};

// The same operations on the current process-wide parameters.
inline void XDSET(int IRAD, int NRADPL, double DZERO, int NBITS) {
    ExtendedRange::current().XDSET(IRAD, NRADPL, DZERO, NBITS);
}
inline void XDADJ(double& X, int& IX) {
    ExtendedRange::current().XDADJ(X, IX);
}
inline void XDSUM(double X, int IX, double Y, int IY, double& Z, int& IZ) {
    ExtendedRange::current().XDSUM(X, IX, Y, IY, Z, IZ);
}
inline void XDPLAIN(double& X, int& IX) {
    ExtendedRange::current().XDPLAIN(X, IX);
}

// ---- Inline operations ---------------------------------------------------------

double ExtendedRange::power(int exponent) const {
    const long long slot = static_cast<long long>(exponent) - powersFrom_;
    if (slot >= 0 && slot < static_cast<long long>(powers_.size())) {
        return powers_[static_cast<std::size_t>(slot)];
    }
    return powerOutsideTable(exponent);
}

void ExtendedRange::XDADJ(double& X, int& IX) const {
    // Nearly every call finds the pair already adjusted: BASE^-L <= |X| < BASE^L (the
    // product BASEL * |X| is exact) and the index within KMAX. It returns at once.
    const double magnitude = std::abs(X);
    if (magnitude < p_.BASEL && p_.BASEL * magnitude >= 1.0 && IX >= -p_.KMAX && IX <= p_.KMAX) {
        return;
    }
    if (X == 0.0) {
        IX = 0;
    } else if (magnitude >= 1.0) {
        if (magnitude >= p_.BASEL) {
            X *= invBase2L_;
            if (IX <= 0 || IX <= p_.KMAX - p_.TWOL) {
                IX += p_.TWOL;
                return;
            }
            reportOverflow();
            return;
        }
    } else if (p_.BASEL * magnitude < 1.0) {
        X *= p_.BASE2L;
        if (IX >= 0 || IX >= p_.TWOL - p_.KMAX) {
            IX -= p_.TWOL;
            return;
        }
        reportOverflow();
        return;
    }
    if (IX >= -p_.KMAX && IX <= p_.KMAX) {
        return;
    }
    reportOverflow();
}

void ExtendedRange::combine(double s, double t, int k, double& z, int& iz) const {
    if (std::abs(s) > 1.0 && std::abs(t) > 1.0) {
        z = s * invBaseL_ + t * invBaseL_;
        iz = k + p_.L;
    } else if (std::abs(s) < 1.0 && std::abs(t) < 1.0) {
        z = p_.BASEL * s + p_.BASEL * t;
        iz = k - p_.L;
    } else {
        z = s + t;
        iz = k;
    }
}

// XDSUM of operands at different indices: the larger alone when they lie far apart
// with opposite signs, else the smaller aligned on the larger and the two combined.
[[gnu::always_inline]] inline void ExtendedRange::sumApart(double X, int IX, double Y, int IY,
                                                           double& z, int& iz) const {
    const double baseL = p_.BASEL;
    const int L = p_.L;
    const long long sixL = 6LL * L;
    const long long d = static_cast<long long>(IX) - IY;
    const long long distance = std::llabs(d);

    // Indices of opposite sign this far apart: the smaller operand cannot show.
    // Opposite signs make |d| = |IX| + |IY|, so nearer indices never qualify.
    if (distance > sixL && (IX >= 0) != (IY >= 0) &&
        (std::llabs(IX) > sixL || std::llabs(IY) > sixL)) {
        if (IX >= 0) {
            z = X;
            iz = IX;
        } else {
            z = Y;
            iz = IY;
        }
        return;
    }

    double s = X;
    int is = IX;
    double t = Y;
    if (d < 0) {
        s = Y;
        is = IY;
        t = X;
    }
    // |d| = q L + r. Neighbouring indices differ by less than 2L, so two comparisons
    // usually replace the division.
    int q = 0;
    int r = 0;
    if (distance < L) {
        r = static_cast<int>(distance);
    } else if (distance < 2LL * L) {
        q = 1;
        r = static_cast<int>(distance - L);
    } else {
        q = static_cast<int>(distance / L);
        r = static_cast<int>(distance % L);
    }

    // Bring t toward the index of s, by as many whole L-steps as its size allows; j
    // L-steps then remain for s to take.
    int j = 0;
    if (std::abs(t) >= baseL && q >= 2) {
        j = q - 2;
        t = (power(-r) * t) * invBase2L_;
    } else if (std::abs(t) >= 1.0 && q >= 1) {
        j = q - 1;
        t = (power(-r) * t) * invBaseL_;
    } else if (baseL * std::abs(t) >= 1.0) {
        j = q;
        t = power(-r) * t;
    } else {
        j = q + 1;
        t = power(L - r) * t;
    }

    if (j != 0) {
        // s takes the remaining steps as far as its size allows; if it cannot, t is
        // too small to show and the sum is s.
        bool sUnchanged = false;
        if (std::abs(s) >= baseL || j > 3) {
            sUnchanged = true;
        } else if (std::abs(s) >= 1.0) {
            if (j == 1) {
                s *= baseL;
            } else {
                sUnchanged = true;
            }
        } else if (baseL * std::abs(s) >= 1.0) {
            if (j <= 2) {
                for (int k = 0; k < j; ++k) {
                    s *= baseL;
                }
            } else {
                sUnchanged = true;
            }
        } else {
            for (int k = 0; k < j; ++k) {
                s *= baseL;
            }
        }
        if (sUnchanged) {
            z = s;
            iz = is;
            return;
        }
    }
    combine(s, t, is - j * L, z, iz);
}

// Forced inline, with the case of different indices: the compiler judges them too
// large to inline by themselves, and the call was a third of a series term's cost.
[[gnu::always_inline]] inline void ExtendedRange::XDSUM(double X, int IX, double Y, int IY,
                                                        double& Z, int& IZ) const {
    double z = 0.0;
    int iz = 0;
    if (X == 0.0) {
        z = Y;
        iz = IY;
    } else if (Y == 0.0) {
        z = X;
        iz = IX;
    } else if (IX == IY) {
        // Equal indices never have opposite signs: straight to the combination.
        combine(X, Y, IX, z, iz);
    } else {
        sumApart(X, IX, Y, IY, z, iz);
    }
    XDADJ(z, iz);
    Z = z;
    IZ = iz;
}

} // namespace ormeda
