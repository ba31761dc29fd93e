/*
 * Adds the command sets one after another; on a name clash the later set's command replaces the
 * earlier one.
 */
#include "app/console_commands.hpp"

#include "app/console.hpp"

namespace rf::app {

void installConsoleCommands(Console& console) {
    addSessionCommands(console);
    addObjectCommands(console);
    addPrefsCommands(console);
    addPlatformCommands(console);
    addAdsCommands(console);
}

}  // namespace rf::app
