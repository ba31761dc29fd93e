/*
 * Gives tests a scratch directory whose entries can be listed, reads and writes whole files as raw
 * bytes, and compares lists of stored entries. sameEntries walks two lists in step and passes each
 * pair of values to sameValue; when a pair differs, describe prints both sides in the failure
 * text. The helpers keep no state between calls.
 */
#pragma once
// Shared helpers for the storage tests: scratch directories, raw file access, value compares.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/prefs_store.hpp"
#include "support/temp_dir.hpp"

namespace rf::test {

// A scratch directory that can also list its entries.
class StorageDir : public TempDir {
public:
    // Names of the entries in the directory, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : std::filesystem::directory_iterator(path())) out.push_back(e.path().filename().string());
        // directory_iterator promises no order, so without the sort a compare with a literal list
        // could fail by chance.
        std::sort(out.begin(), out.end());
        return out;
    }
};

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, just like a file with no bytes; use
    // modeOf to tell the two apart.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Permission bits of `path`, or -1 when it does not exist.
inline int modeOf(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return -1;
    // The mask drops the file type bits and keeps setuid, setgid and sticky too, so a plain file
    // with mode 0600 gives exactly 0600.
    return static_cast<int>(st.st_mode & 07777);
}

// Equality that tells -0.0f from 0.0f, as the store must.
inline bool sameValue(const PrefValue& a, const PrefValue& b) {
    // The held type counts: int 1 and float 1.0f differ. This check also keeps the std::get on `b`
    // below from throwing.
    if (a.index() != b.index()) return false;
    if (auto* fa = std::get_if<float>(&a))
        return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

inline std::string describe(const PrefValue& v) {
    if (auto* i = std::get_if<int>(&v)) return "int " + std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buf[64];
        // %a prints the exact value in hex, so two floats one bit apart do not print alike in a
        // failure message.
        std::snprintf(buf, sizeof buf, "float %a", static_cast<double>(*f));
        return buf;
    }
    return "string \"" + std::get<std::string>(v) + "\"";
}

inline ::testing::AssertionResult sameEntries(const std::vector<PrefEntry>& got, const std::vector<PrefEntry>& want) {
    // With equal sizes known, want[i] stays in range in the loop below. Order matters as well: the
    // same entries in another order fail.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " entries, expected " << want.size();
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i].key != want[i].key)
            return ::testing::AssertionFailure() << "entry " << i << " is key '" << got[i].key << "', expected '"
                                                 << want[i].key << "'";
        if (!sameValue(got[i].value, want[i].value))
            return ::testing::AssertionFailure() << "key '" << got[i].key << "' holds " << describe(got[i].value)
                                                 << ", expected " << describe(want[i].value);
    }
    return ::testing::AssertionSuccess();
}

}  // namespace rf::test
