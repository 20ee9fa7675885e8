// The remembered starting pairs and angle functions; see the header for why they exist.
#include "starting_pair_memo.hpp"

#include "process_wide.hpp"

#include <cmath>

namespace ormeda::detail {

namespace {

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

bool sameKey(const StartingPairKey& a, const StartingPairKey& b) {
    return sameBits(a.nu0, b.nu0) && a.mu == b.mu && sameBits(a.theta, b.theta) &&
           a.qKind == b.qKind;
}

} // namespace

const StartingPair* StartingPairMemo::find(const StartingPairKey& key) const {
    for (std::size_t i = 0; i < held_; ++i) {
        if (sameKey(key, entries_[i].key)) {
            return &entries_[i].pair;
        }
    }
    return nullptr;
}

void StartingPairMemo::remember(const StartingPairKey& key, const StartingPair& pair) {
    if (held_ < kCapacity) {
        entries_[held_++] = Entry{key, pair};
        return;
    }
    entries_[next_] = Entry{key, pair};
    next_ = (next_ + 1) % kCapacity;
}

void StartingPairMemo::formAngle(double theta) {
    angle_.sinTheta = std::sin(theta);
    angle_.cosTheta = std::cos(theta);
    angle_.y = std::pow(std::sin(theta / 2.0), 2.0);
    angle_.r = std::tan(theta / 2.0);
    angleBits_ = std::bit_cast<std::uint64_t>(theta);
    angleHeld_ = true;
}

StartingPairMemo& StartingPairMemo::current() {
    return ProcessWide<StartingPairMemo>::current();
}

} // namespace ormeda::detail
