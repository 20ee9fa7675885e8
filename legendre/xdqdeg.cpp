// Runs over degrees of Q^mu_nu at an order mu >= 2: the order is reached at the two
// highest degrees forward from Q^0 and Q^1, then the run walks down the degrees by
//
//   Q^mu_(nu-1) = ((2 nu + 1) x Q^mu_nu - (nu - mu + 1) Q^mu_(nu+1)) / (nu + mu),
//
// with x = cos(theta).
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"
#include "q_order_step.hpp"
#include "xdlegf.hpp"

#include <cmath>

namespace ormeda::detail {

void XDQDEG(double NU1, double NU2, int MU1, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    (void)ID; // always the Q kind; the series are asked for it explicitly
    Entries entries(PRIN, IAUX);
    const int count = static_cast<int>(std::trunc((NU2 - NU1) + 1.5));
    ExtendedReal q0Top;
    ExtendedReal q0Below;
    int order = 0;
    if (MU1 != 1) {
        XDPQDEG(NU1, NU2, order, THETA, kLegendreQ, PRIN, IAUX);
        if (MU1 == 0) {
            return;
        }
        q0Top = {entries.P(count), entries.I(count)};
        if (count >= 2) {
            q0Below = {entries.P(count - 1), entries.I(count - 1)};
        }
    }
    order = 1;
    XDPQDEG(NU1, NU2, order, THETA, kLegendreQ, PRIN, IAUX);
    if (MU1 == 1) {
        return;
    }
    const ExtendedReal q1Top{entries.P(count), entries.I(count)};
    ExtendedReal q1Below;
    if (count >= 2) {
        q1Below = {entries.P(count - 1), entries.I(count - 1)};
    }

    // Order MU1 at the two highest degrees.
    double nu = NU2;
    int k = count;
    ExtendedReal top = climbOrderQ(xr, nu, MU1, X, SX, q0Top, q1Top);
    entries.set(k, top.x, top.i);
    if (k == 1) {
        return;
    }
    nu = nu - 1.0;
    k = k - 1;
    ExtendedReal below = climbOrderQ(xr, nu, MU1, X, SX, q0Below, q1Below);
    entries.set(k, below.x, below.i);
    if (k == 1) {
        return;
    }

    // Down the degrees. The entry count, not the floating degree, ends the walk, so
    // that rounding in the degrees can never step outside the run.
    ExtendedReal qHi{entries.P(k + 1), entries.I(k + 1)};
    ExtendedReal qCur{entries.P(k), entries.I(k)};
    const double dmu = MU1;
    while (k > 1) {
        --k;
        const double t1 = (2.0 * nu + 1.0) * X * qCur.x / (nu + dmu);
        const double t2 = -((nu - dmu) + 1.0) * qHi.x / (nu + dmu);
        ExtendedReal next;
        xr.XDSUM(t1, qCur.i, t2, qHi.i, next.x, next.i);
        xr.XDADJ(next.x, next.i);
        qHi = qCur;
        qCur = next;
        entries.set(k, next.x, next.i);
        nu = nu - 1.0;
    }
}

} // namespace ormeda::detail
