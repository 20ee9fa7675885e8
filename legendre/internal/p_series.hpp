// The pieces of the P^(-mu) starting series that XDPQDEG sums and that the lock-step
// forming of a node's pairs falls back to: the term update, one step of a series with
// its extended-range adjustment and sum, mu! and the final scaling by r^mu / mu!.
// One definition for both, so that a pair formed either way sees the same operations.
//
//   P^(-mu)_nu = r^mu / mu! * F(-nu, nu + 1; mu + 1; y),  r = tan(theta/2), y = sin^2(theta/2)
#pragma once

#include "extended_range.hpp"

namespace ormeda::detail {

// One term update of the hypergeometric series at degree nu, order mu (term i >= 2).
inline double nextTerm(double a, double y, double nu, int mu, int i) {
    return a * y * ((i - 1) + nu) * ((i - 2) - nu) / (static_cast<double>((i - 1) + mu) * (i - 1));
}

// One step of a P series at degree nu: the next term a and the running sum, each a
// pair of principal part and index; `ended` is set by a term that is exactly 0, which
// ends the series. Inlined, so that both series of a pair stay in registers.
[[gnu::always_inline]] inline void stepP(const ExtendedRange& xr, double nu, double y, int mu,
                                         int i, double& a, int& ia, double& sum, int& isum,
                                         bool& ended) {
    if (ended) {
        return;
    }
    a = nextTerm(a, y, nu, mu, i);
    xr.XDADJ(a, ia);
    if (a == 0.0) {
        ended = true;
        return;
    }
    xr.XDSUM(sum, isum, a, ia, sum, isum);
}

// mu! as an extended-range number.
inline ExtendedReal factorial(const ExtendedRange& xr, int mu) {
    ExtendedReal f{1.0, 0};
    for (int i = 1; i <= mu; ++i) {
        f.x *= i;
        xr.XDADJ(f.x, f.i);
    }
    return f;
}

// r^mu / mu! times the sum of a P series.
inline ExtendedReal scaledP(const ExtendedRange& xr, ExtendedReal sum, int mu, double r,
                            ExtendedReal muFactorial) {
    if (mu > 0) {
        for (int k = 0; k < mu; ++k) {
            sum.x *= r;
            xr.XDADJ(sum.x, sum.i);
        }
        sum.x /= muFactorial.x;
        sum.i -= muFactorial.i;
        xr.XDADJ(sum.x, sum.i);
    }
    return sum;
}

} // namespace ormeda::detail
