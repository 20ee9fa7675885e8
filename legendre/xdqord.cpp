// Runs over orders of Q^mu_nu at one degree, forward in the order from the series
// values of Q^0 and Q^1.
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"
#include "q_order_step.hpp"
#include "xdlegf.hpp"

namespace ormeda::detail {

void XDQORD(double NU1, double NU2, int MU1, int MU2, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    (void)ID; // always the Q kind; the series are asked for it explicitly
    Entries entries(PRIN, IAUX);
    int order = 0;
    XDPQDEG(NU1, NU2, order, THETA, kLegendreQ, PRIN, IAUX);
    ExtendedReal qPrev{entries.P(1), entries.I(1)};
    order = 1;
    XDPQDEG(NU1, NU2, order, THETA, kLegendreQ, PRIN, IAUX);
    ExtendedReal qCur{entries.P(1), entries.I(1)};

    int mu = 1;
    int k = 0;
    if (MU1 <= 0) {
        ++k;
        entries.set(k, qPrev.x, qPrev.i);
        if (MU2 < 1) {
            return;
        }
    }
    if (MU1 <= 1) {
        ++k;
        entries.set(k, qCur.x, qCur.i);
        if (MU2 <= 1) {
            return;
        }
    }
    do {
        const ExtendedReal next = nextOrderQ(xr, NU1, mu, X, SX, qPrev, qCur);
        qPrev = qCur;
        qCur = next;
        ++mu;
        if (mu >= MU1) {
            ++k;
            entries.set(k, next.x, next.i);
        }
    } while (mu < MU2);
}

} // namespace ormeda::detail
