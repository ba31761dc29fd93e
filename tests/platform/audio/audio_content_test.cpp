/*
 * Checks that sound data written as JSON on disk reaches a playing source and its device. Each
 * test writes a temporary content directory and points a World at it, then either loads and steps
 * the scene or only parses it to collect errors. Types are registered before the scene is read,
 * and the device is installed before the scene loads so that a sound started on awake is recorded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "platform/audio/audio.hpp"

namespace rf {
namespace {

namespace fs = std::filesystem;

// A content directory written by the test: a manifest with two clips and one scene.
struct SoundContent {
    fs::path root;
    explicit SoundContent(const std::string& sceneText) {
        // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable buffer, and root
        // is set only after the call has filled in the real name.
        std::string tmpl = (fs::temp_directory_path() / "routefire-audio-XXXXXX").string();
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root = tmpl;
        fs::create_directories(root / "scenes");
        std::ofstream(root / "assets.json") << R"({"clips": {"Theme": {"length": 1.0}, "Click": {"length": 0.25}}})";
        std::ofstream(root / "scenes" / "Sound.scene.json") << sceneText;
    }
    ~SoundContent() {
        // The error_code overload reports a failed removal without throwing, since an exception
        // leaving a destructor would end the test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

// Keeps whole events, assets included, as a device that loads sound would receive them.
struct KeepingDevice : AudioDevice {
    std::vector<AudioEvent> events;
    void submit(const AudioEvent& e) override { events.push_back(e); }
};

TEST(AudioContent, SceneSourcePlaysOnAwakeWithItsFields) {
    registerAudioTypes(TypeRegistry::global());
    SoundContent content(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "fields": {"clip": "Theme", "volume": 0.3, "loop": true, "playOnAwake": true}}]}]})");
    World world(WorldOptions{.contentDir = content.root.string()});
    auto dev = std::make_unique<KeepingDevice>();
    // Taken before the move, because dev is null once installAudio has received it.
    KeepingDevice* device = dev.get();
    installAudio(world, std::move(dev));
    ASSERT_TRUE(world.loadScene("Sound"));
    world.step(0.25f);

    ASSERT_EQ(device->events.size(), 1u);
    const AudioEvent& e = device->events[0];
    EXPECT_EQ(e.kind, AudioEventKind::Play);
    EXPECT_EQ(e.source, "/Music");
    EXPECT_EQ(e.clip, "Theme");
    EXPECT_FLOAT_EQ(e.volume, 0.3f);
    EXPECT_TRUE(e.loop);
    ASSERT_NE(e.asset, nullptr) << "devices receive the clip's asset to load";
    EXPECT_DOUBLE_EQ(e.asset->meta.at("length").get<double>(), 1.0);

    auto* music = world.find("/Music")->getComponent<AudioSource>();
    // Twelve steps of 0.25 s make 3 s, three times the clip's length, so only looping explains a
    // source that still plays.
    for (int i = 0; i < 12; ++i) world.step(0.25f);
    EXPECT_TRUE(music->isPlaying());
    std::vector<Value> none;
    // Stop is looked up by name and called through reflection with an empty argument list.
    const MethodInfo* stop = music->typeInfo()->findMethod("Stop");
    ASSERT_NE(stop, nullptr);
    stop->call(*music, none);
    EXPECT_FALSE(music->isPlaying());
}

TEST(AudioContent, UnknownClipNameIsALoadError) {
    registerAudioTypes(TypeRegistry::global());
    SoundContent content(R"({"objects": [{"name": "Music", "components": [{"type": "AudioSource",
        "fields": {"clip": "Missing"}}]}]})");
    World world(WorldOptions{.contentDir = content.root.string()});
    std::vector<std::string> errors;
    EXPECT_EQ(world.content().parseScene("Sound", errors), nullptr);
    // Fatal on purpose: errors[0] is read below and exists only if the parse reported something.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("/objects/0/components/0/fields/clip"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("unknown asset \"Missing\""), std::string::npos) << errors[0];
}

}  // namespace
}  // namespace rf
