// Runs over orders of P^(-mu)_nu at one degree, from the two highest orders' series
// values by the three-term recurrence backward in the order, which is stable for
// P^(-mu):
//
//   P^(-(mu-1))_nu = 2 mu x s P^(-mu)_nu - (nu - mu)(nu + mu + 1) P^(-(mu+1))_nu,
//
// with x = cos(theta) and s = 1 / sin(theta).
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"

namespace ormeda::detail {

void XDPORD(double NU1, double NU2, int MU1, int MU2, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    Entries entries(PRIN, IAUX);
    int mu = MU2;
    XDPQDEG(NU1, NU2, mu, THETA, ID, PRIN, IAUX);
    const ExtendedReal top{entries.P(1), entries.I(1)};
    mu = MU2 - 1;
    XDPQDEG(NU1, NU2, mu, THETA, ID, PRIN, IAUX);

    const int count = MU2 - MU1 + 1;
    entries.set(count, top.x, top.i);
    entries.set(count - 1, entries.P(1), entries.I(1));
    if (count == 2) {
        return;
    }
    mu = MU2 - 1;
    for (int i = count - 2; i >= 1; --i) {
        const double dmu = mu;
        const double t1 = entries.P(i + 1) * dmu * SX * X * 2.0;
        const double t2 = -(NU1 - dmu) * ((dmu + NU1) + 1.0) * entries.P(i + 2);
        xr.XDSUM(t1, entries.I(i + 1), t2, entries.I(i + 2), entries.P(i), entries.I(i));
        xr.XDADJ(entries.P(i), entries.I(i));
        --mu;
    }
}

} // namespace ormeda::detail
