// The remembered Schmidt factors of CAPNRM; see the header for why they are kept.
#include "normalising_factor_memo.hpp"

#include "process_wide.hpp"

#include <bit>
#include <cstdint>

namespace ormeda::detail {

// A linear scan over the held entries only, matching m and nu bit for bit, so 0.0 and -0.0 are
// different keys. The pointer returned stays valid only until remember writes over that slot.
const NormalisingFactor* NormalisingFactorMemo::find(double nu, int m) const {
    const auto bits = std::bit_cast<std::uint64_t>(nu);
    for (std::size_t i = 0; i < held_; ++i) {
        const Entry& e = entries_[i];
        if (e.m == m && std::bit_cast<std::uint64_t>(e.nu) == bits) {
            return &e.factor;
        }
    }
    return nullptr;
}

// The slots fill in order, and once all kCapacity are held, next_ cycles through them so that the
// oldest entry is replaced. Nothing checks for a key already held, so a repeated key is held twice
// and find returns the lowest slot holding it.
void NormalisingFactorMemo::remember(double nu, int m, const NormalisingFactor& factor) {
    if (held_ < kCapacity) {
        entries_[held_++] = Entry{nu, m, factor};
        return;
    }
    entries_[next_] = Entry{nu, m, factor};
    next_ = (next_ + 1) % kCapacity;
}

NormalisingFactorMemo& NormalisingFactorMemo::current() {
    return ProcessWide<NormalisingFactorMemo>::current();
}

} // namespace ormeda::detail
