// Fuzz target: content loading. Each input is written as a scene and as a prefab inside a copy
// of the shipped content (an input holding a line "=====" gives the scene before it and the
// prefab after it, so a scene can place the prefab); both are parsed, and a scene that parses
// is instantiated, stepped and unloaded. Content errors are expected; crashes, leaks, hangs and UB are findings.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

#include "app/runtime.hpp"
#include "core/content_library.hpp"
#include "core/log.hpp"
#include "core/prefs_store.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"
#include "fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rf;
    static const bool registered = [] {
        app::registerAppTypes(TypeRegistry::global());
        return true;
    }();
    (void)registered;
    const auto& content = fuzz::contentCopy();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string_view sceneText = text, prefabText = text;
    if (const auto cut = text.find("\n=====\n"); cut != std::string_view::npos) {
        sceneText = text.substr(0, cut);
        prefabText = text.substr(cut + 7);
    }
    fuzz::writeFile(content / "scenes" / "FuzzInput.scene.json", sceneText);
    fuzz::writeFile(content / "resources" / "FuzzInput.prefab.json", prefabText);

    Log log;
    MemoryPrefsStore prefs;
    WorldOptions options;
    options.contentDir = content.string();
    options.log = &log;
    options.prefs = &prefs;
    World world(options);
    app::installServices(world, app::RunOptions{});

    std::vector<std::string> errors;
    (void)world.content().prefab("FuzzInput", errors);
    auto scene = world.content().parseScene("FuzzInput", errors);
    if (scene) {
        world.switchToScene(*scene);
        for (int i = 0; i < 3; ++i) world.step(1.0f / 60.0f);
    }
    if (fuzz::verbose()) {
        std::fprintf(stderr, "scene %s\n", scene ? "loaded" : "refused");
        for (const auto& e : errors) std::fprintf(stderr, "  %.300s\n", e.c_str());
    }
    return 0;
}
