// CAPLEG and its helpers: integer degrees against closed forms, real degrees against
// mpmath (tests/data/capleg_reference.txt), the cap's boundary conditions at 40 degrees,
// ln Gamma, and the warning for a value handed back in extended form.
#include "angles.hpp"
#include "capleg.hpp"
#include "close_to.hpp"
#include "fresh_state.hpp"
#include "process_wide.hpp"
#include "reference_lines.hpp"
#include "tolerances.hpp"
#include "xdlegf.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace ormeda {
namespace {

using testing::kTol32Eps;
using testing::kTol4Eps;
using testing::kTol512Eps;
using testing::kTol8Eps;
using testing::readReferenceLines;
using testing::withTag;

// ln Gamma comes from the Lanczos sum, whose absolute error grows with its argument:
// about 1e-14 up to 7.1 (the arguments n + m + 1 of the cap's degrees lie below) and a few
// 1e-13 at 11.25, the largest argument here. A Schmidt factor carries it into values of
// order 1; the derivative and m P / sin(theta) combine terms of up to five times that
// error. The largest errors measured are under half of each tolerance.
constexpr double kLnGammaTol = 1e-13;  // ln Gamma itself, arguments up to 12
constexpr double kLnFactorTol = 1e-12; // ln of a Schmidt factor, arguments up to 11.25
constexpr double kCapLnGammaArguments = 7.1;
constexpr double kCapFactorTol = 2e-14; // a value through its factor, arguments up to 7.1
constexpr double kFactorTol = 3e-12;    // the same beyond
constexpr double kDerivativeSlack = 5.0;

// The cap's degrees are the roots of the boundary conditions rounded to single precision
// (relative 6e-8): the value or the slope at 40 degrees vanishes to that order only.
constexpr double kBoundaryValueTol = 1e-7;
constexpr double kBoundarySlopeTol = 1e-6;

struct ClosedForm {
    int m;
    double n;
    double theta; // degrees
    double P, dP, mPs;
};

// Schmidt semi-normalised functions without the (-1)^m phase:
// P~_1^0 = c, P~_2^0 = (3c^2 - 1)/2, P~_2^1 = sqrt(3) s c, P~_3^1 = sqrt(3/8) s (5c^2 - 1),
// P~_3^2 = (sqrt(15)/2) c s^2.
std::vector<ClosedForm> closedForms() {
    std::vector<ClosedForm> rows;
    const double r3 = std::sqrt(3.0);
    rows.push_back({0, 1.0, 30.0, r3 / 2.0, -0.5, 0.0});
    rows.push_back({1, 2.0, 30.0, 0.75, r3 / 2.0, 1.5});
    for (double theta : {0.5, 12.0, 40.0, 75.0, 90.0}) {
        const double c = std::cos(theta * kDegToRad);
        const double s = std::sin(theta * kDegToRad);
        rows.push_back({0, 2.0, theta, (3.0 * c * c - 1.0) / 2.0, -3.0 * c * s, 0.0});
        rows.push_back({1, 2.0, theta, r3 * s * c, r3 * (c * c - s * s), r3 * c});
        const double k31 = std::sqrt(3.0 / 8.0);
        rows.push_back({1, 3.0, theta, k31 * s * (5.0 * c * c - 1.0),
                        k31 * (5.0 * c * c * c - c - 10.0 * c * s * s), k31 * (5.0 * c * c - 1.0)});
        const double k32 = std::sqrt(15.0) / 2.0;
        rows.push_back({2, 3.0, theta, k32 * c * s * s, k32 * (2.0 * c * c * s - s * s * s),
                        2.0 * k32 * c * s});
    }
    return rows;
}

TEST(CAPLEG, IntegerDegreesMatchClosedForms) {
    ormeda::testing::FreshState state;
    for (const auto& row : closedForms()) {
        SCOPED_TRACE(::testing::Message()
                     << "n=" << row.n << " m=" << row.m << " theta=" << row.theta);
        double P = 0, dP = 0, mPs = 0;
        CAPLEG(row.m, row.n, row.theta, P, dP, mPs);
        // Values of order 1 at degrees whose Schmidt factor is exact but for rounding;
        // the derivative combines two terms. Largest measured 2, 99 and 6 epsilon.
        EXPECT_CLOSE(P, row.P, kTol8Eps);
        EXPECT_CLOSE(dP, row.dP, kTol512Eps);
        EXPECT_CLOSE(mPs, row.mPs, kTol32Eps);
    }
    EXPECT_EQ(state.transcript(), "");
}

TEST(CAPLEG, RealDegreesMatchFerrersFunctions) {
    ormeda::testing::FreshState state;
    // m n theta P dP mPs
    const auto rows = withTag(readReferenceLines("capleg_reference.txt"), "capleg");
    ASSERT_EQ(rows.size(), 48u);
    for (const auto& r : rows) {
        const int m = static_cast<int>(r.v[0]);
        SCOPED_TRACE(::testing::Message() << "n=" << r.v[1] << " m=" << m << " theta=" << r.v[2]);
        double P = 0, dP = 0, mPs = 0;
        CAPLEG(m, r.v[1], r.v[2], P, dP, mPs);
        // The derivative and m P / sin(theta) lose up to a further 1 / sin(theta) near
        // the pole.
        const double factorTol =
            (r.v[1] + m + 1.0 > kCapLnGammaArguments) ? kFactorTol : kCapFactorTol;
        const double slack = kDerivativeSlack / std::sin(r.v[2] * kDegToRad);
        EXPECT_CLOSE(P, r.v[3], factorTol * std::max(1.0, std::fabs(r.v[3])));
        EXPECT_CLOSE(dP, r.v[4], factorTol * slack * std::max(1.0, std::fabs(r.v[4])));
        EXPECT_CLOSE(mPs, r.v[5], factorTol * slack * std::max(1.0, std::fabs(r.v[5])));
        if (m == 0) {
            EXPECT_EQ(mPs, 0.0);
        }
    }
    EXPECT_EQ(state.transcript(), "");
}

TEST(CAPLEG, CapDegreesMeetTheBoundaryConditionsAt40Degrees) {
    ormeda::testing::FreshState state;
    struct Boundary {
        int m;
        double n;
        bool valueVanishes; // P~ vanishes when k - m is odd, dP~/dtheta when even
    };
    const Boundary rows[] = {
        {0, 2.9322760105133057, true},  {1, 5.012004852294922, true},
        {1, 2.2753965854644775, false}, {0, 5.012004852294922, false},
        {2, 4.090468883514404, false},
    };
    for (const auto& row : rows) {
        double P = 0, dP = 0, mPs = 0;
        CAPLEG(row.m, row.n, 40.0, P, dP, mPs);
        if (row.valueVanishes) {
            EXPECT_CLOSE(P, 0.0, kBoundaryValueTol) << row.n << " " << row.m;
            EXPECT_GT(std::fabs(dP), 0.1);
        } else {
            EXPECT_CLOSE(dP, 0.0, kBoundarySlopeTol) << row.n << " " << row.m;
            EXPECT_GT(std::fabs(P), 0.1);
        }
    }
}

TEST(CAPNRM, MatchesGammaRatio) {
    // n m lnK
    for (const auto& r : withTag(readReferenceLines("capleg_reference.txt"), "capnrm")) {
        double lnK = 0, K = 0;
        CAPNRM(r.v[0], static_cast<int>(r.v[1]), lnK, K);
        EXPECT_CLOSE(lnK, r.v[2], kLnFactorTol) << r.v[0] << " " << r.v[1];
        EXPECT_EQ(K, std::exp(lnK));
    }
    // Integer degree: K_2^1 = sqrt(2 * 1! / 3!) = sqrt(1/3).
    double lnK = 0, K = 0;
    CAPNRM(2.0, 1, lnK, K);
    EXPECT_CLOSE(K, std::sqrt(1.0 / 3.0), kTol4Eps);
}

// A remembered factor has the bits of a fresh one, also for degrees that differ in
// the last bit and after more (degree, order) pairs than the memo holds.
TEST(CAPNRM, RememberedFactorsHaveTheBitsOfFreshOnes) {
    std::vector<std::pair<double, int>> keys;
    for (int m = 1; m <= 3; ++m) {
        for (double n : {3.5, 4.090468883514404, 5.012004852294922, 6.25}) {
            keys.emplace_back(n, m);
        }
    }
    keys.emplace_back(std::nextafter(5.012004852294922, 6.0), 1);
    const auto fresh = [](double n, int m) {
        FreshProcessState nothingRemembered;
        double lnK = 0, K = 0;
        CAPNRM(n, m, lnK, K);
        return std::pair{lnK, K};
    };
    std::vector<std::pair<double, double>> expected;
    for (const auto& [n, m] : keys) {
        expected.push_back(fresh(n, m));
    }
    FreshProcessState state;
    for (int pass = 0; pass < 3; ++pass) {
        for (std::size_t i = 0; i < keys.size(); ++i) {
            double lnK = 0, K = 0;
            CAPNRM(keys[i].first, keys[i].second, lnK, K);
            EXPECT_EQ(std::bit_cast<std::uint64_t>(lnK),
                      std::bit_cast<std::uint64_t>(expected[i].first));
            EXPECT_EQ(std::bit_cast<std::uint64_t>(K),
                      std::bit_cast<std::uint64_t>(expected[i].second));
        }
        // Once round the keys in the other order, so that a replaced entry is asked for.
        std::reverse(keys.begin(), keys.end());
        std::reverse(expected.begin(), expected.end());
    }
}

TEST(CAPLGM, MatchesLogGamma) {
    const auto rows = withTag(readReferenceLines("capleg_reference.txt"), "lngamma");
    ASSERT_EQ(rows.size(), 12u);
    for (const auto& r : rows) {
        EXPECT_CLOSE(CAPLGM(r.v[0]), r.v[1], kLnGammaTol) << "x=" << r.v[0];
    }
    EXPECT_CLOSE(CAPLGM(1.0), 0.0, kTol4Eps);
    EXPECT_CLOSE(CAPLGM(2.0), 0.0, kTol8Eps);
}

TEST(CAPPNM, PassesTheLibraryValueWithItsPhase) {
    ormeda::testing::FreshState state;
    // Kind 3 carries (-1)^m: P_2^1(cos 60deg) = -3 cos sin = -3 sqrt(3)/4.
    EXPECT_CLOSE(CAPPNM(2.0, 1, 60.0 * kDegToRad), -3.0 * std::sqrt(3.0) / 4.0, kTol4Eps);
    EXPECT_CLOSE(CAPPNM(2.0, 0, 60.0 * kDegToRad), -0.125, kTol4Eps);
    EXPECT_EQ(state.transcript(), "");
}

TEST(CAPPNM, WarnsAndKeepsThePrincipalPartOfAnExtendedValue) {
    // P_nu^m grows like (2m - 1)!!, beyond the double range for m = 200.
    const double nu = 250.5;
    const int m = 200;
    const double thetaR = 80.0 * kDegToRad;
    std::array<double, 1> prin{};
    std::array<int, 1> iaux{};
    {
        ormeda::testing::FreshState reference;
        XDLEGF(nu, 0, m, m, thetaR, kLegendrePPositiveOrder, prin, iaux);
        ASSERT_NE(iaux[0], 0) << "the library returned a plain value";
        ASSERT_NE(prin[0], 0.0);
    }
    ormeda::testing::FreshState state;
    const double value = CAPPNM(nu, m, thetaR);
    EXPECT_EQ(value, prin[0]);
    EXPECT_EQ(state.transcript(), "WARNING:TROUBLES IN COMPUTATION!\r\n");
}

} // namespace
} // namespace ormeda
