// A node's starting pairs formed together in lock-step against the scalar series of
// XDPQDEG, bit for bit: the map's requests over the whole range of cap colatitudes,
// and the hard cases (angles near the pole and at pi/2, integer degrees whose series
// end early, large degrees and orders, other extended-range set-ups, non-finite
// inputs, index limits). A pair formed ahead must be the pair the scalar series form,
// and forming it must show nothing; CAPLEG and XDLEGF must give the same bits and the
// same console text with and without the pairs formed ahead.
#include "capleg.hpp"
#include "legendre_detail.hpp"
#include "library_run.hpp"
#include "starting_pair_memo.hpp"
#include "starting_pairs.hpp"
#include "xdlegf.hpp"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ormeda {
namespace {

using detail::SeriesRequest;
using detail::StartingPair;
using detail::StartingPairKey;
using detail::StartingPairMemo;
using testing::EntryRun;
using testing::FreshState;

constexpr int kControlSlot = 2;
constexpr int kReturnOnRecoverable = 1;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kDegree = 0.017453292519943295; // one degree in radians
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// XDSET's arguments; 0 selects the machine's value.
struct RangeSetUp {
    const char* name;
    int irad;
    int nradpl;
    double dzero;
    int nbits;
};

constexpr RangeSetUp kMachine{"Machine", 0, 0, 0.0, 0};
const RangeSetUp kSetUps[] = {
    kMachine,
    {"ShortMantissa", 0, 30, 0.0, 0},   // 30 series terms
    {"SmallL", 0, 0, 1.0e40, 0},        // L = 65: sums cross index -L often
    {"LargeDzero", 0, 0, 1.0e300, 0},   // L = 497
    {"SmallIndexRange", 0, 0, 0.0, 15}, // KMAX = 2^14 - 1022
    {"TooSmallL", 0, 0, 1.0e4, 0},      // L = 5: BASE^L below the term count
    {"RadixSixteen", 16, 13, 0.0, 0},   // BASE^L beyond the double range
    {"RadixFour", 4, 26, 1.0e100, 0},   // BASE 4, L = 82
};

// A fresh state with the extended-range set-up done by `s`; recoverable errors return,
// so that a report shows on the console instead of ending the test.
struct StateWith : FreshState {
    explicit StateWith(const RangeSetUp& s) {
        errors().ERRVAL(kControlSlot, kReturnOnRecoverable, 1);
        range().XDSET(s.irad, s.nradpl, s.dzero, s.nbits);
    }
};

StartingPairKey keyOf(const SeriesRequest& r, double theta) {
    return {detail::startingDegree(r.NU1, false), r.MU, theta, false};
}

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

::testing::AssertionResult samePair(const StartingPair& got, const StartingPair& expected) {
    if (sameBits(got.lower.x, expected.lower.x) && got.lower.i == expected.lower.i &&
        sameBits(got.upper.x, expected.upper.x) && got.upper.i == expected.upper.i) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "lower (" << got.lower.x << ", " << got.lower.i << ") upper (" << got.upper.x << ", "
           << got.upper.i << "), the scalar series give lower (" << expected.lower.x << ", "
           << expected.lower.i << ") upper (" << expected.upper.x << ", " << expected.upper.i
           << ")";
}

// The pair XDPQDEG's scalar series form for `r`, when forming it reported nothing.
std::optional<StartingPair> scalarPair(const RangeSetUp& s, const SeriesRequest& r, double theta) {
    StateWith state(s);
    EntryRun e(1);
    // Asked for the upper starting degree itself, so that no climb follows.
    const double upper = keyOf(r, theta).nu0 + 1.0;
    detail::XDPQDEG(upper, upper, r.MU, theta, kLegendrePNegativeOrder, e.P(), e.I());
    const detail::RememberedPair* held = StartingPairMemo::current().find(keyOf(r, theta));
    return held != nullptr ? std::optional<StartingPair>(held->pair) : std::nullopt;
}

struct Formed {
    std::vector<std::optional<StartingPair>> pairs; // per request, if formed ahead
    std::string shown;                              // console text of the forming
    long overflowReports = 0;
};

// The pairs formed ahead for all requests together, in a fresh state with `s`.
Formed formedAhead(const RangeSetUp& s, const std::vector<SeriesRequest>& requests, double theta) {
    StateWith state(s);
    const std::string before = state.transcript(); // the set-up's reports, if any
    detail::formStartingPairs(requests, theta);
    Formed f;
    for (const SeriesRequest& r : requests) {
        const detail::RememberedPair* held = StartingPairMemo::current().find(keyOf(r, theta));
        f.pairs.push_back(held != nullptr ? std::optional<StartingPair>(held->pair) : std::nullopt);
    }
    f.shown = state.transcript().substr(before.size());
    f.overflowReports = state.range().overflowReports();
    return f;
}

// Every pair formed ahead is the scalar series' pair; forming shows and reports nothing.
// Returns how many were formed.
std::size_t checkAgainstScalar(const RangeSetUp& s, const std::vector<SeriesRequest>& requests,
                               double theta) {
    const Formed f = formedAhead(s, requests, theta);
    EXPECT_EQ(f.shown, "") << "theta " << theta;
    EXPECT_EQ(f.overflowReports, 0) << "theta " << theta;
    std::size_t formed = 0;
    for (std::size_t k = 0; k < requests.size(); ++k) {
        if (!f.pairs[k]) {
            continue;
        }
        ++formed;
        const std::optional<StartingPair> scalar = scalarPair(s, requests[k], theta);
        if (!scalar) {
            ADD_FAILURE() << "formed ahead a pair whose scalar forming reports: nu "
                          << requests[k].NU1 << ", mu " << requests[k].MU << ", theta " << theta;
            continue;
        }
        EXPECT_TRUE(samePair(*f.pairs[k], *scalar))
            << s.name << ": nu " << requests[k].NU1 << ", mu " << requests[k].MU << ", theta "
            << theta;
    }
    return formed;
}

// The map's five requests, degrees n of the cap basis and their orders.
const std::vector<SeriesRequest> kMapRequests = {
    {static_cast<double>(2.932276f), 0}, {static_cast<double>(2.2753966f), 1},
    {static_cast<double>(5.012005f), 0}, {static_cast<double>(5.012005f), 1},
    {static_cast<double>(4.090469f), 2},
};

// Angles from 1e-12 radians to pi/2, about 40 per decade, and the ends exactly.
std::vector<double> sweptAngles() {
    std::vector<double> angles;
    for (double theta = 1e-12; theta < kHalfPi; theta *= 1.06) {
        angles.push_back(theta);
    }
    angles.push_back(kHalfPi);
    angles.push_back(std::nextafter(kHalfPi, 0.0));
    return angles;
}

TEST(LockStepPairs, MapRequestsAtEveryAngleUnderEachSetUp) {
    for (const RangeSetUp& s : kSetUps) {
        SCOPED_TRACE(s.name);
        for (double theta : sweptAngles()) {
            checkAgainstScalar(s, kMapRequests, theta);
        }
    }
}

TEST(LockStepPairs, MapRequestsOverTheGridAreAllFormedAhead) {
    // Cap colatitudes of the map, from its node nearest the pole to its farthest.
    for (double degrees = 0.19; degrees <= 20.3; degrees += 0.0731) {
        EXPECT_EQ(checkAgainstScalar(kMachine, kMapRequests, degrees * kDegree),
                  kMapRequests.size())
            << degrees << " degrees";
    }
}

struct HardCase {
    const char* name;
    std::vector<SeriesRequest> requests;
    std::vector<double> angles;
};

const std::vector<HardCase> kHardCases = {
    // Series that end at a term of exactly 0, early or late, beside ones that do not.
    {"IntegerDegrees",
     {{0.0, 0}, {1.0, 0}, {1.0, 1}, {2.0, 1}, {3.0, 2}, {5.0, 0}, {2.0, 3}, {-1.0, 0}},
     {1e-9, 0.003, 0.5, 1.2, kHalfPi}},
    {"HalfIntegerAndNearIntegerDegrees",
     {{0.5, 0},
      {2.5, 1},
      {3.0000000001, 0},
      {std::nextafter(4.0, 5.0), 2},
      {std::nextafter(4.0, 0.0), 1}},
     {0.003, 0.3, 1.5}},
    // Terms above 1, sums far from 1, terms that overflow into NaN.
    {"LargeDegrees",
     {{40.7, 0}, {101.3, 3}, {1000.25, 1}, {1.0e15 + 0.5, 0}, {1.0e300, 2}},
     {1e-6, 0.01, 0.4, kHalfPi}},
    // mu! beyond BASE^L, orders whose series need several index steps.
    {"LargeOrders",
     {{2.3, 170}, {200.7, 171}, {0.6, 500}, {3.5, 2000}, {2.2, INT_MAX - 60}},
     {1e-3, 0.7, kHalfPi}},
    // Angles near the pole: terms that fall below BASE^-L, underflow, or vanish at once.
    {"TinyAngles",
     {{2.2753966, 1}, {5.012005, 0}, {4.090469, 2}},
     {1e-20, 1e-100, 1e-150, 1e-160, 1e-200, 5e-324}},
    // More distinct requests than the memo holds, and repeated ones.
    {"ManyRequests",
     {{0.1, 0},
      {1.2, 1},
      {2.3, 2},
      {3.4, 3},
      {4.5, 0},
      {5.6, 1},
      {6.7, 2},
      {7.8, 3},
      {8.9, 0},
      {1.2, 1},
      {2.2, 1}},
     {0.05, 0.9}},
};

TEST(LockStepPairs, HardCasesUnderEachSetUp) {
    for (const HardCase& c : kHardCases) {
        SCOPED_TRACE(c.name);
        for (const RangeSetUp& s : kSetUps) {
            SCOPED_TRACE(s.name);
            for (double theta : c.angles) {
                checkAgainstScalar(s, c.requests, theta);
            }
        }
    }
}

TEST(LockStepPairs, RequestsXdlegfRefusesAreNotFormed) {
    const std::vector<SeriesRequest> refused = {{kNaN, 1}, {kInf, 0}, {-kInf, 0},
                                                {-1.5, 0}, {2.5, -1}, {2.5, INT_MAX}};
    for (double theta : {0.3, kNaN, kInf, 0.0, -0.2, std::nextafter(kHalfPi, 2.0)}) {
        const Formed f = formedAhead(kMachine, refused, theta);
        for (const auto& pair : f.pairs) {
            EXPECT_FALSE(pair.has_value()) << "theta " << theta;
        }
        EXPECT_EQ(f.shown, "");
    }
    // At an angle out of range even a valid request is left to XDLEGF, which refuses it.
    for (double theta : {kNaN, kInf, 0.0, -0.2, std::nextafter(kHalfPi, 2.0)}) {
        EXPECT_FALSE(formedAhead(kMachine, kMapRequests, theta).pairs[0].has_value());
    }
}

TEST(LockStepPairs, APairWhoseFormingCouldReportIsLeftToTheScalarSeries) {
    // 15-bit integers: KMAX = 2^14 - 1022, and 2000! needs an index of about 19000.
    const RangeSetUp small{"SmallIndexRange", 0, 0, 0.0, 15};
    const Formed f = formedAhead(small, {{3.5, 2000}}, 0.7);
    EXPECT_FALSE(f.pairs[0].has_value());
    EXPECT_EQ(f.shown, "");
    EXPECT_EQ(f.overflowReports, 0);
}

TEST(LockStepPairs, NothingIsFormedBeforeTheExtendedRangeSetUp) {
    FreshState state;
    detail::formStartingPairs(kMapRequests, 0.3);
    EXPECT_FALSE(state.range().isSet());
    EXPECT_EQ(StartingPairMemo::current().find(keyOf(kMapRequests[0], 0.3)), nullptr);
}

// What CAPLEG gives and shows for each request at one angle, in a fresh state, with or
// without the requests readied together first.
struct CaplegRun {
    std::vector<std::array<std::uint64_t, 3>> bits;
    std::string transcript;
    bool operator==(const CaplegRun&) const = default;
};

CaplegRun runCapleg(const std::vector<CapLegendreRequest>& requests, double thetaDegrees,
                    bool readied) {
    StateWith state(kMachine);
    if (readied) {
        prepareCAPLEG(requests, thetaDegrees);
    }
    CaplegRun run;
    for (const CapLegendreRequest& r : requests) {
        double P = 0.0;
        double dP = 0.0;
        double mPs = 0.0;
        CAPLEG(r.m, r.n, thetaDegrees, P, dP, mPs);
        run.bits.push_back({std::bit_cast<std::uint64_t>(P), std::bit_cast<std::uint64_t>(dP),
                            std::bit_cast<std::uint64_t>(mPs)});
    }
    run.transcript = state.transcript();
    return run;
}

TEST(LockStepPairs, CaplegGivesTheSameBitsAndTextReadiedOrNot) {
    const std::vector<std::vector<CapLegendreRequest>> requestSets = {
        // The cap basis, in its order.
        {{0, static_cast<double>(2.932276f)},
         {1, static_cast<double>(2.2753966f)},
         {0, static_cast<double>(5.012005f)},
         {1, static_cast<double>(5.012005f)},
         {2, static_cast<double>(4.090469f)}},
        // Integer degrees, a large degree, and an order whose value near the pole lies
        // beyond the double range (the console warning).
        {{0, 1.0}, {1, 2.0}, {2, 2.0}, {3, 2.0}, {1, 700.5}, {40, 60.5}},
    };
    for (const auto& requests : requestSets) {
        for (double degrees : {1e-9, 0.19, 7.7, 20.26, 39.9, 89.99, 90.0}) {
            EXPECT_EQ(runCapleg(requests, degrees, true), runCapleg(requests, degrees, false))
                << degrees << " degrees";
        }
    }
}

TEST(LockStepPairs, XdlegfRunsGiveTheSameBitsAfterThePairsAreFormedAhead) {
    for (const RangeSetUp& s : kSetUps) {
        for (double theta : {1e-7, 0.02, 0.35, kHalfPi}) {
            std::vector<std::vector<std::uint64_t>> results[2];
            std::string transcripts[2];
            for (int readied = 0; readied < 2; ++readied) {
                StateWith state(s);
                if (readied == 1) {
                    detail::formStartingPairs(kMapRequests, theta);
                }
                for (const SeriesRequest& r : kMapRequests) {
                    for (int id : {kLegendrePNegativeOrder, kLegendrePPositiveOrder}) {
                        EntryRun e(4);
                        XDLEGF(r.NU1 - 1.0, 3, r.MU, r.MU, theta, id, e.P(), e.I());
                        std::vector<std::uint64_t> bits;
                        for (std::size_t i = 0; i < 4; ++i) {
                            bits.push_back(std::bit_cast<std::uint64_t>(e.prin[i]));
                            bits.push_back(static_cast<std::uint64_t>(e.iaux[i]));
                        }
                        results[readied].push_back(bits);
                    }
                }
                transcripts[readied] = state.transcript();
            }
            EXPECT_EQ(results[1], results[0]) << s.name << ", theta " << theta;
            EXPECT_EQ(transcripts[1], transcripts[0]) << s.name << ", theta " << theta;
        }
    }
}

} // namespace
} // namespace ormeda
