#pragma once
// ScriptedInput: a timeline of input changes by frame, for headless runs and tests. Frame 0 is
// the first frame after the script was added to Input; each event is applied at the start of
// its frame, before the frame's snapshot. JSON form:
//
//   {"events": [
//     {"frame": 0,  "button": "Fire", "down": true},      // virtual button
//     {"frame": 2,  "button": "Fire", "down": false},
//     {"frame": 0,  "axis": "Horizontal", "value": 1},    // virtual axis
//     {"frame": 5,  "key": "W", "down": true},            // device key (input_names.hpp)
//     {"frame": 5,  "source": "LeftStickX", "value": -1}, // device analog source
//     {"frame": 6,  "pointer": [640, 360]}                // pointer position
//   ]}
//
// Events of one frame apply in file order. Loading is strict: any error (with its JSON path)
// refuses the whole script.

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/field_codec.hpp"
#include "platform/input/input_source.hpp"

namespace rf {

class Log;

class ScriptedInput : public InputDevice {
public:
    // One change at one frame.
    struct Event {
        enum class Kind { Button, Axis, Key, Source, Pointer };
        std::uint64_t frame = 0;
        Kind kind = Kind::Button;
        std::string name;  // button, axis, key or source name
        bool down = false;
        float value = 0.0f;
        Vec2 point{0.0f};
    };

    // Events are sorted by frame (stable: same-frame events keep their order).
    explicit ScriptedInput(std::vector<Event> events = {});

    // nullptr with errors in ctx when the JSON is not a valid script.
    static std::unique_ptr<ScriptedInput> fromJson(const nlohmann::json& script, LoadContext& ctx);
    // Reads a script file (comments allowed); nullptr with one log line per error.
    static std::unique_ptr<ScriptedInput> load(const std::string& path, Log& log);

    // Applies the events of the current frame, then counts the frame.
    void pump(InputSource& into) override;
    // Every event has been applied.
    bool finished() const override { return next_ >= events_.size(); }
    // Frames pumped so far.
    std::uint64_t framesPumped() const { return frame_; }

private:
    std::vector<Event> events_;
    std::size_t next_ = 0;
    std::uint64_t frame_ = 0;
};

}  // namespace rf
