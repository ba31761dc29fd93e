// PointerPlaces: every pointer of a batch is found at its place, and nothing else is found.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <vector>

#include "core/pointer_places.hpp"

using rf::PointerPlaces;

namespace {

// Stands in for a scene object: the pointers of a batch are a few hundred bytes apart.
struct Blob {
    std::array<char, 384> bytes{};
};

TEST(PointerPlaces, FindsEachMemberAtItsPlaceAndNothingElse) {
    std::vector<Blob> blobs(20000);
    for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(7), std::size_t(5000)}) {
        // Every third blob, so members and non-members are interleaved in memory.
        std::vector<const void*> batch;
        for (std::size_t i = 0; batch.size() < n; i += 3) batch.push_back(&blobs[i]);
        const PointerPlaces places(batch);
        ASSERT_EQ(places.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(places.placeOf(batch[i]), i) << "member " << i << " of " << n;
        for (std::size_t i = 1; i < 3 * n + 3 && i < blobs.size(); i += 3)
            EXPECT_EQ(places.placeOf(&blobs[i]), n) << "non-member blob " << i << " of a batch of " << n;
        EXPECT_EQ(places.placeOf(nullptr), n);
    }
}

TEST(PointerPlaces, ARepeatedPointerKeepsItsFirstPlaceAndNullIsNeverAMember) {
    int a = 0, b = 0, c = 0;
    const std::vector<const void*> batch{&a, &b, nullptr, &a, &c, &b};
    const PointerPlaces places(batch);
    EXPECT_EQ(places.placeOf(&a), 0u);
    EXPECT_EQ(places.placeOf(&b), 1u);
    EXPECT_EQ(places.placeOf(&c), 4u);
    EXPECT_EQ(places.placeOf(nullptr), batch.size());
}

}  // namespace
