// Test support for the Legendre library: a fresh state with the extended-range set-up
// done (the internals expect it, as XDLEGF does it first), a run of entries prefilled
// with a mark so that untouched entries show, and the names the tests share.
#pragma once

#include "fresh_state.hpp"
#include "xdlegf.hpp"

#include <cmath>
#include <cstddef>
#include <span>
#include <vector>

namespace ormeda::testing {

inline constexpr double kHalfPi = 1.5707963267948966;
inline constexpr int kP = kLegendrePNegativeOrder;
inline constexpr int kQ = kLegendreQ;

// XDLEGF's two reports.
inline constexpr const char* kInvalid = "XDLEGF: DNU1,NUDIFF,MU1,MU2, OR ID NOT VALID";
inline constexpr const char* kTheta = "XDLEGF: THETA OUT OF RANGE";

class LibraryState : public FreshState {
public:
    LibraryState() { range().XDSET(0, 0, 0.0, 0); }
};

inline constexpr double kMark = 7.0;
inline constexpr int kMarkIndex = 99;

struct EntryRun {
    explicit EntryRun(std::size_t n) : prin(n, kMark), iaux(n, kMarkIndex) {}
    EntryRun(std::vector<double> values, std::vector<int> indices)
        : prin(std::move(values)), iaux(std::move(indices)) {}

    std::span<double> P() { return prin; }
    std::span<int> I() { return iaux; }
    // Entry i (1-based) as a value, BASE^IAUX carried in long double.
    long double value(std::size_t i, double base) const {
        return static_cast<long double>(prin[i - 1]) *
               std::pow(static_cast<long double>(base), iaux[i - 1]);
    }
    bool untouched(std::size_t i) const {
        return prin[i - 1] == kMark && iaux[i - 1] == kMarkIndex;
    }

    std::vector<double> prin;
    std::vector<int> iaux;
};

} // namespace ormeda::testing
