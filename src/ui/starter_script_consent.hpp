#pragma once
// StarterScriptConsent: the consent gate of the game's first scene. A player who has not yet
// accepted the privacy policy sees the panel (read the policy, or accept it); once accepted,
// stored under "PrivacyPolicy" = "Consented", every start goes straight on to "MainMenuUI".

#include "core/reflection.hpp"
#include "core/ref.hpp"

namespace rf {
class SceneObject;
}

class StarterScriptConsent : public rf::Component {
public:
    // The consent panel with its read and accept buttons; without it the menu loads at once.
    rf::Ref<rf::SceneObject> panel;
    // Shown while the menu scene loads (optional).
    rf::Ref<rf::SceneObject> LoadingText;

    // First start: stores "consentRequired" and shows the panel; later starts load the menu.
    void OnCreate() override;

    // Opens the privacy-policy page; the panel stays.
    void ReadBtnClicked();
    // Stores "Consented", then goes on to the menu.
    void AcceptBtnClicked();
    // Loads "MainMenuUI" at the end of this frame, shows LoadingText and hides the panel.
    void LoadingScene();

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<StarterScriptConsent>& t);
};
