/*
 * Validates the settings' game section and reads the starting scene from it. Problems inside the
 * object are reported member by member, so one pass can list several.
 */
#include "app/game_settings.hpp"

#include "core/content_library.hpp"
#include "platform/app/settings.hpp"

namespace rf::app {

void checkGameSettings(const nlohmann::json& section, LoadContext& ctx) {
    if (!section.is_object()) return ctx.error(std::string("expected an object, got ") + jsonTypeName(section));
    for (auto it = section.begin(); it != section.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() != "firstScene") {
            ctx.error("unknown member \"" + it.key() + "\" (game has firstScene)");
            continue;
        }
        const nlohmann::json& v = it.value();
        // The type test must come first, because get<std::string> throws on any other JSON type.
        if (!v.is_string() || v.get<std::string>().empty() || !ContentLibrary::isSafeName(v.get<std::string>()))
            ctx.error("expected a scene name such as \"FpsRange\"");
    }
    // A misspelt key is thus reported twice: as unknown above and as missing here.
    if (!section.contains("firstScene")) ctx.error("game needs \"firstScene\"");
}

std::string firstSceneOf(const Settings& settings) { return settings.getString("game.firstScene"); }

}  // namespace rf::app
