// Turns a run of P^(-mu)_nu values, in place, into P^mu_nu with the (-1)^mu phase.
// The factorial ratio that links the kinds is kept as an extended-range factor and
// updated from entry to entry, so it never overflows:
//
//   P^mu_nu = (-1)^mu (nu - mu + 1) ... (nu + mu) * P^(-mu)_nu
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"

#include <cmath>

namespace ormeda::detail {

namespace {

// 0.1 as fixed in single precision and widened: the slack of the degree count.
constexpr double kDegreeCountSlack = 0.10000000149011612;

} // namespace

void XDPPOS(double NU1, double NU2, int MU1, int MU2, std::span<double> PRIN, std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    const int n =
        clampCount(static_cast<int>(std::trunc((NU2 - NU1) + kDegreeCountSlack)) + (MU2 - MU1) + 1,
                   PRIN, IAUX);
    const bool runOfOrders = NU2 - NU1 <= 0.5;
    Entries entries(PRIN, IAUX);
    double nu = NU1;
    int mu = MU1;
    int j = 1;
    if (n < 1) {
        return;
    }

    // At an integer degree the functions of a larger order vanish. Degree -1 is
    // degree 0 (P_(-nu-1) = P_nu), where order 0 does not vanish.
    const auto vanishes = [](int m, double degree) {
        return degree >= 0.0 ? m >= degree + 1.0 : m >= -degree;
    };
    if (remainderByOne(NU1) == 0.0 && !zeroWhile(entries, j, n, nu, mu, runOfOrders, vanishes)) {
        return;
    }

    double fx = 1.0;
    int fi = 0;
    for (int l = 1; l <= 2 * mu; ++l) {
        fx *= (mu - nu) - l;
        xr.XDADJ(fx, fi);
    }

    for (int i = j; i <= n; ++i) {
        if (mu != 0) {
            const double phase = mu % 2 == 0 ? 1.0 : -1.0;
            entries.P(i) = entries.P(i) * phase * fx;
            entries.I(i) += fi;
            xr.XDADJ(entries.P(i), entries.I(i));
        }
        if (runOfOrders) {
            fx = fx * ((-mu - nu) - 1.0) * (mu - nu);
            xr.XDADJ(fx, fi);
            ++mu;
        } else {
            fx = fx * ((-mu - nu) - 1.0) / ((mu - nu) - 1.0);
            xr.XDADJ(fx, fi);
            nu = nu + 1.0;
        }
    }
}

} // namespace ormeda::detail
