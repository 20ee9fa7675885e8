// Internals of the Legendre library: the series and degree recurrence, the
// positive-order and normalising factors, and the order recurrences and Q runs.
// Only XDLEGF calls them; they do not validate their arguments.
//
// Where each routine lives:
//   XDLEGF                    xdlegf.cpp (public: xdlegf.hpp)
//   XDPQDEG, XDDIGAM          xdpqdeg.cpp (XDDIGAM serves only the Q series)
//   XDPPOS                    xdppos.cpp
//   XDNORM                    xdnorm.cpp
//   XDPORD                    xdpord.cpp
//   XDQORD                    xdqord.cpp
//   XDQDEG                    xdqdeg.cpp
//   the Q order step          internal/q_order_step.hpp (XDQORD and XDQDEG)
//   CAPLEG, CAPPNM, CAPNRM,   capleg.cpp (public: capleg.hpp)
//   CAPLGM
//   the remembered pairs and  internal/starting_pair_memo.hpp,
//   Schmidt factors           internal/normalising_factor_memo.hpp
//   the P series' steps       internal/p_series.hpp (XDPQDEG and the pairs formed ahead)
//   a node's pairs formed     starting_pairs.cpp (internal/starting_pairs.hpp)
//   ahead, in lock-step
#pragma once

#include <cmath>
#include <span>

namespace ormeda::detail {

// fmod(x, 1.0), the remainder of a degree divided by 1 with the sign of x, without the
// library call. Below 2^52 in magnitude the truncation through a 64-bit integer is
// trunc(x) and x - trunc(x) is exact, so the difference is the remainder itself;
// copysign gives a zero remainder the sign of x, as fmod does. Larger, infinite and
// NaN degrees go to fmod.
inline double remainderByOne(double x) {
    constexpr double kAllIntegersFrom = 4503599627370496.0; // 2^52
    if (!(std::abs(x) < kAllIntegersFrom)) {
        return std::fmod(x, 1.0);
    }
    const double whole = static_cast<double>(static_cast<long long>(x));
    return std::copysign(x - whole, x);
}

// The degree a climb to NU1 starts from: in (-1.5, -0.5] for P, in [-0.5, 0.5) for Q,
// a whole number of degrees below NU1.
inline double startingDegree(double NU1, bool qKind) {
    double nu0 = remainderByOne(NU1);
    if (nu0 >= 0.5) {
        nu0 = nu0 - 1.0;
    }
    if (!qKind && nu0 > -0.5) {
        nu0 = nu0 - 1.0;
    }
    return nu0;
}

void XDPQDEG(double NU1, double NU2, int MU, double THETA, int ID, std::span<double> PRIN,
             std::span<int> IAUX);
double XDDIGAM(double Z, int KPSI, int NPSI);
void XDPPOS(double NU1, double NU2, int MU1, int MU2, std::span<double> PRIN, std::span<int> IAUX);
void XDNORM(double NU1, double NU2, int MU1, int MU2, std::span<double> PRIN, std::span<int> IAUX);
void XDPORD(double NU1, double NU2, int MU1, int MU2, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX);
void XDQORD(double NU1, double NU2, int MU1, int MU2, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX);
void XDQDEG(double NU1, double NU2, int MU1, double THETA, double X, double SX, int ID,
            std::span<double> PRIN, std::span<int> IAUX);

} // namespace ormeda::detail
