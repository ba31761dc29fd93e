#include "core/ref.hpp"

namespace rf {

Handle HandleTable::add(Entity* e) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
        // Room for every slot to be freed, taken while loading: unloading a level then frees
        // handles without growing this list (a large allocation in the middle of many frees).
        if (free_.capacity() < slots_.capacity()) free_.reserve(slots_.capacity());
    }
    slots_[index].entity = e;
    return Handle{index, slots_[index].generation};
}

void HandleTable::remove(Handle h) {
    if (get(h) == nullptr) return;
    Slot& s = slots_[h.index];
    s.entity = nullptr;
    if (++s.generation == 0) s.generation = 1;  // 0 means "no target"
    free_.push_back(h.index);
}

}  // namespace rf
