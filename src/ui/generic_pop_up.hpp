#pragma once
// GenericPopUp: every message box of the game: a title, a message, one action button and an
// optional exit button. A screen spawns it, fills it in with SetPopUp and names what the
// action button does:
//   "OK"            close
//   "FreeCash"      the menu's free-cash rewarded video (or its video-not-available panel), close
//   "WatchVideo"    a rewarded video for "FreeCash500"; closes only when one started, otherwise
//                   the message says no video is available and the pop-up stays for a retry
//   "RATEUS"        this game's store page, close
//   "PrivacyPolicy" the privacy-policy page, close
//   anything else   nothing (only the exit button, when shown, removes the pop-up)
// Closing plays the click and destroys the pop-up's object.

#include <string>

#include "core/reflection.hpp"
#include "core/ref.hpp"
#include "core/spawn_template.hpp"
#include "platform/widgets/widgets.hpp"

class GenericPopUp : public rf::Component {
public:
    rf::Ref<rf::Text> popUpTitleText;  // title
    rf::Ref<rf::Text> MsgText;         // message
    rf::Ref<rf::Text> ButtonText;      // label of the action button
    rf::Ref<rf::Text> ExitButtonText;  // label of the exit button
    std::string ButtonAction;          // what the action button does (set by SetPopUp or content)
    rf::Ref<rf::SceneObject> ExitButton;  // the exit button, shown or hidden by SetPopUp

    // Fills in the texts and the action; the exit button (labelled "EXIT") shows exactly when
    // HasExitButton. The action button then sits mirrored to the exit button, or alone in the
    // middle of the row.
    void SetPopUp(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                  const std::string& Action, bool HasExitButton = false);
    // The same with the exit button labelled "LATER".
    void SetPopUpWithExit(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                          const std::string& Action, bool HasExitButton = false);
    // The action button: performs ButtonAction (see above).
    void PopUpAction();
    // The exit button: click sound, then the pop-up goes away at the end of the frame.
    void ClosePopUp();

    // Spawns `popUp` under `parent` (keeping its layout) and returns its GenericPopUp; nullptr
    // with a log line when the template is unset or carries no GenericPopUp.
    static GenericPopUp* spawn(rf::World& world, const rf::SpawnTemplate& popUp, rf::SceneObject* parent);

    // Fields and bound methods for content and the console.
    static void describe(rf::TypeBuilder<GenericPopUp>& t);

private:
    void setPopUpBound(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                       const std::string& Action);
    void setPopUpWithExitBound(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                               const std::string& Action);
    void fill(const std::string& Title, const std::string& Msg, const std::string& buttonText,
              const std::string& Action, bool HasExitButton, const char* exitLabel);
};
