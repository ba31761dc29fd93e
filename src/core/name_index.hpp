#pragma once
// NameIndex: finds an item of a sibling list by name when the same lists are searched many
// times, as resolving the references of a big file does. A long list is indexed the first time
// it is searched, so a path costs a hash lookup per part instead of a scan of every sibling.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rf {

template <class T>
class NameIndex {
public:
    // The first item of `items` whose `nameOf` is `name` (as a scan in order finds it), or
    // nullptr. `items` (a container of T or of pointers to T) must not change while this index
    // is in use: it is known by its address.
    template <class Items, class NameOf>
    const T* find(const Items& items, std::string_view name, const NameOf& nameOf) {
        if (items.size() < kScanBelow) {
            for (const auto& item : items)
                if (nameOf(*item) == name) return &*item;
            return nullptr;
        }
        auto [list, fresh] = lists_.try_emplace(static_cast<const void*>(&items));
        Names& names = list->second;
        if (fresh) {
            names.reserve(items.size());
            for (const auto& item : items) names.try_emplace(std::string(nameOf(*item)), &*item);
        }
        const auto it = names.find(name);
        return it == names.end() ? nullptr : it->second;
    }

private:
    // Short lists are cheaper to scan than to index.
    static constexpr std::size_t kScanBelow = 16;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Names = std::unordered_map<std::string, const T*, Hash, std::equal_to<>>;
    std::unordered_map<const void*, Names> lists_;
};

}  // namespace rf
