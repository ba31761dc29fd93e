// The events' pair table: what was inserted is found with its number, nothing else is, and
// clearing forgets everything, also across growth and many clears.

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "platform/physics/pair_table.hpp"

namespace rf::physics_detail {
namespace {

using Key = PairTable::Key;

TEST(PairTable, MatchesAMapThroughInsertsClearsAndGrowth) {
    // Rounds of different sizes (growth past several doublings, then small again), each
    // checked against a std::map holding the same inserts.
    PairTable table;
    std::mt19937_64 random(7);
    for (int round : {0, 3, 40, 600, 5, 2000, 1}) {
        table.clear();
        std::map<Key, std::uint32_t> expected;
        for (int i = 0; i < round; ++i) {
            // Few distinct serials, so the same pair comes again and keeps its first number.
            const Key k{random() % 64, random() % 64};
            const std::uint32_t value = static_cast<std::uint32_t>(i);
            const auto [it, fresh] = expected.try_emplace(k, value);
            EXPECT_EQ(table.insert(k, value), it->second) << "round " << round << " insert " << i;
            (void)fresh;
        }
        EXPECT_EQ(table.size(), expected.size()) << "round " << round;
        for (std::uint64_t a = 0; a < 64; ++a)
            for (std::uint64_t b = 0; b < 64; ++b) {
                const auto it = expected.find(Key{a, b});
                EXPECT_EQ(table.find(Key{a, b}), it == expected.end() ? PairTable::kNone : it->second)
                    << "round " << round << " pair " << a << "," << b;
            }
    }
}

TEST(PairTable, EveryClearForgetsTheLastStepsPairs) {
    PairTable table;
    EXPECT_EQ(table.find(Key{1, 2}), PairTable::kNone);  // never filled
    table.insert(Key{1, 2}, 5);
    // One clear per step, a pair inserted between: only the last one is there.
    for (int i = 0; i < 100000; ++i) {
        table.clear();
        EXPECT_EQ(table.size(), 0u);
        if (table.find(Key{1, 2}) != PairTable::kNone) FAIL() << "pair survived clear " << i;
        table.insert(Key{static_cast<std::uint64_t>(i), 3}, 9);
    }
    EXPECT_EQ(table.find(Key{99999, 3}), 9u);
    EXPECT_EQ(table.find(Key{99998, 3}), PairTable::kNone);
}

}  // namespace
}  // namespace rf::physics_detail
