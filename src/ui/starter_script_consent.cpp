/*
 * Decides at creation whether to show the consent panel or go on to the menu. Both the stored
 * consent and the accept button end in LoadingScene.
 */
#include "ui/starter_script_consent.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "ui/page_address.hpp"

namespace {
constexpr const char* kKey = "PrivacyPolicy";
constexpr const char* kConsented = "Consented";
}  // namespace

void StarterScriptConsent::OnCreate() {
    rf::PrefsStore& prefs = world().prefs();
    if (!prefs.hasKey(kKey)) prefs.setString(kKey, "consentRequired");
    // Only the exact accepted value passes; any other stored text shows the panel again. The panel
    // test comes first and also protects the call below.
    if (!panel || prefs.getString(kKey) == kConsented) {
        LoadingScene();
        return;
    }
    panel->setActive(true);
}

void StarterScriptConsent::ReadBtnClicked() { openPage(world(), Page::PrivacyPolicy); }

void StarterScriptConsent::AcceptBtnClicked() {
    // Stored before the scene change, so the next start finds the consent.
    world().prefs().setString(kKey, kConsented);
    LoadingScene();
}

void StarterScriptConsent::LoadingScene() {
    world().loadScene("MainMenuUI");
    if (rf::SceneObject* t = LoadingText.get()) t->setActive(true);
    if (rf::SceneObject* p = panel.get()) p->setActive(false);
}

void StarterScriptConsent::describe(rf::TypeBuilder<StarterScriptConsent>& t) {
    t.field("panel", &StarterScriptConsent::panel);
    t.field("LoadingText", &StarterScriptConsent::LoadingText);
    t.method("ReadBtnClicked", &StarterScriptConsent::ReadBtnClicked);
    t.method("AcceptBtnClicked", &StarterScriptConsent::AcceptBtnClicked);
    t.method("LoadingScene", &StarterScriptConsent::LoadingScene);
}
