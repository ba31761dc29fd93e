/*
 * Checks the validation of settings.json: which mistakes are reported, at which path and with what
 * message. Most tests load the shipped settings, change one thing and pass the result through
 * check, which collects the errors of a LoadContext. The broken-key cases rely on the shipped
 * settings being valid, since they expect exactly one error each. Further tests add a checker for
 * another section and run the same validation through the content library.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/content_library.hpp"
#include "core/reflection.hpp"
#include "platform/app/app.hpp"

namespace rf {
namespace {

// Parses with exceptions on and comments allowed. A missing file leaves the text empty, which
// makes parse throw instead of returning empty settings.
nlohmann::json shippedSettings() {
    std::ifstream in(std::string(ROUTEFIRE_CONTENT_DIR) + "/settings.json");
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return nlohmann::json::parse(text, nullptr, true, true);
}

// The name given to the context becomes the prefix of every error, as in "settings.json: /app:
// ...".
std::vector<std::string> check(const nlohmann::json& settings) {
    LoadContext ctx("settings.json");
    checkSettings(settings, ctx);
    return ctx.errors();
}

TEST(SettingsCheck, ShippedSettingsPass) {
    const auto errors = check(shippedSettings());
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(SettingsCheck, EachBrokenKeyIsReportedAtItsPath) {
    struct Case {
        const char* pointer;  // JSON pointer of the change
        nlohmann::json value; // null: remove the key
        const char* path;     // where the error is reported
        const char* message;
    };
    // The reported path can differ from the changed one: a removed key is reported at its parent,
    // since it no longer exists, and a bad array entry at its index, such as
    // /app/allowedAddresses/1.
    const std::vector<Case> cases = {
        {"/app/privacyPolicy", "http://routefire.example/p", "/app/privacyPolicy", "not an https address"},
        {"/app/moreGames", 5, "/app/moreGames", "expected an https address"},
        {"/app/storePage", "https://store.example/details", "/app/storePage", "\"id=\""},
        {"/app/packageId", "routefire", "/app/packageId", "package identifier"},
        {"/app/packageId", "com..game", "/app/packageId", "package identifier"},
        {"/app/allowedAddresses", nlohmann::json::array({"https://ok.example/", "javascript:x"}),
         "/app/allowedAddresses/1", "not an https address"},
        {"/app/allowedAddresses", "https://ok.example/", "/app/allowedAddresses", "expected an array"},
        {"/app/colour", "red", "/app/colour", "unknown member \"colour\""},
        {"/app/moreGames", nullptr, "/app", "app needs \"moreGames\""},
        {"/app", nullptr, "/", "settings need an \"app\" section"},
        {"/app", "x", "/app", "expected an object"},
        {"/audio/masterVolume", 1.5, "/audio/masterVolume", "from 0 to 1"},
        {"/audio/device", "alsa", "/audio/device", "\"sdl\" or \"null\""},
        {"/audio/reverb", true, "/audio/reverb", "unknown member \"reverb\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pointer) + " = " + c.value.dump());
        nlohmann::json s = shippedSettings();
        const nlohmann::json::json_pointer at(c.pointer);
        // Erasing goes through the parent object; for "/app" the parent is the whole document. The
        // other branch also creates keys that were absent, such as /app/colour.
        if (c.value.is_null()) s[at.parent_pointer()].erase(at.back());
        else s[at] = c.value;
        const auto errors = check(s);
        ASSERT_EQ(errors.size(), 1u) << errors.front();
        // The colon after the path matters: without it, an expected "/app" would also accept an
        // error at "/app/moreGames".
        EXPECT_EQ(errors[0].rfind(std::string("settings.json: ") + c.path + ": ", 0), 0u) << errors[0];
        EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
    }
}

TEST(SettingsCheck, OtherPackagesCheckTheirOwnSections) {
    // Nothing here removes the registration. The checker receives only its own section, and the
    // caller supplies the "/examplePackage" part of the path.
    registerSettingsSection("examplePackage", [](const nlohmann::json& ads, LoadContext& ctx) {
        // contains comes first because operator[] on a const json object requires the key to
        // exist.
        if (!ads.contains("fillRate") || !ads["fillRate"].is_number()) {
            // The scope adds "fillRate" to the path while it lives, so the error has to be raised
            // inside it.
            LoadContext::Scope s(ctx, "fillRate");
            ctx.error("expected a number");
        }
    });
    nlohmann::json s = shippedSettings();
    s["examplePackage"] = {{"fillRate", "high"}};
    s["widgets"] = {{"anything", true}};  // nobody checks it: accepted
    const auto errors = check(s);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "settings.json: /examplePackage/fillRate: expected a number");
}

TEST(SettingsCheck, ContentCheckRunsItOnSettingsJson) {
    ContentLibrary library(ROUTEFIRE_CONTENT_DIR, TypeRegistry::global(), nullptr);
    registerAppContentChecks(library);
    // Only errors from settings.json fail this test; those from other content are passed over.
    for (const std::string& e : library.checkAll())
        EXPECT_NE(e.rfind("settings.json:", 0), 0u) << e;
}

}  // namespace
}  // namespace rf
