// What a frame draws, gathered without any graphics library: items, the view, the light, and
// the effects (tracers, bursts, the muzzle flash) on game time.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/render/render.hpp"
#include "platform/widgets/widgets.hpp"

namespace {

using namespace rf;

// MuzzleFlash calls its Hide by name: the types must be known.
[[maybe_unused]] const bool registered = [] {
    // This runs during static initialisation, before the first test, and the bool exists only to
    // make it run.
    registerWidgetsTypes(TypeRegistry::global());
    registerRenderTypes(TypeRegistry::global());
    return true;
}();

// Each test gets a new world with one camera at the origin, looking along +Z. Tests place items,
// step the world and then gather a frame, which reads the state as it is without advancing time.
class RenderFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneObject* cam = world.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->addComponent<Camera>()->fieldOfView = 60;
        camera = cam;
    }
    // The alpha of the colour decides the list an item goes to: the default of 1 makes it opaque,
    // while 0.5 makes it transparent.
    MeshRenderer* item(const std::string& name, Vec3 at, Vec4 color = Vec4(1.0f)) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* r = o->addComponent<MeshRenderer>();
        r->color = color;
        return r;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.step(1.0f / 60.0f);
    }
    RenderFrame gather() {
        RenderFrame f;
        gatherFrame(world, 1280, 720, f);
        return f;
    }

    World world;
    SceneObject* camera = nullptr;
};

TEST_F(RenderFrameTest, OpaqueAndTransparentItemsAreKeptApartAndHiddenOnesLeftOut) {
    item("Solid", {0, 0, 5});
    // The near pane is created before the far one, so creation order alone would give the wrong
    // drawing order. Blending needs the farthest drawn first.
    item("NearGlass", {0, 0, 3}, {1, 1, 1, 0.5f});
    item("FarGlass", {0, 0, 20}, {1, 1, 1, 0.5f});
    item("Off", {0, 0, 6})->setEnabled(false);
    item("Inactive", {0, 0, 7})->object().setActive(false);
    step();
    const RenderFrame f = gather();
    ASSERT_EQ(f.opaque.size(), 1u);
    ASSERT_EQ(f.transparent.size(), 2u);
    // Column 3 of the model matrix holds the translation, so its z is the item's world position.
    EXPECT_FLOAT_EQ(f.transparent[0].model[3].z, 20.0f) << "farthest first";
    EXPECT_FLOAT_EQ(f.transparent[1].model[3].z, 3.0f);
    EXPECT_EQ(*f.opaque[0].mesh, "box");
}

TEST_F(RenderFrameTest, TheCameraLooksAlongItsForwardAxis) {
    camera->transform().setPosition({1, 2, 3});
    camera->transform().setEulerAngles({0, 90, 0});  // facing +X
    step();
    const RenderFrame f = gather();
    ASSERT_TRUE(f.hasView);
    // The point lies 10 units along +X from the camera. In a perspective projection clip w is the
    // depth along the view, hence positive here and negative for the point 10 units behind.
    const Vec4 ahead = f.projection * f.view * Vec4(11, 2, 3, 1);
    EXPECT_NEAR(ahead.x / ahead.w, 0.0f, 1e-4f) << "a point straight ahead is at the centre";
    EXPECT_NEAR(ahead.y / ahead.w, 0.0f, 1e-4f);
    EXPECT_GT(ahead.w, 0.0f) << "and in front";
    const Vec4 behind = f.projection * f.view * Vec4(-9, 2, 3, 1);
    EXPECT_LT(behind.w, 0.0f);
    // Right of the view is screen right.
    const Vec4 right = f.projection * f.view * Vec4(11, 2, 2, 1);
    EXPECT_GT(right.x / right.w, 0.0f);
}

TEST_F(RenderFrameTest, WithoutACameraOnlyTheSkyShows) {
    camera->setActive(false);
    step();
    EXPECT_FALSE(gather().hasView);
}

TEST_F(RenderFrameTest, TheFirstActiveLightGivesSunAmbientAndFog) {
    // Gathered before any light exists, these are the values a frame falls back to.
    const FrameLight defaults = gather().light;
    SceneObject* sun = world.createObject("Sun");
    sun->transform().setEulerAngles({90, 0, 0});  // straight down
    auto* light = sun->addComponent<DirectionalLight>();
    light->color = {1, 0.5f, 0.25f};
    light->intensity = 2;
    light->ambient = {0.1f, 0.2f, 0.3f};
    light->fogColor = {0.3f, 0.3f, 0.4f};
    light->fogStart = 5;
    light->fogEnd = 50;
    step();
    FrameLight l = gather().light;
    EXPECT_NEAR(l.direction.y, -1.0f, 1e-5f);
    EXPECT_EQ(l.color, Vec3(2, 1, 0.5f)) << "colour times intensity";
    EXPECT_EQ(l.ambient, Vec3(0.1f, 0.2f, 0.3f));
    EXPECT_EQ(l.fogColor, Vec3(0.3f, 0.3f, 0.4f));
    EXPECT_EQ(l.fogStart, 5.0f);
    EXPECT_EQ(l.fogEnd, 50.0f);
    light->setEnabled(false);
    // No step runs after disabling the light, so gathering has to check the enabled state itself.
    l = gather().light;
    EXPECT_EQ(l.color, defaults.color) << "a disabled light is no light";
}

TEST_F(RenderFrameTest, EffectsNeedTheRendererAndLiveOnGameTime) {
    showTracer(world, {0, 0, 1}, {0, 0, 9});
    showBurst(world, {0, 0, 5}, 2.0f, {1, 0.5f, 0, 1}, 0.5f);
    step();
    EXPECT_TRUE(gather().transparent.empty()) << "headless: nothing is kept";
    EXPECT_EQ(world.service<RenderEffects>(), nullptr);

    installRenderEffects(world);
    showTracer(world, {0, 0, 1}, {0, 0, 9});
    showBurst(world, {0, 0, 5}, 2.0f, {1, 0.5f, 0, 1}, 0.5f);
    // A NaN end point would spoil the tracer's matrix. With this one dropped, the frame holds just
    // the one tracer and the one burst.
    showTracer(world, {0, 0, 1}, {NAN, 0, 9});  // dropped
    RenderFrame f = gather();
    ASSERT_EQ(f.transparent.size(), 2u);
    world.setTimeScale(0.0f);
    // Sixty frames are 1 s of real time, longer than the burst's 0.5 s, so effects timed by the
    // real clock would be gone.
    step(60);
    EXPECT_EQ(gather().transparent.size(), 2u) << "frozen with time";
    world.setTimeScale(1.0f);
    step(6);  // 0.1 s: past the tracer's life, not the burst's
    f = gather();
    ASSERT_EQ(f.transparent.size(), 1u);
    EXPECT_EQ(*f.transparent[0].mesh, "sphere");
    EXPECT_LT(f.transparent[0].color.a, 1.0f) << "the burst fades";
    // Together with the six frames before, this makes 0.6 s of game time, past the burst's 0.5 s.
    step(30);
    EXPECT_TRUE(gather().transparent.empty());
}

TEST_F(RenderFrameTest, AMuzzleFlashShowsForItsDuration) {
    MeshRenderer* r = item("Flash", {0, 0, 1});
    auto* flash = r->object().addComponent<MuzzleFlash>();
    flash->duration = 0.1f;
    // The flash hides itself in this first step, so it must run before Flash() is called.
    step();
    EXPECT_FALSE(flash->showing()) << "starts hidden";
    EXPECT_TRUE(gather().opaque.empty());
    flash->Flash();
    EXPECT_TRUE(flash->showing());
    EXPECT_EQ(gather().opaque.size(), 1u);
    // Three frames are 0.05 s, half the duration. The four after them bring the total to 7 / 60,
    // about 0.117 s.
    step(3);
    EXPECT_TRUE(flash->showing());
    step(4);  // past 0.1 s
    EXPECT_FALSE(flash->showing());
    EXPECT_TRUE(gather().opaque.empty());
}

}  // namespace
