// Console commands of the window, for --script runs: click, key, mouse, touch, pad, screenshot,
// resize.
#include <ostream>

#include "app/console.hpp"
#include "app/window_session.hpp"
#include "core/world.hpp"

namespace rf::app {

// Registers the commands on the console. Each handler checks its arguments and then hands them to
// the session, so the window sees input arriving much as it would from a device. The handlers keep
// a reference to the session, which must therefore outlive any use of these commands.
void addWindowCommands(Console& console, PlaySession& session) {
    console.add({"click", "click X Y", "clicks the left mouse button at a screen point (pixels from the bottom-left), as a player would",
                 2, 2, false, [&session](CommandCall& call) {
                     session.pushClick(Vec2(call.floatArg(0, "x"), call.floatArg(1, "y")));
                 }});
    console.add({"key", "key NAME down|up", "presses or releases a keyboard key by its input name, as a player would", 2, 2,
                 false, [&session](CommandCall& call) {
                     const std::string& state = call.arg(1);
                     if (state != "down" && state != "up") call.fail("a key is \"down\" or \"up\", not \"" + state + "\"");
                     // The state is already known to be one of the two words, so comparing with
                     // "down" is enough to tell press from release. A false result from pushKey is
                     // reported as an unknown key name.
                     if (!session.pushKey(call.arg(0), state == "down")) call.fail("no keyboard key is named \"" + call.arg(0) + "\"");
                 }});
    console.add({"mouse", "mouse DX DY", "moves the mouse by DX, DY pixels (y up); a captured mouse turns the view", 2, 2, false,
                 [&session](CommandCall& call) { session.pushMouseMotion(call.floatArg(0, "dx"), call.floatArg(1, "dy")); }});
    console.add({"touch", "touch X Y down|move|up [FINGER]",
                 "a finger (1 by default) touching, moving on or leaving the screen at a point (pixels from the bottom-left)", 3,
                 4, false, [&session](CommandCall& call) {
                     const std::string& phase = call.arg(2);
                     // Down is the starting value, so the chain below only has to change it for
                     // "move" and "up", and the last branch catches any other word.
                     PlaySession::TouchPhase p = PlaySession::TouchPhase::Down;
                     if (phase == "move") p = PlaySession::TouchPhase::Move;
                     else if (phase == "up") p = PlaySession::TouchPhase::Up;
                     else if (phase != "down") call.fail("a touch is \"down\", \"move\" or \"up\", not \"" + phase + "\"");
                     // The finger is the optional fourth argument: "touch 100 200 down" uses
                     // finger 1, "touch 100 200 down 2" uses finger 2. Different numbers let a
                     // script hold several touches at once.
                     const int finger = call.args.size() > 3 ? call.intArg(3, "the finger") : 1;
                     if (finger < 0) call.fail("a finger is a number of 0 or more");
                     session.pushTouch(Vec2(call.floatArg(0, "x"), call.floatArg(1, "y")), p, finger);
                 }});
    console.add({"pad", "pad NAME VALUE",
                 "moves a game controller's stick or trigger (LeftStickX, RightTrigger, ...: -1 to 1, y up) or sets a button (GamepadA, ...: 1 down, 0 up)",
                 2, 2, false, [&session](CommandCall& call) {
                     // Sticks, triggers and buttons share this one call, with a button's state
                     // given as a number too.
                     if (!session.pushGamepad(call.arg(0), call.floatArg(1, "the value")))
                         call.fail("no game controller input is named \"" + call.arg(0) + "\"");
                 }});
    console.add({"screenshot", "screenshot FILE", "writes the window's current picture as a PNG", 1, 1, false,
                 [&session](CommandCall& call) {
                     if (!session.screenshot(call.arg(0))) call.fail("cannot write \"" + call.arg(0) + "\"");
                 }});
    console.add({"resize", "resize WIDTH HEIGHT", "resizes the window (the widgets lay out again)", 2, 2, false,
                 [&session](CommandCall& call) {
                     const int w = call.intArg(0, "the width"), h = call.intArg(1, "the height");
                     // The same lower bound as the --size option's; either side below 64 is
                     // refused, so 640 x 63 fails.
                     if (w < 64 || h < 64) call.fail("a window is at least 64 x 64 pixels");
                     session.resize(w, h);
                 }});
}

}  // namespace rf::app
