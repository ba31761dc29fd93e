#pragma once
// InputMapping: which device inputs drive each engine axis and button, read from the "input"
// section of content/settings.json:
//
//   "input": {
//     "axes": {
//       "Horizontal": {"positive": ["D", "Right"], "negative": ["A", "Left"],
//                      "sources": ["LeftStickX"], "dead": 0.19, "sensitivity": 3,
//                      "gravity": 3, "snap": true},
//       "Mouse X": {"sources": ["MouseX", "RightStickX"], "scale": 0.1, "sourceScales": {"RightStickX": 3}}
//     },
//     "buttons": {"Fire": ["Mouse0", "GamepadRB", "RightTrigger"], "Jump": ["Space"]}
//   }
//
// Axis members (all optional): positive/negative key lists, analog "sources", "sensitivity"
// and "gravity" (units per second, > 0) for key smoothing, "dead" (0..1) and "scale" for
// analog sources ("sourceScales" gives a listed source a multiplier of its own, as a gamepad
// stick sharing the mouse's look axis needs), "snap" (an opposite key jumps to 0 first) and
// "invert". A button lists keys
// and analog sources; an analog source holds the button while it reads 0.5 or more.
// An axis or button may list nothing: its name is then fed by the touch layer only.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/field_codec.hpp"

namespace rf {

class Log;

// The device inputs of one axis.
struct AxisMapping {
    std::vector<std::string> positive;  // keys that push toward +1
    std::vector<std::string> negative;  // keys that push toward -1
    std::vector<std::string> sources;   // analog sources; the strongest one counts
    float sensitivity = 3.0f;           // key value speed toward its target, per second
    float gravity = 3.0f;               // key value speed back to 0 with no key held
    float dead = 0.001f;                // analog magnitudes below this read 0
    float scale = 1.0f;                 // analog multiplier
    std::map<std::string, float, std::less<>> sourceScales;  // per-source multipliers instead of scale
    bool snap = false;                  // an opposite key resets the key value to 0 first
    bool invert = false;                // flips keys and sources (not the touch layer)
};

// Every mapped axis and button by name.
// The multiplier of an analog source of `axis`: its own from sourceScales, else scale.
float sourceScaleOf(const AxisMapping& axis, const std::string& source);

struct InputMapping {
    std::map<std::string, AxisMapping, std::less<>> axes;
    std::map<std::string, std::vector<std::string>, std::less<>> buttons;  // keys and analog sources

    // Reads an "input" section; each error goes to ctx (with its JSON path) and skips only
    // the entry it is in.
    static InputMapping fromJson(const nlohmann::json& inputSection, LoadContext& ctx);
    // The "input" section of `contentDir`/settings.json; problems (no file, no section, bad
    // entries) are logged one line each and leave those entries out.
    static InputMapping fromSettings(const std::string& contentDir, Log& log);
};

// Validates an "input" section for content checks (errors only, nothing kept).
void checkInputSettings(const nlohmann::json& inputSection, LoadContext& ctx);

}  // namespace rf
