// Runs of consecutive degrees at one order: P^(-mu)_nu(cos theta) for any order, and
// Q^mu_nu(cos theta) for orders 0 and 1. Two starting values at small degrees come
// from their series in y = sin^2(theta/2); the run climbs from them by the three-term
// recurrence in the degree. Every quantity is an extended-range pair, so neither the
// factorials nor the series terms nor the climb can overflow or underflow.
//
//   P^(-mu)_nu = r^mu / mu! * F(-nu, nu + 1; mu + 1; y),  r = tan(theta/2)
//   (nu + m) f_nu = (2 nu - 1) x f_(nu-1) - (nu - 1 - m) f_(nu-2),
//   with m = mu for P^(-mu) and m = -mu for Q^mu.
#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "one_based.hpp"
#include "p_series.hpp"
#include "starting_pair_memo.hpp"
#include "xdlegf.hpp"

#include <cmath>

namespace ormeda::detail {

namespace {

// Bernoulli quotients B_2k / (2k), k = 1 ... 12, as numerator and denominator.
struct Fraction {
    double numerator;
    double denominator;
};
constexpr Fraction kDigammaCoefficients[12] = {
    {1.0, 12.0},        {-1.0, 120.0},       {1.0, 252.0},       {-1.0, 240.0},
    {1.0, 132.0},       {-691.0, 32760.0},   {1.0, 12.0},        {-3617.0, 8160.0},
    {43867.0, 14364.0}, {-174611.0, 6600.0}, {854513.0, 3036.0}, {-236364091.0, 65520.0},
};

// P^(-mu) at nu0 and nu0 + 1 by their series, each cut after nt terms or at its first
// term that is exactly 0. The two series are independent chains of multiplications and
// divisions; stepping them side by side lets the processor overlap the two chains,
// while each value sees the very operations it would see alone.
StartingPair seriesPairP(const ExtendedRange& xr, double nu0, double nu1, int mu, int nt, double y,
                         double r, ExtendedReal muFactorial) {
    double aLower = 1.0;
    int iaLower = 0;
    double sumLower = 1.0;
    int isumLower = 0;
    bool lowerEnded = false;
    double aUpper = 1.0;
    int iaUpper = 0;
    double sumUpper = 1.0;
    int isumUpper = 0;
    bool upperEnded = false;
    for (int i = 2; i <= nt && !(lowerEnded && upperEnded); ++i) {
        stepP(xr, nu0, y, mu, i, aLower, iaLower, sumLower, isumLower, lowerEnded);
        stepP(xr, nu1, y, mu, i, aUpper, iaUpper, sumUpper, isumUpper, upperEnded);
    }
    return StartingPair{scaledP(xr, {sumLower, isumLower}, mu, r, muFactorial),
                        scaledP(xr, {sumUpper, isumUpper}, mu, r, muFactorial)};
}

// Q^mu_nu, mu = 0 or 1, by its logarithmic series; it always takes all nt terms.
ExtendedReal seriesQ(const ExtendedRange& xr, double nu, int mu, int nt, int kpsi, int npsi,
                     const AngleFunctions& angle) {
    const double y = angle.y;
    const double r = angle.r;
    const double z = -std::log(r);
    const double w = XDDIGAM(nu + 1.0, kpsi, npsi);
    const double s = 1.0 / angle.sinTheta;
    ExtendedReal sum{0.0, 0};
    ExtendedReal a{1.0, 0};
    for (int k = 1; k <= nt; ++k) {
        if (k > 1) {
            a.x = nextTerm(a.x, y, nu, mu, k);
            xr.XDADJ(a.x, a.i);
        }
        const double psiK = XDDIGAM(static_cast<double>(k), kpsi, npsi);
        double t = 0.0;
        if (mu == 0) {
            t = (psiK - w + z) * a.x;
        } else {
            t = (nu * (nu + 1.0) * ((z - w) + psiK) + ((nu - k) + 1.0) * (k + nu) / (2 * k)) * a.x;
        }
        xr.XDSUM(sum.x, sum.i, t, a.i, sum.x, sum.i);
    }
    if (mu >= 1) {
        sum.x = -r * sum.x;
        xr.XDSUM(sum.x, sum.i, -s, 0, sum.x, sum.i);
    }
    return sum;
}

} // namespace

void XDPQDEG(double NU1, double NU2, int MU, double THETA, int ID, std::span<double> PRIN,
             std::span<int> IAUX) {
    const ExtendedRange& xr = ExtendedRange::current();
    const int nt = xr.parameters().MANTBITS;
    const int kpsi = nt / 10 + 1;
    const int npsi = 5 * kpsi;
    const bool qKind = ID == kLegendreQ;

    const double nu0 = startingDegree(NU1, qKind);

    // The two starting values, at nu0 and nu0 + 1: remembered when a request before
    // this one, or the forming of a node's pairs ahead, started from the same degree,
    // order and angle, with the degrees climbed from them since. A pair or a climbed
    // value whose forming reported an index overflow is not remembered, so that a
    // repeated request reports it again.
    double nu = nu0;
    StartingPairMemo& memo = StartingPairMemo::current();
    const AngleFunctions& angle = memo.angle(THETA);
    const StartingPairKey key{nu0, MU, THETA, qKind};
    StartingPair pair;
    RememberedPair* held = memo.find(key);
    if (held != nullptr) {
        pair = held->pair;
        nu = nu + 1.0;
    } else {
        const long reportsBefore = xr.overflowReports();
        if (qKind) {
            pair.lower = seriesQ(xr, nu, MU, nt, kpsi, npsi, angle);
            nu = nu + 1.0;
            pair.upper = seriesQ(xr, nu, MU, nt, kpsi, npsi, angle);
        } else {
            const ExtendedReal muFactorial = factorial(xr, MU);
            const double nuLower = nu;
            nu = nu + 1.0;
            pair = seriesPairP(xr, nuLower, nu, MU, nt, angle.y, angle.r, muFactorial);
        }
        if (xr.overflowReports() == reportsBefore) {
            held = memo.remember(key, pair);
        }
    }

    Entries entries(PRIN, IAUX);
    int j = 0;
    // Stores a value of degree d when it belongs to the run; true once the run is full.
    const auto store = [&](double d, const ExtendedReal& v) {
        if (d >= NU1 - 0.5) {
            ++j;
            entries.set(j, v.x, v.i);
            if (d > NU2 - 0.5) {
                return true;
            }
        }
        return false;
    };

    const double x = angle.cosTheta;
    ExtendedReal lower = pair.lower;
    ExtendedReal upper = pair.upper;
    const int muRec = qKind ? -MU : MU;

    if (store(nu0, lower) || store(nu, upper)) {
        return;
    }
    for (std::size_t k = 0;; ++k) {
        nu = nu + 1.0;
        ExtendedReal next;
        if (held != nullptr && k < held->climb.reached) {
            next = held->climb.values[k];
        } else {
            const long reportsBefore = xr.overflowReports();
            const double t1 = ((2.0 * nu - 1.0) / (nu + muRec)) * x * upper.x;
            const double t2 = (((nu - 1.0) - muRec) / (nu + muRec)) * lower.x;
            xr.XDSUM(t1, upper.i, -t2, lower.i, next.x, next.i);
            xr.XDADJ(next.x, next.i);
            if (held != nullptr && k == held->climb.reached && k < Climb::kDegrees &&
                xr.overflowReports() == reportsBefore) {
                held->climb.values[k] = next;
                ++held->climb.reached;
            }
        }
        lower = upper;
        upper = next;
        if (store(nu, upper)) {
            return;
        }
    }
}

double XDDIGAM(double Z, int KPSI, int NPSI) {
    // Shift the argument up to Z + n >= NPSI, where the asymptotic series is accurate.
    const double whole = std::trunc(Z);
    int n = whole >= NPSI ? 0 : NPSI - static_cast<int>(whole);
    if (n <= 0) {
        n = 0;
    }
    const double zn = Z + n;
    const double zn2 = std::pow(zn, 2.0);
    double c = 0.0;
    for (int k = KPSI - 1; k >= 1; --k) {
        const Fraction& b = kDigammaCoefficients[k - 1];
        c = (c + b.numerator / b.denominator) / zn2;
    }
    double psi = std::log(zn) - (0.5 / zn + c);
    if (n > 0) {
        double s = 0.0;
        for (int k = n - 1; k >= 0; --k) {
            s = s + 1.0 / (Z + k);
        }
        psi = psi - s;
    }
    return psi;
}

} // namespace ormeda::detail
