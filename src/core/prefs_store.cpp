/*
 * Reads typed values through the virtual find, and implements an in-memory store over a sorted
 * vector. The getters give the fallback both for a missing key and for a value of another type.
 * The memory store's lookups and edits share one binary search, which holds only while the vector
 * stays sorted by key.
 */
#include "core/prefs_store.hpp"

#include <algorithm>

namespace rf {

const char* prefTypeName(PrefType t) {
    switch (t) {
        case PrefType::Int: return "int";
        case PrefType::Float: return "float";
        case PrefType::String: return "string";
    }
    return "?";
}

// Relies on PrefType listing its values in the order of the variant's alternatives: a float sits
// at index 1 and becomes PrefType::Float. Reordering one without the other would mislabel values.
PrefType prefTypeOf(const PrefValue& v) { return static_cast<PrefType>(v.index()); }

int PrefsStore::getInt(std::string_view key, int fallback) const {
    auto v = find(key);
    // Nothing is converted: a key set to the float 2.0 gives the fallback here, not 2.
    if (v && std::holds_alternative<int>(*v)) return std::get<int>(*v);
    return fallback;
}

float PrefsStore::getFloat(std::string_view key, float fallback) const {
    auto v = find(key);
    if (v && std::holds_alternative<float>(*v)) return std::get<float>(*v);
    return fallback;
}

std::string PrefsStore::getString(std::string_view key, std::string_view fallback) const {
    auto v = find(key);
    if (v && std::holds_alternative<std::string>(*v)) return std::get<std::string>(*v);
    return std::string(fallback);
}

// Finds the first entry whose key is not less than the given one, so callers must still compare
// keys. For a missing key it is the insertion point: with a and c stored, b goes before c.
template <class Entries>
static auto lowerBound(Entries& e, std::string_view key) {
    return std::lower_bound(e.begin(), e.end(), key,
                            [](const PrefEntry& a, std::string_view k) { return std::string_view(a.key) < k; });
}

std::optional<PrefValue> MemoryPrefsStore::find(std::string_view key) const {
    auto it = lowerBound(entries_, key);
    if (it != entries_.end() && it->key == key) return it->value;
    return std::nullopt;
}

void MemoryPrefsStore::set(std::string_view key, PrefValue value) {
    auto it = lowerBound(entries_, key);
    if (it != entries_.end() && it->key == key)
        it->value = std::move(value);
    else
        entries_.insert(it, PrefEntry{std::string(key), std::move(value)});
}

void MemoryPrefsStore::deleteKey(std::string_view key) {
    auto it = lowerBound(entries_, key);
    if (it != entries_.end() && it->key == key) entries_.erase(it);
}

void MemoryPrefsStore::deleteAll() { entries_.clear(); }

std::vector<PrefEntry> MemoryPrefsStore::entries() const { return entries_; }

}  // namespace rf
