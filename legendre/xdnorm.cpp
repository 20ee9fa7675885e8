// Turns a run of P^(-mu)_nu values, in place, into the normalised P^mu_nu of integer
// degree. The factorial ratio is kept as an extended-range factor and updated from
// entry to entry, so it never overflows:
//
//   normalised P^mu_nu = sqrt((nu + 1/2) (nu + mu)! / (nu - mu)!) * P^(-mu)_nu
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"

#include <cmath>

namespace ormeda::detail {

void XDNORM(double NU1, double NU2, int MU1, int MU2, std::span<double> PRIN, std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    const int n =
        clampCount(static_cast<int>(std::trunc(((NU2 - NU1) + 1.5) + (MU2 - MU1))), PRIN, IAUX);
    const bool runOfOrders = NU2 - NU1 <= 0.5;
    Entries entries(PRIN, IAUX);
    double nu = NU1;
    int mu = MU1;
    int j = 1;
    if (n < 1) {
        return;
    }

    const auto vanishes = [](int m, double degree) { return degree < m; };
    if (!zeroWhile(entries, j, n, nu, mu, runOfOrders, vanishes)) {
        return;
    }

    double fx = 1.0;
    int fi = 0;
    if (2 * mu > 0) {
        for (int i = 1; i <= 2 * mu; ++i) {
            fx *= std::sqrt(((nu + mu) + 1.0) - i);
            xr.XDADJ(fx, fi);
        }
    }

    for (int i = j; i <= n; ++i) {
        entries.P(i) = entries.P(i) * std::sqrt(nu + 0.5) * fx;
        entries.I(i) += fi;
        xr.XDADJ(entries.P(i), entries.I(i));
        if (runOfOrders) {
            if (nu > mu) {
                fx = fx * std::sqrt((nu + mu) + 1.0) * std::sqrt(nu - mu);
                xr.XDADJ(fx, fi);
            } else {
                fx = 0.0;
                fi = 0;
            }
            ++mu;
        } else {
            fx = fx * std::sqrt((nu + mu) + 1.0);
            if (nu != mu - 1) {
                fx = fx / std::sqrt((nu - mu) + 1.0);
            }
            xr.XDADJ(fx, fi);
            nu = nu + 1.0;
        }
    }
}

} // namespace ormeda::detail
