#pragma once
// Shared by the input tests: a World with an Input built from a mapping written in JSON.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/world.hpp"
#include "platform/input/input.hpp"

namespace rf::test {

struct InputTest : ::testing::Test {
    std::unique_ptr<World> world;
    Input* input = nullptr;

    // A World whose Input maps what `mappingJson` (an "input" section) says.
    void makeWorld(const std::string& mappingJson) {
        world.reset();
        world = std::make_unique<World>();
        LoadContext ctx("test");
        InputMapping m = InputMapping::fromJson(nlohmann::json::parse(mappingJson), ctx);
        ASSERT_FALSE(ctx.failed()) << ctx.errors().front();
        input = &installInput(*world, std::move(m));
    }
    // One frame of `seconds` real time.
    void frame(float seconds = 0.1f) { world->step(seconds); }
};

}  // namespace rf::test
