#pragma once
// BotMenus: the bot's hands on the menus. Each frame it looks at the screen that is showing
// and taps one of its real buttons, as a player would, toward a goal: accept the consent
// gate, follow the first-start tutorial, buy and equip a weapon, choose a mission and level
// on the briefing and start it, and leave a result screen (Next after a win, Home after a
// loss). The level itself is played by BotPlayer.
//
// Taps are spaced like a player's (a third of a second of real time apart, less with skill).
// When no button leads anywhere for a while, or the taps go round in circles, the bot reports
// itself stuck with the screen.

#include <string>

namespace rf {
class World;
}

class BotMenus {
public:
    struct Goal {
        std::string mission;     // mission name on the briefing
        int missionButton = 0;   // its button on the briefing (catalogue position)
        int level = 0;           // 0-based level to start
        std::string buyWeapon;   // a weapon to buy and equip first ("" for none)
    };

    BotMenus(rf::World& world, float skill);

    void setGoal(Goal goal);
    const Goal& goal() const { return goal_; }
    // The weapon of the goal is bought and equipped (or there was none to buy).
    bool shoppingDone() const { return shoppingDone_; }
    // The start button of the briefing was tapped for the goal's level.
    bool missionStarted() const { return started_; }

    // One look at the screen; taps at most one button. False when nothing could be done on
    // the screen for `stuckSeconds` of real time (what() then names the screen).
    bool tick(double stuckSeconds = 60.0);
    const std::string& what() const { return what_; }

private:
    bool active(const std::string& path) const;
    std::string text(const std::string& path) const;
    bool tap(const std::string& path);
    bool consent();
    bool mainMenu();
    bool shop();
    bool briefing();
    bool resultScreens();

    rf::World& world_;
    float skill_;
    Goal goal_;
    bool shoppingDone_ = true;
    bool started_ = false;
    double nextTap_ = 0.0;
    double lastProgress_ = 0.0;
    std::string what_;
    std::string lastTap_;
    int taps_ = 0;
};
