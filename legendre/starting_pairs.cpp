// A node's starting pairs formed together. Each series of a pair is a chain of three
// multiplications and a division per term, followed by the extended-range adjustment
// and sum; one chain alone leaves the divider idle most of the time. Here the two
// series of a pair share an SSE2 register, one per lane, and the pairs of all requests
// advance term by term in lock-step, so that their divisions overlap.
//
// Every lane forms its terms by exactly the scalar step's operations, in the same
// order, on the same values; packed IEEE operations round as the scalar ones do. The
// adjustments and sums take their usual course almost always: XDADJ returns at once
// and XDSUM adds at one index, with scalings by powers of two only (stepGroup says
// which). In that course the packed step keeps the sum as its plain value, from which
// the scalar state follows exactly, and it gathers the tests of the usual course, the
// very comparisons XDADJ and XDSUM make, over a chunk of steps. A pair whose chunk
// fails a test, by a term of exactly 0, one outside BASE^-L ... 1, a sum that leaves its
// range, a NaN or an infinity, goes back to its state at the chunk's start and on with
// the scalar step from there.
#include "starting_pairs.hpp"

#include "extended_range.hpp"
#include "legendre_detail.hpp"
#include "p_series.hpp"
#include "starting_pair_memo.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ormeda::detail {

namespace {

constexpr int kLanes = 2; // the lower and the upper series of a pair

// One series' state as the scalar step keeps it.
struct SeriesState {
    double a = 1.0; // the last term
    int ia = 0;
    double sum = 1.0;
    int isum = 0;
    bool ended = false;
};

// One pair in the making.
struct PairWork {
    StartingPairKey key;
    std::array<double, kLanes> nu{}; // nu0 and nu0 + 1
    std::array<SeriesState, kLanes> series;
    int scalarFrom = 0; // the term from which the scalar step carries the pair on, or 0
};

// No index can leave -KMAX ... KMAX within `steps` more adjustments from `reach`: each
// XDADJ moves an index by at most 2L.
bool roomFor(const ExtendedRangeParameters& p, long long reach, long long steps) {
    return reach + steps * p.TWOL <= p.KMAX;
}

// One scalar step of a series cannot report an overflow: the term's adjustment moves
// its index by at most 2L, the sum lands within 4L of the larger index and its
// adjustment moves it by at most 2L more.
bool roomForStep(const ExtendedRangeParameters& p, const SeriesState& s) {
    return roomFor(p, std::max(std::llabs(s.ia), std::llabs(s.isum)), 4);
}

#if defined(__SSE2__)

// The packed steps of a chunk run without a test; what the tests need is gathered and
// looked at once at the chunk's end.
constexpr int kChunk = 8;
// Pairs stepped together in one group of registers, at most.
constexpr std::size_t kGroup = 5;

// The packed step applies when BASE^L and BASE^(2L) are finite powers of two above 1 (so
// that BASE^-L is exact and scaling by either is exact in the normal range), the indices
// 0 and -L lie within KMAX, and BASE^L exceeds every sum of 1 and nt - 1 terms below 1.
bool packedStepApplies(const ExtendedRange& xr, int nt) {
    const ExtendedRangeParameters& p = xr.parameters();
    return p.L >= 1 && p.KMAX >= p.L && std::isfinite(p.BASE2L) && p.BASEL > nt &&
           xr.reciprocalBaseL() * p.BASEL == 1.0;
}

// A pair's two series in the lanes of SSE2 registers, the lower one in the low lane.
struct PackedPair {
    __m128d a;     // the last term, at index 0
    __m128d sum;   // the plain value S of the running sum
    __m128d below; // all ones in a lane whose sum stands at index -L
    __m128d nu;
    __m128d mu; // the order as a double, in both lanes
};

// What the steps share.
struct PackedConstants {
    __m128d y;
    __m128d one;
    __m128d lowest;    // BASE^-L
    __m128d magnitude; // all bits but the sign
};

// 2^-55: a term below |S| 2^-55 in size is below a quarter of the spacing of doubles at
// S, less than half the distance from S to either neighbour, so S + t rounds to S.
constexpr double kBelowQuarterSpacing = 0x1p-55;

// The least |t| and |S| of a chunk, and the largest |t| and |S| at index -L, per pair
// or over a group.
struct Bounds {
    __m128d low;
    __m128d high;
};

// The bounds take in one step. A NaN operand of the minimum and maximum yields their
// second operand, here the bound, so a NaN never enters a bound: a NaN term or sum
// leaves every later sum NaN, and the last one is tested.
inline void widen(Bounds& b, __m128d absT, __m128d absS, __m128d below) {
    b.low = _mm_min_pd(_mm_min_pd(absT, absS), b.low);
    b.high = _mm_max_pd(_mm_max_pd(absT, _mm_and_pd(below, absS)), b.high);
}

// All ones in the lanes whose last sum of a chunk is a number, BASE^-L or more in size.
inline __m128d sumInRange(__m128d sum, const PackedConstants& c) {
    return _mm_cmpge_pd(_mm_and_pd(sum, c.magnitude), c.lowest);
}

// Whether every step the bounds cover took the usual course, given the test of the last
// sums.
inline bool usual(const Bounds& b, __m128d sumsInRange, const PackedConstants& c) {
    const __m128d ok = _mm_and_pd(_mm_cmpge_pd(b.low, c.lowest), _mm_cmplt_pd(b.high, c.one));
    return _mm_movemask_pd(_mm_and_pd(ok, sumsInRange)) == 3;
}

// Steps first ... last of W pairs in lock-step. The usual course of a step:
//   - the term t is formed by nextTerm's operations, and XDADJ leaves it as it is:
//     BASE^-L <= |t| < BASE^L, here with |t| < 1;
//   - XDSUM adds it to the sum. With the sum at index 0 (principal part S) it combines
//     the two at that index; with the sum at index -L (principal part BASE^L S, |S| >=
//     BASE^-L) it aligns the sum on index 0 as BASE^-L (BASE^0 BASE^L S) = S and combines
//     there. Either way the two are scaled by BASE^L into index -L when |S| < 1 and
//     |t| < 1, and added plainly at index 0 otherwise (|t| < 1 rules out both above 1).
//     The scalings are exact and commute with the rounding of the addition, every
//     operand and result lying in the normal range, so the principal part formed is
//     BASE^L round(S + t) or round(S + t): the sum's plain value is S + t, rounded once;
//   - XDADJ leaves the new sum as it is: BASE^-L <= |S + t| (also the alignment's
//     condition for the next step), with |S + t| < 1 at index -L and |S + t| < BASE^L at
//     index 0, which the bound on BASE^L ensures.
// The bounds gather |t|, |S + t| and the index of each step, over the group, or pair by
// pair when kEachPair is set.
template <std::size_t W, bool kEachPair>
void stepChunk(std::array<PackedPair, W>& g, int first, int last, const PackedConstants& c,
               std::array<Bounds, kEachPair ? W : 1>& bounds) {
    __m128d iMinus1 = _mm_set1_pd(static_cast<double>(first - 1));
    __m128d iMinus2 = _mm_set1_pd(static_cast<double>(first - 2));
    for (int i = first; i <= last; ++i) {
        for (std::size_t k = 0; k < W; ++k) {
            PackedPair& p = g[k];
            // nextTerm: a * y * ((i - 1) + nu) * ((i - 2) - nu) / (((i - 1) + mu) * (i - 1)),
            // with (i - 1) + mu formed exactly as the sum of two small whole numbers.
            const __m128d divisor = _mm_mul_pd(_mm_add_pd(iMinus1, p.mu), iMinus1);
            __m128d t = _mm_mul_pd(p.a, c.y);
            t = _mm_mul_pd(t, _mm_add_pd(iMinus1, p.nu));
            t = _mm_mul_pd(t, _mm_sub_pd(iMinus2, p.nu));
            t = _mm_div_pd(t, divisor);
            const __m128d below = _mm_cmplt_pd(_mm_and_pd(p.sum, c.magnitude), c.one);
            p.sum = _mm_add_pd(p.sum, t);
            p.a = t;
            p.below = below;
            widen(bounds[kEachPair ? k : 0], _mm_and_pd(t, c.magnitude),
                  _mm_and_pd(p.sum, c.magnitude), below);
        }
        // Whole numbers below 2^53: adding 1 is exact.
        iMinus1 = _mm_add_pd(iMinus1, c.one);
        iMinus2 = _mm_add_pd(iMinus2, c.one);
    }
}

// Steps first ... last of W pairs whose sums no longer move: once every term is below
// |S| 2^-55, S + t is S at each step, which the chunk's end confirms. The same
// operations as stepChunk in the usual course; only what the tests need is less: the
// least and largest |t| of the group, and the sums at the end, unchanged.
template <std::size_t W>
void stepSettledChunk(std::array<PackedPair, W>& g, int first, int last, const PackedConstants& c,
                      Bounds& terms) {
    __m128d iMinus1 = _mm_set1_pd(static_cast<double>(first - 1));
    __m128d iMinus2 = _mm_set1_pd(static_cast<double>(first - 2));
    for (int i = first; i <= last; ++i) {
        for (std::size_t k = 0; k < W; ++k) {
            PackedPair& p = g[k];
            const __m128d divisor = _mm_mul_pd(_mm_add_pd(iMinus1, p.mu), iMinus1);
            __m128d t = _mm_mul_pd(p.a, c.y);
            t = _mm_mul_pd(t, _mm_add_pd(iMinus1, p.nu));
            t = _mm_mul_pd(t, _mm_sub_pd(iMinus2, p.nu));
            t = _mm_div_pd(t, divisor);
            p.sum = _mm_add_pd(p.sum, t);
            p.a = t;
            const __m128d absT = _mm_and_pd(t, c.magnitude);
            terms.low = _mm_min_pd(absT, terms.low);
            terms.high = _mm_max_pd(absT, terms.high);
        }
        iMinus1 = _mm_add_pd(iMinus1, c.one);
        iMinus2 = _mm_add_pd(iMinus2, c.one);
    }
}

// Whether the terms of every pair stand below |S| 2^-55: the next chunk may be settled.
template <std::size_t W>
bool settled(const std::array<PackedPair, W>& g, const PackedConstants& c) {
    const __m128d scale = _mm_set1_pd(kBelowQuarterSpacing);
    __m128d below = _mm_castsi128_pd(_mm_set1_epi64x(-1));
    for (const PackedPair& p : g) {
        below = _mm_and_pd(below, _mm_cmplt_pd(_mm_and_pd(p.a, c.magnitude),
                                               _mm_mul_pd(_mm_and_pd(p.sum, c.magnitude), scale)));
    }
    return _mm_movemask_pd(below) == 3;
}

// The binary exponent of a positive finite double, floor(log2 x), read from its bits
// (subnormals count as the least normal exponent, which only lowers a guess).
inline int binaryExponent(double x) {
    constexpr int kBias = 1023;
    return static_cast<int>((std::bit_cast<std::uint64_t>(x) >> 52) & 0x7FF) - kBias;
}

// Whether the terms look like staying above BASE^-L for `steps` more steps: each step
// multiplies a term by y ((i - 1) + nu) ((i - 2) - nu) / (((i - 1) + mu) (i - 1)), which
// is near y once i is large; half of y per step is assumed, in powers of two. Only a
// guess, which decides how the steps are run, never what they give.
template <std::size_t W>
bool termsLookLikeStaying(const std::array<PackedPair, W>& g, const PackedConstants& c, int steps) {
    __m128d least = _mm_set1_pd(HUGE_VAL);
    for (const PackedPair& p : g) {
        least = _mm_min_pd(_mm_and_pd(p.a, c.magnitude), least);
    }
    const double smallest =
        std::min(_mm_cvtsd_f64(least), _mm_cvtsd_f64(_mm_unpackhi_pd(least, least)));
    const long long reach = binaryExponent(smallest) + static_cast<long long>(steps) *
                                                           (binaryExponent(_mm_cvtsd_f64(c.y)) - 2);
    return reach > binaryExponent(_mm_cvtsd_f64(c.lowest));
}

// Steps W pairs from step `first` on, chunk by chunk, as long as every chunk takes the
// usual course. A chunk that does not is run again pair by pair: the pairs that pass
// go on, the others get their state at the chunk's start, `failed`, and leave (`left`).
// Returns the first step the remaining pairs have not taken.
template <std::size_t W>
int stepGroup(PackedPair** pairs, int first, int nt, const PackedConstants& c, unsigned& left,
              int& failed) {
    const __m128d none = _mm_set1_pd(HUGE_VAL);
    const __m128d zero = _mm_setzero_pd();
    std::array<PackedPair, W> g;
    for (std::size_t k = 0; k < W; ++k) {
        g[k] = *pairs[k];
    }
    left = 0;
    bool settledSums = false;
    // Settled sums are tried on the rest of the series in one run when the terms look
    // like staying above BASE^-L to its end, else (and once that has failed) chunk by
    // chunk.
    bool settledToTheEnd = true;
    for (int last = 0; first <= nt; first = last + 1) {
        last = std::min(first + kChunk - 1, nt);
        const std::array<PackedPair, W> start = g;
        if (settledSums) {
            const int settledLast = settledToTheEnd ? nt : last;
            // Every term below the least |S| 2^-55 of the chunk's start leaves every sum
            // as it was, and each step took the usual course: the terms lie within
            // BASE^-L ... 1 and the sums where they stood. A sum that moved, also to a
            // NaN, sends the chunk to the tests of every step.
            __m128d least = none;
            for (const PackedPair& p : start) {
                least = _mm_min_pd(_mm_and_pd(p.sum, c.magnitude), least);
            }
            Bounds terms{none, zero};
            stepSettledChunk<W>(g, first, settledLast, c, terms);
            __m128d same = _mm_and_pd(
                _mm_cmpge_pd(terms.low, c.lowest),
                _mm_cmplt_pd(terms.high, _mm_mul_pd(least, _mm_set1_pd(kBelowQuarterSpacing))));
            for (std::size_t k = 0; k < W; ++k) {
                same = _mm_and_pd(same, _mm_cmpeq_pd(g[k].sum, start[k].sum));
            }
            if (_mm_movemask_pd(_mm_and_pd(same, _mm_shuffle_pd(same, same, 1))) == 3) {
                for (PackedPair& p : g) {
                    p.below = _mm_cmplt_pd(_mm_and_pd(p.sum, c.magnitude), c.one);
                }
                last = settledLast;
                continue;
            }
            g = start;
            settledToTheEnd = false;
        }
        std::array<Bounds, 1> group{{{none, zero}}};
        stepChunk<W, false>(g, first, last, c, group);
        __m128d sums = sumInRange(g[0].sum, c);
        for (std::size_t k = 1; k < W; ++k) {
            sums = _mm_and_pd(sums, sumInRange(g[k].sum, c));
        }
        if (usual(group[0], sums, c)) {
            if (!settledSums && settled(g, c)) {
                settledSums = true;
                settledToTheEnd = settledToTheEnd && termsLookLikeStaying(g, c, nt - last);
            }
            continue;
        }
        g = start;
        std::array<Bounds, W> each;
        each.fill({none, zero});
        stepChunk<W, true>(g, first, last, c, each);
        for (std::size_t k = 0; k < W; ++k) {
            if (!usual(each[k], sumInRange(g[k].sum, c), c)) {
                g[k] = start[k];
                left |= 1u << k;
            }
        }
        if (left != 0) {
            failed = first;
            first = last + 1;
            break;
        }
    }
    for (std::size_t k = 0; k < W; ++k) {
        *pairs[k] = g[k];
    }
    return first;
}

// The scalar step's state of each lane: the sum's principal part is S at index 0, or
// BASE^L S (exact) at index -L.
void storeLanes(const PackedPair& p, int L, double baseL, PairWork& w) {
    std::array<double, kLanes> a{};
    std::array<double, kLanes> sum{};
    _mm_storeu_pd(a.data(), p.a);
    _mm_storeu_pd(sum.data(), p.sum);
    const int below = _mm_movemask_pd(p.below);
    for (std::size_t lane = 0; lane < kLanes; ++lane) {
        const bool atMinusL = (below & (1 << lane)) != 0;
        w.series[lane] = {a[lane], 0, atMinusL ? baseL * sum[lane] : sum[lane], atMinusL ? -L : 0,
                          false};
    }
}

// Steps the series of `count` pairs in lock-step, in groups of at most kGroup pairs; a
// pair that leaves the usual course goes on with the scalar step (scalarFrom) and the
// others regroup. False, with nothing done, when the parameters do not allow the
// packed step.
bool stepPacked(PairWork* work, std::size_t count, int nt, double y, const ExtendedRange& xr) {
    if (!packedStepApplies(xr, nt)) {
        return false;
    }
    const ExtendedRangeParameters& p = xr.parameters();
    const PackedConstants c{_mm_set1_pd(y), _mm_set1_pd(1.0), _mm_set1_pd(xr.reciprocalBaseL()),
                            _mm_castsi128_pd(_mm_set1_epi64x(0x7fffffffffffffff))};
    std::array<PackedPair, StartingPairMemo::kCapacity> packs{};
    for (std::size_t k = 0; k < count; ++k) {
        packs[k] = {c.one, c.one, _mm_setzero_pd(), _mm_set_pd(work[k].nu[1], work[k].nu[0]),
                    _mm_set1_pd(static_cast<double>(work[k].key.mu))};
    }
    for (std::size_t from = 0; from < count; from += kGroup) {
        const std::size_t size = std::min(count - from, kGroup);
        std::array<std::size_t, kGroup> members{}; // indices of the pairs in the group
        for (std::size_t k = 0; k < size; ++k) {
            members[k] = from + k;
        }
        std::size_t live = size;
        int first = 2;
        while (live > 0 && first <= nt) {
            std::array<PackedPair*, kGroup> pairs{};
            for (std::size_t k = 0; k < live; ++k) {
                pairs[k] = &packs[members[k]];
            }
            unsigned left = 0;
            int failed = 0;
            switch (live) {
            case 1:
                first = stepGroup<1>(pairs.data(), first, nt, c, left, failed);
                break;
            case 2:
                first = stepGroup<2>(pairs.data(), first, nt, c, left, failed);
                break;
            case 3:
                first = stepGroup<3>(pairs.data(), first, nt, c, left, failed);
                break;
            case 4:
                first = stepGroup<4>(pairs.data(), first, nt, c, left, failed);
                break;
            default:
                first = stepGroup<5>(pairs.data(), first, nt, c, left, failed);
                break;
            }
            std::size_t kept = 0;
            for (std::size_t k = 0; k < live; ++k) {
                if ((left & (1u << k)) != 0) {
                    work[members[k]].scalarFrom = failed;
                } else {
                    members[kept++] = members[k];
                }
            }
            live = kept;
        }
    }
    for (std::size_t k = 0; k < count; ++k) {
        storeLanes(packs[k], p.L, p.BASEL, work[k]);
    }
    return true;
}

#else

bool stepPacked(PairWork*, std::size_t, int, double, const ExtendedRange&) {
    return false;
}

#endif

// Carries a pair's series on with the scalar step from term `from`. False when a step
// could report an overflow; the pair is then left to XDPQDEG.
bool stepScalar(PairWork& w, int from, int nt, double y, const ExtendedRange& xr) {
    const ExtendedRangeParameters& p = xr.parameters();
    SeriesState& lower = w.series[0];
    SeriesState& upper = w.series[1];
    for (int i = from; i <= nt && !(lower.ended && upper.ended); ++i) {
        if (!roomForStep(p, lower) || !roomForStep(p, upper)) {
            return false;
        }
        stepP(xr, w.nu[0], y, w.key.mu, i, lower.a, lower.ia, lower.sum, lower.isum, lower.ended);
        stepP(xr, w.nu[1], y, w.key.mu, i, upper.a, upper.ia, upper.sum, upper.isum, upper.ended);
    }
    return true;
}

// Whether XDLEGF passes the request on to XDPQDEG at all (its remaining refusals, the
// zero results at integer degrees, only waste a pair), and the order leaves room for
// the term's divisor.
bool formable(const SeriesRequest& r, double THETA, int nt) {
    const double halfPi = 2.0 * std::atan(1.0);
    return THETA > 0.0 && THETA <= halfPi && std::isfinite(r.NU1) && r.NU1 >= -1.0 && r.MU >= 0 &&
           r.MU <= INT_MAX - std::max(nt, 0);
}

} // namespace

void formStartingPairs(std::span<const SeriesRequest> requests, double THETA) {
    const ExtendedRange& xr = ExtendedRange::current();
    if (!xr.isSet()) {
        return;
    }
    const ExtendedRangeParameters& p = xr.parameters();
    const int nt = p.MANTBITS;
    StartingPairMemo& memo = StartingPairMemo::current();

    constexpr std::size_t kMax = StartingPairMemo::kCapacity;
    std::array<PairWork, kMax> work{};
    std::size_t count = 0;
    // Pairs already held are looked for only when the functions of this angle are the
    // ones held, as after a request at this angle; a node of the map comes with a new
    // angle. A pair formed twice is held twice, with the same bits.
    const bool mayHold = memo.holdsAngle(THETA);
    for (const SeriesRequest& r : requests) {
        if (count == kMax || !formable(r, THETA, nt)) {
            continue;
        }
        const StartingPairKey key{startingDegree(r.NU1, false), r.MU, THETA, false};
        const auto sameKey = [&key](const PairWork& w) {
            return std::bit_cast<std::uint64_t>(w.key.nu0) ==
                       std::bit_cast<std::uint64_t>(key.nu0) &&
                   w.key.mu == key.mu;
        };
        if ((mayHold && memo.find(key) != nullptr) ||
            std::any_of(work.begin(), work.begin() + count, sameKey)) {
            continue;
        }
        PairWork& w = work[count++];
        w.key = key;
        w.nu = {key.nu0, key.nu0 + 1.0};
    }
    if (count == 0) {
        return;
    }

    const AngleFunctions& angle = memo.angle(THETA);
    const double y = angle.y;
    const double r = angle.r;

    if (!stepPacked(work.data(), count, nt, y, xr)) {
        for (std::size_t k = 0; k < count; ++k) {
            work[k].scalarFrom = 2;
        }
    }

    for (std::size_t k = 0; k < count; ++k) {
        PairWork& w = work[k];
        if (w.scalarFrom != 0 && !stepScalar(w, w.scalarFrom, nt, y, xr)) {
            continue;
        }
        // mu!, then r^mu / mu! times each sum: mu + 1 adjustments after the factorial's mu.
        const int mu = w.key.mu;
        if (!roomFor(p, 0, mu)) {
            continue;
        }
        const ExtendedReal muFactorial = factorial(xr, mu);
        const long long reach =
            std::max(std::llabs(w.series[0].isum), std::llabs(w.series[1].isum)) +
            std::llabs(muFactorial.i);
        if (!roomFor(p, reach, static_cast<long long>(mu) + 1)) {
            continue;
        }
        const StartingPair pair{
            scaledP(xr, {w.series[0].sum, w.series[0].isum}, mu, r, muFactorial),
            scaledP(xr, {w.series[1].sum, w.series[1].isum}, mu, r, muFactorial)};
        memo.remember(w.key, pair);
    }
}

} // namespace ormeda::detail
