// The Legendre driver: which requests it refuses and how, the angle range with its
// console line, the integer-degree rules, and spot values of the cap model's kind.
#include "close_to.hpp"
#include "error_stops.hpp"
#include "fresh_state.hpp"
#include "library_run.hpp"
#include "program_stop.hpp"
#include "tolerances.hpp"
#include "xdlegf.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace ormeda {
namespace {

using testing::abortBlock;
using testing::CallOutcome;
using testing::FreshState;
using testing::kHalfPi;
using testing::kInvalid;
using testing::kMark;
using testing::kMarkIndex;
using testing::kTheta;
using testing::outcomeOf;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct Request {
    double dnu1;
    int nudiff;
    int mu1;
    int mu2;
    double theta;
    int id;
};

struct RefusedCase {
    const char* name;
    Request r;
    std::size_t entries;   // the size of the caller's arrays, filled with a mark
    const char* thetaLine; // the console line before an angle report, else nullptr
    int zeroed;            // entries zeroed before the report; the others keep the mark
};

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kBelowMinusOne = -1.0000000000000002; // the next double below -1

const RefusedCase kRefused[] = {
    // The degree, the count of degrees and the orders.
    {"NegativeNudiff", {0.5, -1, 1, 1, 0.5, 3}, 6, nullptr, 0},
    {"MostNegativeNudiff", {0.5, INT_MIN, 0, 0, 1.0, 1}, 1, nullptr, 0},
    {"DegreeBelowMinusOne", {kBelowMinusOne, 0, 0, 0, 0.5, 1}, 6, nullptr, 1},
    {"DegreeFarBelowMinusOne", {-1e300, 0, 0, 0, 1.0, 3}, 1, nullptr, 1},
    {"DegreeMinusInfinity", {-kInf, 0, 0, 0, 1.0, 3}, 1, nullptr, 1},
    {"DegreeInfinite", {kInf, 0, 0, 0, 0.5, 1}, 6, nullptr, 1},
    {"DegreeNaN", {kNaN, 0, 0, 0, 0.5, 1}, 6, nullptr, 1},
    {"DegreeNaNOfQ", {kNaN, 0, 0, 0, 1.0, 2}, 1, nullptr, 1},
    {"OrdersReversed", {0.5, 3, 2, 1, 0.5, 1}, 6, nullptr, 3},
    {"NegativeOrder", {0.5, 0, -1, 0, 0.5, 1}, 6, nullptr, 2},
    {"OrderCountBeyondAnyArray", {0.5, 0, INT_MIN, INT_MAX, 1.0, 1}, 4, nullptr, 4},
    {"OrdersAndDegrees", {0.5, 1, 1, 2, 0.5, 1}, 6, nullptr, 3},
    // More entries than the arrays hold.
    {"ArraysShorterThanTheRequest", {0.5, 3, 0, 0, 0.5, 1}, 3, nullptr, 3},
    {"DegreeCountBeyondTheArrays", {0.5, INT_MAX, 0, 0, 1.0, 1}, 4, nullptr, 4},
    {"OrderCountBeyondTheArrays", {0.5, 0, 0, INT_MAX, 1.0, 1}, 4, nullptr, 4},
    // The kind.
    {"IdZero", {0.5, 0, 0, 0, 0.5, 0}, 6, nullptr, 1},
    {"IdFive", {0.5, 0, 0, 0, 0.5, 5}, 6, nullptr, 1},
    {"IdMostNegative", {0.5, 0, 0, 0, 1.0, INT_MIN}, 1, nullptr, 1},
    {"NormalisedAtRealDegree", {2.5, 0, 1, 1, 0.5, 4}, 6, nullptr, 1},
    {"QAtDegreeMinusOne", {-1.0, 2, 0, 0, 0.5, 2}, 6, nullptr, 3},
    // The angle, shown in its shortest exact form before the report.
    {"ThetaZero", {0.5, 0, 0, 0, 0.0, 1}, 6, "THETA: 0", 1},
    {"ThetaMinusZero", {0.5, 0, 0, 0, -0.0, 3}, 1, "THETA: -0", 1},
    {"ThetaNegative", {0.5, 0, 0, 0, -0.25, 1}, 6, "THETA: -0.25", 1},
    {"ThetaNegativeSubnormal",
     {0.5, 0, 0, 0, -std::numeric_limits<double>::denorm_min(), 3},
     1,
     "THETA: -5e-324",
     1},
    {"ThetaAboveHalfPi", {0.5, 0, 0, 0, 1.5707963267948968, 1}, 6, "THETA: 1.5707963267948968", 1},
    {"ThetaPi", {0.5, 0, 0, 0, 3.141592653589793, 3}, 1, "THETA: 3.141592653589793", 1},
    {"ThetaInfinite", {0.5, 0, 0, 0, kInf, 3}, 1, "THETA: inf", 1},
    {"ThetaMinusInfinity", {0.5, 0, 0, 0, -kInf, 3}, 1, "THETA: -inf", 1},
    {"ThetaNaN", {0.5, 0, 0, 0, kNaN, 1}, 6, "THETA: nan", 1},
    {"ThetaLargest", {0.5, 0, 0, 0, DBL_MAX, 2}, 1, "THETA: 1.7976931348623157e+308", 1},
    // The checks run in a fixed order: the order before the angle, the angle before ID.
    {"OrderBeforeAngle", {0.5, 0, -1, 0, 0.0, 1}, 6, nullptr, 2},
    {"AngleBeforeId", {0.5, 0, 0, 0, 2.0, 9}, 6, "THETA: 2", 1},
};

class RefusedTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedTest, ReportsEndsTheRunAndLeavesTheEntriesZero) {
    const RefusedCase& c = GetParam();
    FreshState state;
    std::vector<double> prin(c.entries, kMark);
    std::vector<int> iaux(c.entries, kMarkIndex);
    const CallOutcome outcome = outcomeOf(state, [&] {
        XDLEGF(c.r.dnu1, c.r.nudiff, c.r.mu1, c.r.mu2, c.r.theta, c.r.id, prin, iaux);
    });
    ASSERT_TRUE(outcome.stop.has_value()) << "no stop";
    EXPECT_EQ(outcome.stop->kind, ProgramStop::Kind::ErrorAbort);
    EXPECT_EQ(outcome.stop->status, kExitErrorAbort);
    const std::string expected = c.thetaLine != nullptr
                                     ? std::string(c.thetaLine) + "\r\n" + abortBlock(kTheta, 2)
                                     : abortBlock(kInvalid, 1);
    EXPECT_EQ(outcome.transcript, expected);
    for (std::size_t i = 0; i < c.entries; ++i) {
        const bool zeroed = i < static_cast<std::size_t>(c.zeroed);
        EXPECT_EQ(prin[i], zeroed ? 0.0 : kMark) << "entry " << i + 1;
        EXPECT_EQ(iaux[i], zeroed ? 0 : kMarkIndex) << "entry " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Requests, RefusedTest, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(XdlegfTest, AReturningReportComputesNothing) {
    FreshState state;
    state.returnFromRecoverableErrors();
    std::array<double, 2> prin{kMark, kMark};
    std::array<int, 2> iaux{kMarkIndex, kMarkIndex};
    XDLEGF(0.5, 1, 0, 0, 3.0, 1, prin, iaux);
    EXPECT_EQ(prin, (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ(iaux, (std::array<int, 2>{0, 0}));
    EXPECT_NE(state.transcript().find("THETA: 3\r\n"), std::string::npos);
}

double one(double dnu1, int mu, double theta, int id, int* index = nullptr) {
    double prin[1] = {kMark};
    int iaux[1] = {kMarkIndex};
    XDLEGF(dnu1, 0, mu, mu, theta, id, prin, iaux);
    if (index != nullptr) {
        *index = iaux[0];
    }
    return prin[0];
}

TEST(XdlegfTest, AcceptsTheEdgesOfItsRanges) {
    FreshState state;
    // theta = pi/2 exactly: P^1_1(0) = -1.
    EXPECT_CLOSE_REL(one(1.0, 1, kHalfPi, 3), -1.0, testing::kTol2Eps);
    // Degree -1 is degree 0 (P_(-nu-1) = P_nu): P_(-1) = 1 in both P kinds, and
    // P^1_(-1) = P^1_0 = 0.
    EXPECT_EQ(one(-1.0, 0, 0.5, 1), 1.0);
    EXPECT_EQ(one(-1.0, 0, 0.5, 3), 1.0);
    EXPECT_EQ(one(-1.0, 1, 0.5, 3), 0.0);
    std::array<double, 3> prin{};
    std::array<int, 3> iaux{};
    XDLEGF(-1.0, 2, 0, 0, 0.5, 3, prin, iaux);
    EXPECT_EQ(prin[0], 1.0);
    EXPECT_EQ(prin[1], 1.0);
    EXPECT_CLOSE_REL(prin[2], std::cos(0.5), testing::kTol2Eps);
    // Q accepts any degree above -1; P^(-mu) any degree from -1 on.
    EXPECT_TRUE(std::isfinite(one(-0.999, 0, 0.5, 2)));
    EXPECT_TRUE(std::isfinite(one(2.5, 1, 0.5, 2)));
    EXPECT_TRUE(std::isfinite(one(2.5, 3, 0.5, 1)));
    EXPECT_EQ(state.transcript(), "");
}

TEST(XdlegfTest, IntegerDegreeBelowTheOrderGivesZeroWithoutAMessage) {
    FreshState state;
    int index = kMarkIndex;
    EXPECT_EQ(one(2.0, 3, 0.5, 3, &index), 0.0);
    EXPECT_EQ(index, 0);
    std::array<double, 3> prin;
    std::array<int, 3> iaux;
    prin.fill(kMark);
    XDLEGF(1.0, 0, 2, 4, 0.5, 4, prin, iaux);
    EXPECT_EQ(prin, (std::array<double, 3>{0.0, 0.0, 0.0}));
    // The same order at a real degree is computed.
    EXPECT_NE(one(2.5, 3, 0.5, 3), 0.0);
    EXPECT_EQ(state.transcript(), "");
}

// P^m_n(cos theta) with the (-1)^m phase, the cap model's request (ID 3, one value).
// Reference values: mpmath 1.2, Ferrers function of the first kind, 40 digits.
struct SpotValue {
    double nu;
    int mu;
    double theta;
    double value;
};

TEST(XdlegfTest, CapModelRequestMatchesHighPrecisionValues) {
    const SpotValue values[] = {
        {2.7, 0, 0.6, 0.273787004415853081969555591781521617684},
        {2.7, 1, 0.6, -1.894399776713424716172443947378245626377},
        {2.7, 2, 0.6, 2.802940777420976794414265140529555320689},
        {13.43, 2, 0.3, 62.22697541774693744451955277555576281544},
        {1.0, 1, 0.6, -0.5646424733950353388748133913409280932074},
    };
    FreshState state;
    for (const SpotValue& v : values) {
        int index = kMarkIndex;
        const double got = one(v.nu, v.mu, v.theta, 3, &index);
        EXPECT_EQ(index, 0);
        EXPECT_CLOSE_REL(got, v.value, testing::kTol32Eps)
            << "nu " << v.nu << " mu " << v.mu << " theta " << v.theta;
    }
}

} // namespace
} // namespace ormeda
