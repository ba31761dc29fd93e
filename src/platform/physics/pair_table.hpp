#pragma once
// Internal: PairTable, a hash table from a pair of collider serials to a small number (an
// index into the caller's list). Open addressing with linear probing; emptied in constant time
// by moving a stamp, and kept between steps, so filling it each step allocates nothing once it
// has grown to the scene's number of pairs.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace rf::physics_detail {

class PairTable {
public:
    using Key = std::pair<std::uint64_t, std::uint64_t>;
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};

    // Forgets every pair.
    void clear() {
        size_ = 0;
        if (++stamp_ == 0) {  // the stamp wrapped: no slot may look filled
            for (Slot& s : slots_) s.stamp = 0;
            stamp_ = 1;
        }
    }
    std::size_t size() const { return size_; }

    // The number stored for `key`, or kNone.
    std::uint32_t find(const Key& key) const {
        if (slots_.empty()) return kNone;
        for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
            const Slot& s = slots_[i];
            if (s.stamp != stamp_) return kNone;
            if (s.key == key) return s.value;
        }
    }
    // The number stored for `key`; a new key stores `value` and returns it.
    std::uint32_t insert(const Key& key, std::uint32_t value) {
        if ((size_ + 1) * 2 > slots_.size()) grow();
        for (std::size_t i = hash(key) & mask();; i = (i + 1) & mask()) {
            Slot& s = slots_[i];
            if (s.stamp != stamp_) {
                s = Slot{key, value, stamp_};
                ++size_;
                return value;
            }
            if (s.key == key) return s.value;
        }
    }

private:
    struct Slot {
        Key key{0, 0};
        std::uint32_t value = 0;
        std::uint32_t stamp = 0;  // filled when equal to the table's stamp
    };

    std::size_t mask() const { return slots_.size() - 1; }
    static std::size_t hash(const Key& k) {
        std::uint64_t h = k.first * 0x9E3779B97F4A7C15ull ^ (k.second + 0x632BE59BD9B4E019ull + (k.first << 6));
        h ^= h >> 29;
        h *= 0xBF58476D1CE4E5B9ull;
        h ^= h >> 32;
        return static_cast<std::size_t>(h);
    }
    void grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(old.empty() ? 64 : old.size() * 2, Slot{});
        const std::uint32_t was = stamp_;
        stamp_ = 1;
        size_ = 0;
        for (const Slot& s : old)
            if (s.stamp == was) insert(s.key, s.value);
    }

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::uint32_t stamp_ = 1;
    std::size_t size_ = 0;
};

}  // namespace rf::physics_detail
