#pragma once
// The console's command sets. installConsoleCommands() is the one place where every set is
// added; a package with console commands adds its add...Commands function there.

namespace rf::app {

class Console;

// Every command the program offers.
void installConsoleCommands(Console& console);

// load, frames, wait, scene, time, log, echo, help, quit.
void addSessionCommands(Console& console);
// call, get, set, find, active, setactive (Transform answers get and set too).
void addObjectCommands(Console& console);
// prefs get, prefs set, prefs delete, prefs dump.
void addPrefsCommands(Console& console);
// tap, text, slider (widgets), axis, button (virtual input), raycast (physics), navpath.
void addPlatformCommands(Console& console);
// ads (the simulated ad networks), mission-ads (the mission-status scheduler), analytics.
void addAdsCommands(Console& console);

}  // namespace rf::app
