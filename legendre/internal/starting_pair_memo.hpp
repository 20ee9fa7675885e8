// The starting pairs of the degree climb that were formed last, with everything they
// were formed from and the degrees climbed from them so far, and the functions of the
// last angle they were formed at. CAPLEG asks for degree n and then for n - 1 at the
// same order and angle: both climbs start from the same two series and go the same
// way, so the second request takes the pair and its value from here instead of summing
// the series and climbing again. The cap basis has the pairs of a node's five requests
// formed together, ahead of its CAPLEG calls (formStartingPairs), and they wait here.
// Every entry is a pure function of its key (compared bit for bit) under the
// extended-range set-up, so a request served from here gets the very bits that
// forming it again gives.
#pragma once

#include "extended_range.hpp"
#include "process_wide.hpp"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>

namespace ormeda::detail {

struct StartingPair {
    ExtendedReal lower; // at the starting degree nu0
    ExtendedReal upper; // at nu0 + 1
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

// The functions of one angle theta (radians) that the series, the climb and CAPLEG use.
struct AngleFunctions {
    double sinTheta = 0.0;
    double cosTheta = 0.0;
    double y = 0.0; // sin^2(theta/2), as sin(theta/2) raised to the power 2
    double r = 0.0; // tan(theta/2)
};

// The values a climb from a pair has formed, at the degrees nu0 + 2, nu0 + 3, ...
struct Climb {
    static constexpr std::size_t kDegrees = 8;
    std::array<ExtendedReal, kDegrees> values{};
    std::size_t reached = 0; // values held
};

struct RememberedPair {
    StartingPair pair;
    Climb climb;
};

class StartingPairMemo {
public:
    // Room for a node's five pairs and a few more.
    static constexpr std::size_t kCapacity = 8;

    // The remembered pair when it was formed from `key`, else null. The search starts
    // at the last pair found: a node's requests come in the order their pairs were
    // formed, each twice.
    RememberedPair* find(const StartingPairKey& key);
    // Keeps the pair, with no degree climbed yet, replacing the oldest one when the
    // memo is full.
    RememberedPair* remember(const StartingPairKey& key, const StartingPair& pair);
    // Whether the functions of theta are the ones held: no pair at another angle has
    // been formed since.
    bool holdsAngle(double theta) const {
        return angleHeld_ && std::bit_cast<std::uint64_t>(theta) == angleBits_;
    }

    // The functions of theta, formed at the first request for this angle.
    const AngleFunctions& angle(double theta) {
        if (!holdsAngle(theta)) {
            formAngle(theta);
        }
        return angle_;
    }

    static StartingPairMemo& current() { return ProcessWide<StartingPairMemo>::current(); }

private:
    void formAngle(double theta);

    struct Entry {
        StartingPairKey key;
        RememberedPair remembered;
    };
    std::array<Entry, kCapacity> entries_{};
    std::size_t held_ = 0; // entries in use
    std::size_t next_ = 0; // the entry the next new pair replaces once the memo is full
    std::size_t lastFound_ = 0;

    std::uint64_t angleBits_ = 0;
    AngleFunctions angle_;
    bool angleHeld_ = false;
};

} // namespace ormeda::detail
