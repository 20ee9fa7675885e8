// The remembered starting pairs and angle functions; see the header for why they exist.
#include "starting_pair_memo.hpp"

#include <cmath>

namespace ormeda::detail {

namespace {

// A comparison of bits, not of values: 0.0 and -0.0 differ here, and a NaN matches a NaN with the
// same bits.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The angle first: it tells the pairs of different nodes apart.
bool sameKey(const StartingPairKey& a, const StartingPairKey& b) {
    return sameBits(a.theta, b.theta) && sameBits(a.nu0, b.nu0) && a.mu == b.mu &&
           a.qKind == b.qKind;
}

} // namespace

RememberedPair* StartingPairMemo::find(const StartingPairKey& key) {
    // Each held entry is visited once in a circle starting at lastFound_. For example, with held_
    // = 3 and lastFound_ = 2, the order is 2, 0, 1. With nothing held, the loop does not run.
    for (std::size_t n = 0, i = lastFound_; n < held_; ++n, i = i + 1 < held_ ? i + 1 : 0) {
        if (sameKey(key, entries_[i].key)) {
            lastFound_ = i;
            return &entries_[i].remembered;
        }
    }
    return nullptr;
}

RememberedPair* StartingPairMemo::remember(const StartingPairKey& key, const StartingPair& pair) {
    // While the memo is filling, the new entry goes at index held_. Once it is full, next_ cycles
    // through the slots: with kCapacity 8, the ninth pair replaces slot 0 and the tenth replaces
    // slot 1.
    std::size_t slot = held_;
    if (held_ < kCapacity) {
        ++held_;
    } else {
        slot = next_;
        next_ = (next_ + 1) % kCapacity;
    }
    Entry& e = entries_[slot];
    e.key = key;
    e.remembered.pair = pair;
    // Resetting reached keeps a new pair from serving the climb values of the pair it replaced.
    e.remembered.climb.reached = 0;
    return &e.remembered;
}

void StartingPairMemo::formAngle(double theta) {
    angle_.sinTheta = std::sin(theta);
    angle_.cosTheta = std::cos(theta);
    angle_.y = std::pow(std::sin(theta / 2.0), 2.0);
    angle_.r = std::tan(theta / 2.0);
    // The angle's bits are stored here, so holdsAngle matches only this exact theta.
    angleBits_ = std::bit_cast<std::uint64_t>(theta);
    angleHeld_ = true;
}

} // namespace ormeda::detail
