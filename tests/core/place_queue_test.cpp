// PlaceQueue: whatever order entries arrive and leave in, the queue hands them out smallest
// place first, exactly as a plain ordered set of the same entries would.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/place_queue.hpp"

using rf::PlaceQueue;

namespace {

using Entry = std::pair<std::uint64_t, int>;

// Takes every entry out of `q`, checking each against the smallest of `model`.
void drainAndCompare(PlaceQueue<int>& q, std::multiset<Entry>& model, const std::string& what) {
    while (!model.empty()) {
        ASSERT_FALSE(q.empty()) << what;
        ASSERT_EQ(q.size(), model.size()) << what;
        EXPECT_EQ(q.top().first, model.begin()->first) << what;
        model.erase(model.find(q.top()));
        q.pop();
    }
    EXPECT_TRUE(q.empty()) << what;
    EXPECT_EQ(q.size(), 0u) << what;
}

TEST(PlaceQueue, HandsOutSmallestPlaceFirstWhateverTheArrivalOrder) {
    // Mostly in order with some late arrivals and repeats, as components going live do; and
    // the orders that hit only one side: strictly rising, falling, all equal.
    const std::vector<std::pair<std::string, std::function<std::uint64_t(int)>>> orders{
        {"rising", [](int i) { return std::uint64_t(i); }},
        {"falling", [](int i) { return std::uint64_t(5000 - i); }},
        {"all equal", [](int) { return std::uint64_t(7); }},
        {"rising with every tenth late", [](int i) { return std::uint64_t(i % 10 == 0 ? i / 2 : i); }},
        {"sawtooth", [](int i) { return std::uint64_t(i % 300); }},
    };
    for (const auto& [name, placeOf] : orders) {
        PlaceQueue<int> q;
        std::multiset<Entry> model;
        for (int i = 0; i < 5000; ++i) {
            q.push(placeOf(i), i);
            model.emplace(placeOf(i), i);
        }
        drainAndCompare(q, model, name);
    }
}

TEST(PlaceQueue, MatchesAnOrderedSetUnderInterleavedPushPopAndErase) {
    std::mt19937 rng(12345);
    PlaceQueue<int> q;
    std::multiset<Entry> model;
    std::uint64_t next = 0;
    for (int round = 0; round < 20000; ++round) {
        const int op = static_cast<int>(rng() % 10);
        if (op < 5) {
            // Usually the next place, sometimes one already handed out or skipped.
            const std::uint64_t place = rng() % 8 == 0 ? (next > 0 ? rng() % next : 0) : next++;
            const int item = static_cast<int>(rng() % 1000);
            q.push(place, item);
            model.emplace(place, item);
        } else if (op < 9) {
            if (model.empty()) continue;
            ASSERT_EQ(q.top().first, model.begin()->first) << "round " << round;
            model.erase(model.find(q.top()));
            q.pop();
        } else {
            const int cut = static_cast<int>(rng() % 1000);
            auto drop = [cut](const Entry& e) { return e.second % 97 == cut % 97; };
            q.eraseIf(drop);
            std::erase_if(model, drop);
        }
        ASSERT_EQ(q.size(), model.size()) << "round " << round;
    }
    drainAndCompare(q, model, "after the rounds");
}

TEST(PlaceQueue, AQueueThatNeverEmptiesStaysInOrderAcrossDroppingTakenEntries) {
    // Always one entry behind: the taken part of the run is dropped as it goes, and the order
    // stays right across those drops.
    PlaceQueue<int> q;
    q.push(0, 0);
    for (int i = 1; i < 100000; ++i) {
        q.push(std::uint64_t(i), i);
        ASSERT_EQ(q.top().second, i - 1);
        q.pop();
        ASSERT_EQ(q.size(), 1u);
    }
    EXPECT_EQ(q.top().second, 99999);
}

}  // namespace
