/*
 * Walks the settings JSON section by section and reports problems through LoadContext, carrying on
 * past a bad member so that one run can show several. checkSettings picks a check by key: the two
 * built-in sections go to local functions, others to a callback from a shared map that
 * registerSettingsSection fills. Nothing is returned; the errors in the context are the whole
 * result. Scope objects live for one loop pass, which keeps the reported path in step with the
 * member being checked.
 */
#include "platform/app/settings_check.hpp"

#include <cctype>
#include <map>

#include "core/content_library.hpp"
#include "platform/app/address.hpp"

namespace rf {

namespace {

using SectionCheck = std::function<void(const nlohmann::json&, LoadContext&)>;

// A function-local static is built on first use, so a registration made from another file's static
// initialiser still finds a constructed map.
std::map<std::string, SectionCheck>& sectionChecks() {
    static std::map<std::string, SectionCheck> checks;
    return checks;
}

// Stops after a type error, since get<std::string>() throws on a value that is not a string.
// isHttpsAddress fills why with the reason, which completes the message.
void expectHttps(const nlohmann::json& v, LoadContext& ctx) {
    if (!v.is_string()) return ctx.error(std::string("expected an https address, got ") + jsonTypeName(v));
    std::string why;
    if (!isHttpsAddress(v.get<std::string>(), &why)) ctx.error("\"" + v.get<std::string>() + "\" is " + why);
}

void checkAppSection(const nlohmann::json& app, LoadContext& ctx) {
    if (!app.is_object()) return ctx.error(std::string("expected an object, got ") + jsonTypeName(app));
    for (auto it = app.begin(); it != app.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const std::string& k = it.key();
        const nlohmann::json& v = it.value();
        if (k == "privacyPolicy" || k == "moreGames") {
            expectHttps(v, ctx);
        } else if (k == "storePage") {
            expectHttps(v, ctx);
            // expectHttps has already reported a non-string; testing the type again avoids a throw
            // from get and a second error.
            if (v.is_string() && !v.get<std::string>().ends_with("id="))
                ctx.error("the details page ends with the query key \"id=\" the package identifier is appended to");
        } else if (k == "packageId") {
            if (!v.is_string() || !isPackageIdentifier(v.get<std::string>()))
                ctx.error("expected a package identifier such as \"com.example.game\"");
        } else if (k == "allowedAddresses") {
            if (!v.is_array()) {
                ctx.error(std::string("expected an array of https addresses, got ") + jsonTypeName(v));
                continue;
            }
            for (std::size_t i = 0; i < v.size(); ++i) {
                LoadContext::Scope e(ctx, i);
                expectHttps(v[i], ctx);
            }
        } else {
            ctx.error("unknown member \"" + k +
                      "\" (app has privacyPolicy, moreGames, storePage, packageId, allowedAddresses)");
        }
    }
    // Tests presence only, as wrong values were reported in the loop; allowedAddresses is left out
    // because it is optional.
    for (const char* required : {"privacyPolicy", "moreGames", "storePage", "packageId"})
        if (!app.contains(required)) ctx.error(std::string("app needs \"") + required + "\"");
}

void checkAudioSection(const nlohmann::json& audio, LoadContext& ctx) {
    if (!audio.is_object()) return ctx.error(std::string("expected an object, got ") + jsonTypeName(audio));
    for (auto it = audio.begin(); it != audio.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        const nlohmann::json& v = it.value();
        if (it.key() == "masterVolume") {
            // is_number comes first so that get<double>() is not reached for other types. Both
            // ends are allowed, and the integers 0 and 1 pass too.
            if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
                ctx.error("expected a number from 0 to 1");
        } else if (it.key() == "device") {
            if (!v.is_string() || (v.get<std::string>() != "sdl" && v.get<std::string>() != "null"))
                ctx.error("expected \"sdl\" or \"null\"");
        } else {
            ctx.error("unknown member \"" + it.key() + "\" (audio has masterVolume, device)");
        }
    }
}

}  // namespace

bool isPackageIdentifier(const std::string& id) {
    // Two or more dot-separated parts, each a letter followed by letters, digits or '_'.
    std::size_t parts = 0;
    std::size_t start = 0;
    while (true) {
        // For "com.example.game" the dots at 3 and 11 give "com", "example" and "game", so parts
        // ends at 3. "com." fails on the empty part after its dot, "game" on a count of 1.
        const std::size_t dot = id.find('.', start);
        const std::string part = id.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (part.empty() || !std::isalpha(static_cast<unsigned char>(part[0]))) return false;
        for (unsigned char c : part)
            if (!std::isalnum(c) && c != '_') return false;
        ++parts;
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return parts >= 2;
}

// A second registration under one name replaces the first. A check registered as "app" or "audio"
// is never called, as checkSettings tests those names before the map.
void registerSettingsSection(std::string section, SectionCheck check) {
    sectionChecks()[std::move(section)] = std::move(check);
}

void checkSettings(const nlohmann::json& settings, LoadContext& ctx) {
    if (!settings.is_object()) return ctx.error("settings are one JSON object of sections");
    if (!settings.contains("app")) ctx.error("settings need an \"app\" section");
    for (auto it = settings.begin(); it != settings.end(); ++it) {
        LoadContext::Scope s(ctx, it.key());
        if (it.key() == "app") {
            checkAppSection(it.value(), ctx);
        } else if (it.key() == "audio") {
            checkAudioSection(it.value(), ctx);
        } else if (auto c = sectionChecks().find(it.key()); c != sectionChecks().end()) {
            c->second(it.value(), ctx);
        }
    }
}

void registerAppContentChecks(ContentLibrary& library) { library.addChecker("settings.json", checkSettings); }

}  // namespace rf
