// The forward recurrence in the order shared by the Q runs over orders and over
// degrees, from Q^0 and Q^1 at one degree:
//
//   Q^(mu+1)_nu = -2 mu x s Q^mu_nu - (nu - mu + 1)(nu + mu) Q^(mu-1)_nu,
//
// with x = cos(theta) and s = 1 / sin(theta).
#pragma once

#include "extended_range.hpp"

namespace ormeda::detail {

// One forward step in the order at degree nu: from Q^(mu-1) and Q^mu to Q^(mu+1).
inline ExtendedReal nextOrderQ(const ExtendedRange& xr, double nu, int mu, double x, double s,
                               const ExtendedReal& qPrev, const ExtendedReal& qCur) {
    const double t1 = -(s * x * qCur.x * mu * 2.0);
    const double t2 = ((nu - mu) + 1.0) * (mu + nu) * qPrev.x;
    ExtendedReal next;
    xr.XDSUM(t1, qCur.i, -t2, qPrev.i, next.x, next.i);
    xr.XDADJ(next.x, next.i);
    return next;
}

// Q^mu1 at degree nu from Q^0 and Q^1 there, mu1 >= 2.
inline ExtendedReal climbOrderQ(const ExtendedRange& xr, double nu, int mu1, double x, double s,
                                ExtendedReal qPrev, ExtendedReal qCur) {
    for (int mu = 1; mu < mu1; ++mu) {
        const ExtendedReal next = nextOrderQ(xr, nu, mu, x, s, qPrev, qCur);
        qPrev = qCur;
        qCur = next;
    }
    return qCur;
}

} // namespace ormeda::detail
