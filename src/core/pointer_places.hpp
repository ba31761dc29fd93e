#pragma once
// PointerPlaces: the place of each pointer of a batch in that batch, found in a probe or two.
//
// Destroying a level's objects asks, for every entry of every list they sit in, whether it is
// one of the batch. A binary search over a sorted copy walks sixteen levels for 50 000 objects,
// most of them outside the cache; an open-addressed table mostly lands on the right slot.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace rf {

class PointerPlaces {
public:
    // A pointer listed twice keeps its first place; a null one is never in the batch.
    explicit PointerPlaces(const std::vector<const void*>& batch) : size_(batch.size()) {
        const std::size_t slots = std::bit_ceil(batch.size() * 2 + 2);
        mask_ = slots - 1;
        slots_.assign(slots, Slot{});
        for (std::size_t i = 0; i < batch.size(); ++i) {
            Slot& s = slots_[slotOf(batch[i])];
            if (s.key == nullptr && batch[i] != nullptr) s = Slot{batch[i], i};
        }
    }

    // The place of `p` in the batch, or size() when it is not in it.
    std::size_t placeOf(const void* p) const {
        if (p == nullptr) return size_;
        const Slot& s = slots_[slotOf(p)];
        return s.key == p ? s.place : size_;
    }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        const void* key = nullptr;
        std::size_t place = 0;
    };

    // The slot holding `p`, or the empty one where it would go. The table is never more than
    // half full, so the walk ends.
    std::size_t slotOf(const void* p) const {
        auto h = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(p));
        h ^= h >> 33;  // objects sit a few hundred bytes apart: mix the high bits down
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        for (std::size_t i = static_cast<std::size_t>(h) & mask_;; i = (i + 1) & mask_)
            if (slots_[i].key == p || slots_[i].key == nullptr) return i;
    }

    std::vector<Slot> slots_;
    std::size_t mask_ = 0;
    std::size_t size_ = 0;
};

}  // namespace rf
