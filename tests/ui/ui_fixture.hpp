#pragma once
// The shipped menu scene (wallet, catalogue, mediation) with a gameplay set-up built in code:
// a player with a look, a mission controller, a Canvas holding the HUD. Panels come from the
// shipped prefabs, so the tests also hold the content to what the code expects.

#include <gtest/gtest.h>

#include "economy/store_manager.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/mission_fixture.hpp"
#include "mission/mission_manager.hpp"
#include "monetisation/ultimate_plugin_manager.hpp"
#include "ui/base_ui.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace ui_test {

class HudTest : public mission_test::MissionTest {
protected:
    // Content dir of the World; the shipped content unless a test picks another first.
    std::string contentDir = ROUTEFIRE_CONTENT_DIR;

    rf::World& w() {
        if (!world_) {
            rf::WorldOptions options;
            options.contentDir = contentDir;
            options.prefs = &prefs;
            world_ = std::make_unique<rf::World>(options);
        }
        return *world_;
    }
    void step() { w().step(1.0f / 60); }
    void runFor(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 1.0f / 60) step();
    }
    int logged(const std::string& text) {
        int n = 0;
        for (const std::string& l : w().log().lines())
            if (l.find(text) != std::string::npos) ++n;
        return n;
    }
    template <class T, class F>
    T* build(const std::string& name, F&& setup, rf::SceneObject* parent = nullptr) {
        rf::SceneObject* o = w().createObject(name, parent);
        o->setActive(false);
        T* t = o->template addComponent<T>();
        setup(*t);
        o->setActive(true);
        return t;
    }

    // Menu singletons, then the gameplay objects; `withCanvas` false leaves the HUD on a
    // plain object with no Canvas_Ref.
    void setUpLevel(int levelNo = 0, bool withCanvas = true) {
        ASSERT_TRUE(w().loadScene("MainMenuUI"));
        step();
        wallet = StoreManager::Instance();
        missions = MissionManager::Instance();
        ads = UltimatePluginManager::Instance();
        ASSERT_TRUE(wallet && missions && ads);
        missions->SelectedLevel = levelNo;
        rf::SceneObject* player = w().createObject("Player");
        fpsPlayer = player->addComponent<rf::FpsPlayer>();
        look = player->addComponent<rf::FpsLook>();
        controller = build<InGameController>("GameManager", [&](InGameController& c) { c.levelNo = levelNo; });
        controller->levelNo = levelNo;
        canvas = w().createObject(withCanvas ? "Canvas" : "Loose");
        if (withCanvas) canvas->addComponent<rf::Canvas>();
        crossHair = w().createObject("CrossHair", canvas);
        tap = w().createObject("TapToPlay", canvas);
        tap->setActive(false);
        title = w().createObject("Title", tap)->addComponent<rf::Text>();
        msg = w().createObject("Msg", tap)->addComponent<rf::Text>();
        medikits = w().createObject("MediKits", canvas)->addComponent<rf::Text>();
        grenades = w().createObject("Grenades", canvas)->addComponent<rf::Text>();
        sens = w().createObject("Sens", canvas)->addComponent<rf::Slider>();
        sens->setRange(0.1f, 2.0f);
        offer = w().createObject("Offer", canvas);
        offerMain = w().createObject("Main", offer);
        offerNone = w().createObject("None", offer);
        offerDone = w().createObject("Done", offer);
        offer->setActive(false);
        hud = build<InGameUIController>("Hud", [&](InGameUIController& h) {
            if (withCanvas) h.Canvas_Ref = canvas;
            h.crossHairRefs = {crossHair};
            h.tapToPlay = tap;
            h.Title = title;
            h.Msg = msg;
            h.MediKitText = medikits;
            h.GrandeCount = grenades;
            h.sensBar = sens;
            h.GrenadeVideoPanel = offer;
            h.GreadeVideoMain = offerMain;
            h.GrenadeVideoNotAvaiblePanel = offerNone;
            h.GrenadeVideoSuccessfulPanle = offerDone;
        }, canvas);
        step();
    }
    // The panels the HUD spawned onto the canvas, newest last.
    std::vector<rf::SceneObject*> panels() {
        std::vector<rf::SceneObject*> out;
        for (const auto& c : canvas->children())
            if (c->getComponent<BaseUI>() != nullptr) out.push_back(c.get());
        return out;
    }
    BaseUI* screen() {
        auto p = panels();
        return p.empty() ? nullptr : p.back()->getComponent<BaseUI>();
    }
    float scale() { return w().time().timeScale; }
    // A child of the newest panel by a path below it.
    rf::SceneObject* part(const std::string& path) {
        auto p = panels();
        rf::Transform* t = p.empty() ? nullptr : p.back()->transform().find(path);
        return t ? &t->object() : nullptr;
    }

    StoreManager* wallet = nullptr;
    MissionManager* missions = nullptr;
    UltimatePluginManager* ads = nullptr;
    rf::FpsPlayer* fpsPlayer = nullptr;
    rf::FpsLook* look = nullptr;
    InGameController* controller = nullptr;
    rf::SceneObject* canvas = nullptr;
    rf::SceneObject* crossHair = nullptr;
    rf::SceneObject* tap = nullptr;
    rf::Text* title = nullptr;
    rf::Text* msg = nullptr;
    rf::Text* medikits = nullptr;
    rf::Text* grenades = nullptr;
    rf::Slider* sens = nullptr;
    rf::SceneObject *offer = nullptr, *offerMain = nullptr, *offerNone = nullptr, *offerDone = nullptr;
    InGameUIController* hud = nullptr;

private:
    std::unique_ptr<rf::World> world_;
};

}  // namespace ui_test
