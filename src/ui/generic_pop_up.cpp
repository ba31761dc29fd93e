/*
 * Fills in a spawned message box and later runs whatever its action button was told to do. A
 * caller gets the component from spawn, then passes texts and an action name to one of the
 * SetPopUp forms, which all end in fill. The action name rests in ButtonAction until the button
 * calls PopUpAction, which compares it with fixed strings. The branches that finish the pop-up's
 * work go through ClosePopUp, which destroys the whole object.
 */
#include "ui/generic_pop_up.hpp"

#include "core/object.hpp"
#include "core/world.hpp"
#include "economy/sound_controller.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "ui/main_ui_controller.hpp"
#include "ui/page_address.hpp"

namespace {
// An empty label reference is skipped, so a template may leave out any of the texts.
void setText(const rf::Ref<rf::Text>& label, const std::string& value) {
    if (rf::Text* t = label.get()) t->text = value;
}
}  // namespace

// Shared by both public forms, which differ in exitLabel alone. The exit label is written even
// when the button is hidden. A second call on the same pop-up gives a clean result, because the
// exit button's own position is read here but not changed.
void GenericPopUp::fill(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                        const std::string& Action, bool HasExitButton, const char* exitLabel) {
    setText(popUpTitleText, Title);
    setText(MsgText, Msg);
    setText(ButtonText, buttonText);
    setText(ExitButtonText, exitLabel);
    ButtonAction = Action;
    rf::SceneObject* exit = ExitButton.get();
    if (exit != nullptr) exit->setActive(HasExitButton);
    // A lone action button stands in the middle of the row; beside the exit button it takes
    // the exit button's place mirrored, so the pair stays centred either way.
    rf::Text* label = ButtonText.get();
    // The button itself has no reference of its own; it is taken to be the direct parent of its
    // label. Putting another object between the two in the template would make this move that
    // object instead.
    rf::SceneObject* action = label != nullptr ? label->object().parent() : nullptr;
    auto* actionRect = action != nullptr ? action->getComponent<rf::RectTransform>() : nullptr;
    auto* exitRect = exit != nullptr ? exit->getComponent<rf::RectTransform>() : nullptr;
    // With the exit button at x = -120 the action button goes to 120; without it, to 0. The action
    // != exit test keeps the exit button from being moved when the label sits directly under it.
    if (actionRect != nullptr && exitRect != nullptr && action != exit)
        actionRect->anchoredPosition.x = HasExitButton ? -exitRect->anchoredPosition.x : 0.0f;
}

void GenericPopUp::SetPopUp(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                            const std::string& Action, bool HasExitButton) {
    fill(Title, Msg, buttonText, Action, HasExitButton, "EXIT");
}

void GenericPopUp::SetPopUpWithExit(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                                    const std::string& Action, bool HasExitButton) {
    fill(Title, Msg, buttonText, Action, HasExitButton, "LATER");
}

// A pointer to SetPopUp has five parameters whatever its default argument, so the binding needs
// this four-parameter form.
void GenericPopUp::setPopUpBound(const std::string& Title, const std::string& Msg, const std::string& buttonText,
                                 const std::string& Action) {
    SetPopUp(Title, Msg, buttonText, Action, false);
}

void GenericPopUp::setPopUpWithExitBound(const std::string& Title, const std::string& Msg,
                                         const std::string& buttonText, const std::string& Action) {
    SetPopUpWithExit(Title, Msg, buttonText, Action, false);
}

// Action names match exactly, including case; an unknown name falls through and leaves the pop-up
// open.
void GenericPopUp::PopUpAction() {
    const std::string& a = ButtonAction;
    if (a == "OK") {
        ClosePopUp();
    } else if (a == "FreeCash") {
        if (MainUIController* menu = world().findObjectOfType<MainUIController>()) menu->ShowVideoIFAvailble();
        ClosePopUp();
    } else if (a == "WatchVideo") {
        UltimatePluginManager* ads = UltimatePluginManager::Instance();
        // A missing plugin manager counts as no video: the message text is replaced and the pop-up
        // stays.
        if (ads != nullptr && ads->isAnyRewardedVideoAvailable("FreeCash500")) {
            ClosePopUp();
        } else {
            setText(MsgText, "VIDEO IS NOT CURRENTLY AVAILABLE TRY LATER");
        }
    } else if (a == "RATEUS") {
        openPage(world(), Page::StorePage);
        ClosePopUp();
    } else if (a == "PrivacyPolicy") {
        openPage(world(), Page::PrivacyPolicy);
        ClosePopUp();
    }
}

void GenericPopUp::ClosePopUp() {
    clickSound();
    world().destroy(&object());
}

GenericPopUp* GenericPopUp::spawn(rf::World& world, const rf::SpawnTemplate& popUp, rf::SceneObject* parent) {
    if (popUp.empty()) {
        world.log().write("GenericPopUp: no pop-up template is set; the message is not shown");
        return nullptr;
    }
    rf::SceneObject* o = world.spawn(popUp, parent);
    GenericPopUp* p = o ? o->getComponent<GenericPopUp>() : nullptr;
    // An object without the component is removed again, since nobody would get a pointer through
    // which to fill or close it.
    if (o != nullptr && p == nullptr) {
        world.log().write("GenericPopUp: the template \"" + popUp.path() + "\" has no GenericPopUp");
        world.destroy(o);
    }
    return p;
}

void GenericPopUp::describe(rf::TypeBuilder<GenericPopUp>& t) {
    t.field("popUpTitleText", &GenericPopUp::popUpTitleText);
    t.field("MsgText", &GenericPopUp::MsgText);
    t.field("ButtonText", &GenericPopUp::ButtonText);
    t.field("ExitButtonText", &GenericPopUp::ExitButtonText);
    t.field("ButtonAction", &GenericPopUp::ButtonAction);
    t.field("ExitButton", &GenericPopUp::ExitButton);
    // Bound methods take at most four arguments: the bound forms show no exit button.
    t.method("SetPopUp", &GenericPopUp::setPopUpBound);
    t.method("SetPopUpWithExit", &GenericPopUp::setPopUpWithExitBound);
    t.method("PopUpAction", &GenericPopUp::PopUpAction);
    t.method("ClosePopUp", &GenericPopUp::ClosePopUp);
}
