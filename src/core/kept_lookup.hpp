#pragma once
// KeptLookup: the answer of a component lookup (getComponent, getComponentInParent,
// getComponentInChildren), kept until the World's layout version moves.
//
// Those lookups depend only on which components sit on which objects, the hierarchy, the
// active states and the destroy marks, and every change of these moves
// World::layoutVersion(). A component that asks for its siblings every frame pays one
// dynamic_cast scan per layout change instead of one per call. The key may name the object
// the lookup starts from, for lookups that start from a field that content can change.

#include <cstdint>

namespace rf {

template <class T>
class KeptLookup {
public:
    // `find()` again unless the layout version and `from` are those of the last call.
    template <class Find>
    T* get(std::uint64_t layoutVersion, const void* from, Find&& find) const {
        if (!known_ || version_ != layoutVersion || from_ != from) {
            found_ = find();
            version_ = layoutVersion;
            from_ = from;
            known_ = true;
        }
        return found_;
    }
    template <class Find>
    T* get(std::uint64_t layoutVersion, Find&& find) const {
        return get(layoutVersion, nullptr, static_cast<Find&&>(find));
    }

    // A copy looks up afresh: it belongs to another component.
    KeptLookup() = default;
    KeptLookup(const KeptLookup&) {}
    KeptLookup& operator=(const KeptLookup&) {
        known_ = false;
        return *this;
    }

private:
    mutable T* found_ = nullptr;
    mutable std::uint64_t version_ = 0;
    mutable const void* from_ = nullptr;
    mutable bool known_ = false;
};

}  // namespace rf
