#pragma once
// PrefsStore: the persistent key/value store of ints, floats and strings.
//
// Missing values: a missing int or float reads as 0 (or the given fallback), a missing
// string as "". Type rule: a key holds one type at a time; reading it as another type reads
// it as missing (the fallback), and writing it with another type replaces the old value.
// Every set or delete is durable when the call returns.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace rf {

enum class PrefType { Int, Float, String };

// One stored value with its type.
using PrefValue = std::variant<int, float, std::string>;

struct PrefEntry {
    std::string key;
    PrefValue value;
};

const char* prefTypeName(PrefType t);
PrefType prefTypeOf(const PrefValue& v);

class PrefsStore {
public:
    virtual ~PrefsStore() = default;

    virtual int getInt(std::string_view key, int fallback = 0) const;
    virtual float getFloat(std::string_view key, float fallback = 0.0f) const;
    virtual std::string getString(std::string_view key, std::string_view fallback = "") const;

    void setInt(std::string_view key, int value) { set(key, PrefValue{value}); }
    void setFloat(std::string_view key, float value) { set(key, PrefValue{value}); }
    void setString(std::string_view key, std::string_view value) { set(key, PrefValue{std::string(value)}); }

    bool hasKey(std::string_view key) const { return find(key).has_value(); }

    // The stored value of `key`, if any.
    virtual std::optional<PrefValue> find(std::string_view key) const = 0;
    // Stores `value` under `key`, replacing any value of any type.
    virtual void set(std::string_view key, PrefValue value) = 0;
    // Removes `key`; harmless when it is missing.
    virtual void deleteKey(std::string_view key) = 0;
    // Removes every key.
    virtual void deleteAll() = 0;
    // Every entry, sorted by key.
    virtual std::vector<PrefEntry> entries() const = 0;
};

// In-memory store for tests and for runs that must not touch the disk.
class MemoryPrefsStore final : public PrefsStore {
public:
    std::optional<PrefValue> find(std::string_view key) const override;
    void set(std::string_view key, PrefValue value) override;
    void deleteKey(std::string_view key) override;
    void deleteAll() override;
    std::vector<PrefEntry> entries() const override;

private:
    std::vector<PrefEntry> entries_;  // kept sorted by key
};

}  // namespace rf
