#pragma once
// The shipped menu content run as the program runs it (every type registered, every service
// installed, a preferences file of the test's own), with the test gameplay scene laid over it
// so that a mission start has a scene to load.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include "app/runtime.hpp"
#include "core/method_call.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/app/app.hpp"
#include "platform/audio/audio.hpp"
#include "platform/widgets/widgets.hpp"
#include "support/temp_dir.hpp"

namespace menu_test {

// The shipped content with the files of tests/fixtures/menus copied over it.
inline void copyContent(const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    const auto options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
    fs::copy(ROUTEFIRE_CONTENT_DIR, to, options);
    fs::copy(ROUTEFIRE_TEST_DIR "/fixtures/menus", to, options);
}

class MenuTest : public ::testing::Test {
protected:
    // Starts the run (after the test has put what it needs into the prefs file).
    rf::World& world() {
        if (!runtime_) start();
        return runtime_->world();
    }
    rf::PrefsStore& prefs() {
        if (!runtime_) start();
        return runtime_->prefs();
    }
    // Ends the run; the next world() starts a new one on the same prefs file, like a restart.
    void restart() {
        runtime_.reset();
        start();
    }

    // Loads a scene: it switches at the end of the first frame and begins in the second.
    void load(const std::string& scene) {
        ASSERT_TRUE(world().loadScene(scene)) << scene;
        frames(2);
    }
    void frame() { world().step(1.0f / 60); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Runs frames for `seconds` of real time.
    void run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) frame();
    }

    // Runs frames until no asynchronous scene load runs (its parse takes real time on a worker
    // thread); false when it is still running after many frames.
    bool awaitLoad() {
        for (int i = 0; i < 20000 && world().asyncLoadRunning(); ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        frames(2);
        return !world().asyncLoadRunning();
    }

    rf::SceneObject* find(const std::string& path) { return world().find(path); }
    bool active(const std::string& path) {
        rf::SceneObject* o = find(path);
        EXPECT_NE(o, nullptr) << path;
        return o != nullptr && o->activeInHierarchy();
    }
    std::string text(const std::string& path) {
        rf::SceneObject* o = find(path);
        rf::Text* t = o ? o->getComponent<rf::Text>() : nullptr;
        EXPECT_NE(t, nullptr) << path;
        return t ? t->text : "";
    }
    // Taps the button at `path` as a player would; false when it cannot be tapped.
    bool tap(const std::string& path) {
        rf::SceneObject* o = find(path);
        rf::Button* b = o ? o->getComponent<rf::Button>() : nullptr;
        if (b == nullptr || !o->activeInHierarchy()) {
            ADD_FAILURE() << "no tappable button at " << path;
            return false;
        }
        return b->click();
    }
    template <class T>
    T* component(const std::string& path) {
        rf::SceneObject* o = find(path);
        T* c = o ? o->getComponent<T>() : nullptr;
        EXPECT_NE(c, nullptr) << path;
        return c;
    }
    // Calls a bound method by name, as the console and buttons do.
    rf::Value call(rf::Component& c, const std::string& method, std::vector<rf::Value> args = {}) {
        std::string error;
        auto result = rf::callMethod(c, method, args, error);
        if (!result) ADD_FAILURE() << method << ": " << error;
        return result.value_or(rf::Value{});
    }
    // How many log lines contain `part`.
    int logCount(const std::string& part) {
        int n = 0;
        for (const std::string& l : world().log().lines())
            if (l.find(part) != std::string::npos) ++n;
        return n;
    }
    // The addresses handed to the browser so far.
    std::vector<std::string> opened() { return world().service<rf::App>()->openedAddresses(); }
    // Button clicks played so far.
    int clicks() {
        auto* device = dynamic_cast<rf::NullAudioDevice*>(&world().service<rf::Audio>()->device());
        int n = 0;
        if (device != nullptr)
            for (const rf::AudioEvent& e : device->history())
                if (e.kind == rf::AudioEventKind::PlayOneShot && e.clip == "ButtonClick") ++n;
        return n;
    }

    rf::test::TempDir dir;

private:
    void start() {
        if (!std::filesystem::exists(dir.file("content"))) copyContent(dir.file("content"));
        rf::app::RunOptions options;
        options.contentDir = dir.file("content");
        options.prefsPath = dir.file("prefs.sqlite3");
        runtime_ = std::make_unique<rf::app::Runtime>(options);
    }

    std::unique_ptr<rf::app::Runtime> runtime_;
};

}  // namespace menu_test
