// Commands that act through the platform services: widgets (tap, text, slider), virtual input
// (axis, button), physics queries (raycast) and navigation paths (navpath).

#include <charconv>
#include <ostream>

#include "app/console.hpp"
#include "app/console_commands.hpp"
#include "core/object.hpp"
#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/input/input.hpp"
#include "platform/navigation/navigation.hpp"
#include "platform/physics/physics.hpp"
#include "platform/widgets/ui_commands.hpp"

namespace rf::app {

namespace {

// Drives widgets, virtual input, physics and navigation from a script, with every handler working
// on the World in its CommandCall. The widget handlers hand over to the ui functions and turn a
// result that is not ok into a failed command with that result's message. The others fetch their
// service on each call and fail when the run has none. Queries that find nothing print "none" and
// succeed, so a script can tell an empty answer from a failure.
void tap(CommandCall& call) {
    const UiCommandResult r = uiTapButton(call.world, call.arg(0));
    if (!r.ok) call.fail(r.message);
}

void text(CommandCall& call) {
    const UiCommandResult r = uiReadText(call.world, call.arg(0));
    if (!r.ok) call.fail(r.message);
    call.out << r.text << '\n';
}

// The value is parsed before uiMoveSlider runs, so a bad number fails without moving the slider.
void slider(CommandCall& call) {
    const UiCommandResult r = uiMoveSlider(call.world, call.arg(0), call.floatArg(1, "the slider value"));
    if (!r.ok) call.fail(r.message);
}

Input& input(CommandCall& call) {
    Input* in = call.world.service<Input>();
    if (in == nullptr) call.fail("no input service in this run");
    return *in;
}

void axis(CommandCall& call) { input(call).setVirtualAxis(call.arg(0), call.floatArg(1, "the axis value")); }

void button(CommandCall& call) {
    const std::string& state = call.arg(1);
    // Without this check any word other than "down" would count as a release.
    if (state != "down" && state != "up") call.fail("a button is \"down\" or \"up\", not \"" + state + "\"");
    input(call).setVirtualButton(call.arg(0), state == "down");
}

// raycast X Y Z DX DY DZ [MASK]: the first hit's object path and distance, or "none".
void raycast(CommandCall& call) {
    PhysicsWorld* physics = call.world.service<PhysicsWorld>();
    if (physics == nullptr) call.fail("no physics service in this run");
    const Vec3 origin(call.floatArg(0, "x"), call.floatArg(1, "y"), call.floatArg(2, "z"));
    const Vec3 direction(call.floatArg(3, "dx"), call.floatArg(4, "dy"), call.floatArg(5, "dz"));
    // Leaving out MASK tests all layers.
    LayerMask mask = kAllLayers;
    if (call.args.size() > 6) {
        const std::string& text = call.arg(6);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), mask);
        // The whole argument must be used up: "12a" parses as 12 but stops at the "a", so it is
        // refused. A sign, a leading space or a number too large for the type is refused as well.
        if (ec != std::errc() || end != text.data() + text.size())
            call.fail("the layer mask must be a number from 0 to 4294967295, not \"" + text + "\"");
    }
    // The squared length is compared, so components tiny enough for their squares to round to zero
    // are refused too. The direction is passed on without being normalised.
    if (glm::dot(direction, direction) == 0.0f) call.fail("the direction must not be zero");
    // Must come before the raycast, so that the query sees objects moved since the last sync, for
    // example by an earlier `set` on a Transform.
    physics->syncTransforms();
    const auto hit = physics->raycast(origin, direction, PhysicsWorld::kInfinity, mask);
    // A hit that has no object counts as no hit, since there would be no path to print.
    if (!hit || !hit->object) {
        call.out << "none\n";
        return;
    }
    call.out << hit->object->path() << ' ' << formatFloat(hit->distance) << '\n';
}

// navpath X Y Z X Y Z: the path's corner count and length, or "none" when there is no path.
void navpath(CommandCall& call) {
    Navigation* nav = call.world.service<Navigation>();
    if (nav == nullptr) call.fail("no navigation service in this run");
    const Vec3 from(call.floatArg(0, "x"), call.floatArg(1, "y"), call.floatArg(2, "z"));
    const Vec3 to(call.floatArg(3, "x"), call.floatArg(4, "y"), call.floatArg(5, "z"));
    const NavPath path = nav->findPath(from, to);
    // Any status other than Invalid prints its figures as long as there is a corner; the output
    // does not name the status.
    if (path.status == NavPathStatus::Invalid || path.cornerCount() == 0) {
        call.out << "none\n";
        return;
    }
    call.out << path.cornerCount() << ' ' << formatFloat(path.length()) << '\n';
}

}  // namespace

// raycast reads six numbers without checking the count, and navpath does the same; the minimum of
// 6 in their entries is what allows it.
void addPlatformCommands(Console& console) {
    console.add({"tap", "tap PATH", "taps the Button at PATH as a player would", 1, 1, false, tap});
    console.add({"text", "text PATH", "prints the string of the Text at PATH", 1, 1, false, text});
    console.add({"slider", "slider PATH VALUE", "moves the Slider at PATH as a player would", 2, 2, false, slider});
    console.add({"axis", "axis NAME VALUE", "sets a virtual input axis", 2, 2, false, axis});
    console.add({"button", "button NAME down|up", "presses or releases a virtual input button", 2, 2, false, button});
    console.add({"raycast", "raycast X Y Z DX DY DZ [MASK]", "prints the first hit's path and distance, or none", 6,
                 7, false, raycast});
    console.add({"navpath", "navpath X Y Z X Y Z", "prints the path's corner count and length, or none", 6, 6, false,
                 navpath});
}

}  // namespace rf::app
