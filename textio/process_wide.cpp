// The list of process-wide instances in use, and the fresh state that stands in for
// all of them.
#include "process_wide.hpp"

namespace ormeda {

namespace process_wide_detail {

std::vector<Slot>& slots() {
    static std::vector<Slot> inUse;
    return inUse;
}

} // namespace process_wide_detail

FreshProcessState::FreshProcessState() {
    const std::vector<process_wide_detail::Slot> inUse = process_wide_detail::slots();
    replaced_.reserve(inUse.size());
    for (const process_wide_detail::Slot& slot : inUse) {
        void* fresh = slot.make();
        replaced_.push_back({slot, fresh, slot.exchange(fresh)});
    }
}

FreshProcessState::~FreshProcessState() {
    for (auto it = replaced_.rbegin(); it != replaced_.rend(); ++it) {
        it->slot.exchange(it->previous);
        it->slot.destroy(it->fresh);
    }
}

} // namespace ormeda
