/*
 * Builds a small playable level set for tests of Level_Manager and hands them pointers to its
 * parts. build() creates the catalogue, player, HUD and level objects first, because the director
 * is made last from the records that buildLevel() collected. Objects are found again by path, so
 * the lookup helpers and buildLevel() must agree on names such as "/LevelsRoot/Level0/Wave1". A
 * test calls build(), lets a frame pass for the director to set up, and then usually goes on
 * through tap() and further frames.
 */
#pragma once
// A gameplay scene built in code: mission catalogue, player with input bridge, HUD with the
// tap overlay and tutorial, levels of wave groups of placeholder soldiers, the mission
// controller and the director. Fields are set before each component's OnCreate, as content does.

#include <functional>
#include <string>
#include <vector>

#include "core/object.hpp"
#include "enemy/enemy_controller.hpp"
#include "enemy/enemy_health.hpp"
#include "mission/in_game_controller.hpp"
#include "mission/input_control.hpp"
#include "mission/level_manager.hpp"
#include "mission/mission_manager.hpp"
#include "mission_fixture.hpp"
#include "platform/waypoints/waypoints.hpp"
#include "platform/widgets/text.hpp"
#include "ui/in_game_tutorial.hpp"
#include "ui/in_game_ui_controller.hpp"

namespace mission_test {

// Holds the scene of one test. Call build() once per test: records grows with each level built and
// is read from index 0, so a second call would pick up the first call's levels again.
class DirectorTest : public MissionTest {
protected:
    using Level = Level_Manager::Level;

    // Builds the scene: one level per entry of `levels` (the enemies of each wave group),
    // level `selected` chosen in the catalogue; `tweak` adjusts each level record and the
    // director before creation. The director sets up at the next frame.
    Level_Manager* build(const std::vector<std::vector<int>>& levels, int selected,
                         const std::function<void(int, Level&)>& tweak = {}) {
        // The catalogue gets one mission whose per-level lists are as long as levels, so a level
        // index is valid in each of them. SelectedLevel is assigned after make() has returned, so
        // the requested level stands whatever creation put there.
        make<MissionManager>("MissionManager", [&](MissionManager& m) {
            MissionManager::Mission mission;
            mission.MissionName = "M";
            for (std::size_t i = 0; i < levels.size(); ++i) {
                mission.MSG.push_back("objective " + std::to_string(i));
                mission.reward.push_back(100);
                mission.Xp.push_back(10);
                mission.ObjectiveTimeOrKill.push_back(5);
            }
            m.TotalMissions = {mission};
        })->SelectedLevel = selected;

        player = world().createObject("Player");
        input = player->addComponent<InputControl>();
        buildHud();
        rf::SceneObject* levelsRoot = world().createObject("LevelsRoot");
        // Has to run before the director is made, since it fills the records read below.
        for (std::size_t i = 0; i < levels.size(); ++i) buildLevel(levelsRoot, static_cast<int>(i), levels[i]);
        enemyLeft = world().createObject("EnemyLeft")->addComponent<rf::Text>();
        arrow = world().createObject("MoveArrow");
        controller = make<InGameController>("GameManager", [](InGameController&) {});
        director = make<Level_Manager>("LevelManager", [&](Level_Manager& d) {
            d.PlayerObject = player;
            d.EnemyLeftText = enemyLeft;
            d.MoveArrowButton = arrow;
            for (std::size_t i = 0; i < levels.size(); ++i) {
                // The director receives a copy of the record, and tweak changes that copy. Later
                // edits to records do not reach the director, so a test that wants to alter a
                // running level goes through director->TotalLevels.
                d.TotalLevels.push_back(records[i]);
                if (tweak) tweak(static_cast<int>(i), d.TotalLevels.back());
            }
        });
        return director;
    }
    // The wave group `wave` of level `level`.
    rf::SceneObject* group(int level, int wave) {
        // Both indices count from 0 and follow the names given in buildLevel().
        return world().find("/LevelsRoot/Level" + std::to_string(level) + "/Wave" + std::to_string(wave));
    }
    // The soldiers' controllers of a wave group.
    std::vector<Enemy_Controller*> soldiers(int level, int wave) {
        return group(level, wave)->getComponentsInChildren<Enemy_Controller>(true);
    }
    // True when every soldier of the wave group is alerted; false when none is.
    bool alerted(int level, int wave) {
        // Counts the alerted soldiers and compares with the group size. With 2 of 3 alerted the
        // expectation fails and the result is false; an empty group passes the expectation but
        // also returns false, so a true result means at least one soldier is alerted.
        int n = 0;
        auto all = soldiers(level, wave);
        for (auto* s : all) n += s->isAlerted();
        EXPECT_TRUE(n == 0 || n == static_cast<int>(all.size())) << "a wave is alerted as a whole";
        return !all.empty() && n == static_cast<int>(all.size());
    }
    // Index 0 or 1, the two route points each level is built with.
    rf::SceneObject* route(int level, int index) {
        return world().find("/LevelsRoot/Level" + std::to_string(level) + "/Route/R" + std::to_string(index));
    }
    // Adds a path of two waypoints under level `level` and returns its container.
    rf::PathContainer* addPath(int level, const std::string& name, rf::Vec3 a, rf::Vec3 b) {
        // The level must have been built already, as the path is hung under its root. The
        // waypoints become child objects of the container in the order A, B.
        rf::SceneObject* root = world().find("/LevelsRoot/Level" + std::to_string(level));
        rf::SceneObject* p = world().createObject(name, root);
        auto* c = p->addComponent<rf::PathContainer>();
        world().createObject("A", p)->transform().setPosition(a);
        world().createObject("B", p)->transform().setPosition(b);
        return c;
    }
    // Calls the HUD's handler directly, so no input device is needed; build() must have run to set
    // hud.
    void tap() { hud->TAPTOPlay(); }

    rf::SceneObject* player = nullptr;
    InputControl* input = nullptr;
    InGameUIController* hud = nullptr;
    InGameTutorial* tutorial = nullptr;
    rf::Text* title = nullptr;
    rf::Text* msg = nullptr;
    rf::Text* enemyLeft = nullptr;
    rf::SceneObject* arrow = nullptr;
    InGameController* controller = nullptr;
    Level_Manager* director = nullptr;
    // One record per built level, in level order.
    std::vector<Level> records;

private:
    // The HUD and tutorial components sit on their own objects beside the overlay and the panel
    // root, not under them, so switching a panel off does not switch off the logic that controls
    // it. The overlay starts hidden, which lets a test see the director bring it up.
    void buildHud() {
        rf::SceneObject* canvas = world().createObject("Canvas");
        rf::SceneObject* overlay = world().createObject("TapToPlay", canvas);
        overlay->setActive(false);
        title = world().createObject("Title", overlay)->addComponent<rf::Text>();
        msg = world().createObject("Msg", overlay)->addComponent<rf::Text>();
        rf::SceneObject* crossHair = world().createObject("CrossHair", canvas);
        hud = make<InGameUIController>("Hud", [&](InGameUIController& h) {
            h.tapToPlay = overlay;
            h.Title = title;
            h.Msg = msg;
            h.Canvas_Ref = canvas;
            h.crossHairRefs = {crossHair};
        }, canvas);
        rf::SceneObject* panelRoot = world().createObject("Tutorial", canvas);
        rf::SceneObject* moveForward = world().createObject("MoveForward", panelRoot);
        tutorial = make<InGameTutorial>("TutorialLogic", [&](InGameTutorial& t) {
            t.PanelRoot = panelRoot;
            t.TutorialPanels = {moveForward};
        }, canvas);
    }
    // Creates the objects of one level and appends its record. Calls must come in index order,
    // because build() pairs record i with level i.
    void buildLevel(rf::SceneObject* levelsRoot, int index, const std::vector<int>& waves) {
        rf::SceneObject* root = world().createObject("Level" + std::to_string(index), levelsRoot);
        Level rec;
        rec.LevelName = "L" + std::to_string(index);
        rec.CurrentLevel = root;
        rf::SceneObject* start = world().createObject("Start", root);
        // The start differs per level and from the origin: level 2 starts at (20, 0, 3), turned by
        // 90. A player who was not moved, or was moved to another level's start, is therefore told
        // apart.
        start->transform().setPositionAndRotation(rf::Vec3(10.0f * index, 0, 3), rf::eulerToQuat({0, 90, 0}));
        rec.PlayerStartPos = start;
        rf::SceneObject* routeRoot = world().createObject("Route", root);
        for (int r = 0; r < 2; ++r) {
            rf::SceneObject* pos = world().createObject("R" + std::to_string(r), routeRoot);
            // R0 lies at z = 10 and R1 at z = 20, the same in each level.
            pos->transform().setPosition(rf::Vec3(0, 0, 10.0f * (r + 1)));
            rec.PlayerPos.emplace_back(pos);
        }
        // Numbering runs on across the waves of a level: waves {2, 1} give Soldier1 and Soldier2
        // in Wave0 and Soldier3 in Wave1. It starts again at 1 in the next level.
        int n = 0;
        for (std::size_t w = 0; w < waves.size(); ++w) {
            rf::SceneObject* g = world().createObject("Wave" + std::to_string(w), root);
            for (int k = 0; k < waves[w]; ++k) {
                rf::SceneObject* e = world().createObject("Soldier" + std::to_string(++n), g);
                e->addComponent<Enemy_Controller>();
                e->addComponent<Enemy_Health>();
            }
            // A wave of 0 soldiers still adds its empty group, so positions in Enemies keep
            // matching the wave numbers.
            rec.Enemies.emplace_back(g);
        }
        records.push_back(rec);
    }
};

}  // namespace mission_test
