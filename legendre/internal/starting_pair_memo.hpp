// The last pair of starting values that the degree climb of XDPQDEG formed, with
// everything they were formed from. CAPLEG asks for degree n and then for n - 1 at
// the same order and angle: both climbs start from the same two series, so the
// second request takes the pair from here instead of summing the series again.
// The pair is a pure function of its key, so a request served from here gets the
// very bits that summing the series would give.
#pragma once

#include "extended_range.hpp"

namespace ormeda::detail {

struct StartingPair {
    ExtendedReal lower;    // at the starting degree nu0
    ExtendedReal upper;    // at nu0 + 1
    double cosTheta = 0.0; // cos(theta), which the climb from the pair needs
};

// What the two series depend on, besides the extended-range set-up: the memo is a
// process-wide instance like the set-up, and a fresh process state replaces both.
// Doubles are compared bit for bit.
struct StartingPairKey {
    double nu0 = 0.0;
    int mu = 0;
    double theta = 0.0;
    bool qKind = false;
};

class StartingPairMemo {
public:
    // The remembered pair when it was formed from `key`, else null.
    const StartingPair* find(const StartingPairKey& key) const;
    void remember(const StartingPairKey& key, const StartingPair& pair);

    static StartingPairMemo& current();

private:
    StartingPairKey key_{};
    StartingPair pair_{};
    bool held_ = false;
};

} // namespace ormeda::detail
