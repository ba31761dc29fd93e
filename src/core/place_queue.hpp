#pragma once
// PlaceQueue: items taken smallest place first.
//
// Entries nearly always arrive in place order (components go live in the order they were
// attached), so those go to a sorted run read from its front: pushing and taking one is
// constant time, and a level of 50 000 components is not sifted through a heap larger than
// the cache. Only an entry placed before the run's last one goes to a heap.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace rf {

template <class T>
class PlaceQueue {
public:
    using Entry = std::pair<std::uint64_t, T>;

    bool empty() const { return at_ == run_.size() && late_.empty(); }
    std::size_t size() const { return run_.size() - at_ + late_.size(); }

    void push(std::uint64_t place, T item) {
        if (at_ == run_.size()) clearRun();
        if (run_.empty() || run_.back().first < place) {
            run_.emplace_back(place, std::move(item));
            return;
        }
        late_.emplace_back(place, std::move(item));
        std::push_heap(late_.begin(), late_.end(), std::greater<>{});
    }

    // The entry with the smallest place; the queue must not be empty.
    const Entry& top() const { return takesFromRun() ? run_[at_] : late_.front(); }

    void pop() {
        if (!takesFromRun()) {
            std::pop_heap(late_.begin(), late_.end(), std::greater<>{});
            late_.pop_back();
            return;
        }
        ++at_;
        // Taken entries are dropped once they are most of the run, so a queue that never
        // empties does not grow without bound.
        if (at_ == run_.size())
            clearRun();
        else if (at_ >= kCompactAt && at_ * 2 >= run_.size())
            dropTaken();
    }

    // Removes every entry for which `pred(entry)` holds.
    template <class Pred>
    void eraseIf(Pred pred) {
        dropTaken();
        std::erase_if(run_, pred);
        if (std::erase_if(late_, pred) > 0) std::make_heap(late_.begin(), late_.end(), std::greater<>{});
    }

private:
    static constexpr std::size_t kCompactAt = 1024;

    bool takesFromRun() const {
        if (at_ == run_.size()) return false;
        return late_.empty() || run_[at_].first <= late_.front().first;
    }
    void clearRun() {
        run_.clear();
        at_ = 0;
    }
    void dropTaken() {
        run_.erase(run_.begin(), run_.begin() + static_cast<std::ptrdiff_t>(at_));
        at_ = 0;
    }

    std::vector<Entry> run_;  // strictly increasing places; entries before at_ are taken
    std::size_t at_ = 0;
    std::vector<Entry> late_;  // min-heap of the entries that came out of order
};

}  // namespace rf
