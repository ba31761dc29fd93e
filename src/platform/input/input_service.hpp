#pragma once
// Input: engine axes and buttons by name, fed by mapped device inputs (keys, mouse and
// gamepad buttons, analog sources; see InputMapping) and by the touch layer's virtual buttons
// and axes, which share the same names.
//
// Frames: at the start of every frame Input pumps its devices, then takes one snapshot of
// every axis and button; the getters read that snapshot all frame long, so every component
// sees the same values. Changes fed between frames count from the next frame.
//
// Buttons: held while any of its inputs is held. Down on the first frame it is held; up on the
// first frame it is no longer held. A press and release that both fall between two frames
// still give one frame with down and up set (and held clear), so no tap is lost.
//
// Axes: getAxisRaw is the strongest (largest magnitude) of the key value (-1, 0 or 1), the
// analog sources (scaled, dead zone applied) and the virtual axis. getAxis is the same with the
// key value smoothed: it moves toward its target at `sensitivity` units per second and back to
// 0 at `gravity` per second, on real (unscaled) frame time, so menus respond at time scale 0.
// Analog and virtual values are not smoothed.
//
// Unknown names: getters return 0 / false and write one log line per name (not per frame).
// A virtual button or axis not in the settings is added on first use, with one log line.
// Unknown device input names and NaN values are refused with one log line per name.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/service.hpp"
#include "platform/input/input_mapping.hpp"
#include "platform/input/input_source.hpp"

namespace rf {

class World;

class Input : public Service, public InputSource {
public:
    // An Input for `world` reading `mapping` (empty: the touch layer only).
    explicit Input(World& world, InputMapping mapping = {});

    // Replaces the mapping; snapshots of names no longer known are dropped.
    void setMapping(InputMapping mapping);
    const InputMapping& mapping() const { return mapping_; }

    // The axis with key smoothing, and without it (see above).
    float getAxis(std::string_view name) const;
    float getAxisRaw(std::string_view name) const;
    // Held this frame; pressed this frame; released this frame.
    bool getButton(std::string_view name) const;
    bool getButtonDown(std::string_view name) const;
    bool getButtonUp(std::string_view name) const;
    // Last pointer position fed by the front-end (bottom-left origin); (0, 0) before any.
    Vec2 pointerPosition() const { return pointer_; }

    // --- InputSource (see input_source.hpp) ---
    void setKeyState(std::string_view keyName, bool down) override;
    void setAxisValue(std::string_view sourceName, float value) override;
    void setPointerPosition(Vec2 screenPoint) override { pointer_ = screenPoint; }
    void setVirtualButton(std::string_view name, bool down) override;
    void setVirtualAxis(std::string_view name, float value) override;

    // Adds a device pumped at every frame start (in the order added).
    InputDevice& addDevice(std::unique_ptr<InputDevice> device);
    std::size_t deviceCount() const { return devices_.size(); }

    // Pumps the devices, then takes the frame's snapshot of every button and axis.
    void onFrameStart(World& world) override;

private:
    struct RawButton {
        bool down = false;
        bool wentDown = false;  // pressed since the last snapshot
        bool tapped() const { return wentDown && !down; }
    };
    struct ButtonState {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    struct AxisState {
        float raw = 0.0f;
        float smoothed = 0.0f;
        float keyValue = 0.0f;  // the smoothed key part, carried between frames
    };

    // What the snapshot reads and writes, resolved to the maps' entries once: the maps only
    // gain entries between mapping changes, and their nodes stay put, so the plan holds until
    // a map's size or the mapping changes. A null pointer is an entry that does not exist yet.
    struct HeldSource {
        const RawButton* key = nullptr;  // a key of that name
        const float* analog = nullptr;   // else an analog source of that name
    };
    struct ButtonPlan {
        ButtonState* state = nullptr;
        std::vector<HeldSource> inputs;
        const RawButton* virtualButton = nullptr;
    };
    struct AnalogPlan {
        const float* value = nullptr;
        float scale = 1.0f;
    };
    struct AxisPlan {
        AxisState* state = nullptr;
        const AxisMapping* mapping = nullptr;
        std::vector<HeldSource> positive, negative;
        std::vector<AnalogPlan> sources;
        const float* touch = nullptr;
    };
    struct SnapshotPlan {
        std::vector<ButtonPlan> buttons;  // mapped buttons, then virtual-only ones
        std::vector<AxisPlan> axes;       // mapped axes
        std::vector<std::pair<AxisState*, const float*>> virtualAxes;  // virtual-only axes
        std::array<std::size_t, 6> sizes{};  // keys_, sources_, virtualButtons_, virtualAxes_, buttons_, axes_
        bool built = false;
    };
    std::array<std::size_t, 6> mapSizes() const {
        return {keys_.size(), sources_.size(), virtualButtons_.size(), virtualAxes_.size(), buttons_.size(),
                axes_.size()};
    }
    HeldSource heldSource(const std::string& input) const;
    static bool held(const HeldSource& s);
    void buildPlan();

    bool knownButton(std::string_view name) const;
    bool knownAxis(std::string_view name) const;
    // Writes `line` once per `key`.
    void warnOnce(const std::string& key, const std::string& line) const;
    void snapshotButtons();
    void snapshotAxes(float dt);
    static void press(RawButton& b, bool down);

    World& world_;
    InputMapping mapping_;
    std::map<std::string, RawButton, std::less<>> keys_;
    std::map<std::string, float, std::less<>> sources_;
    std::map<std::string, RawButton, std::less<>> virtualButtons_;
    std::map<std::string, float, std::less<>> virtualAxes_;
    std::map<std::string, ButtonState, std::less<>> buttons_;
    std::map<std::string, AxisState, std::less<>> axes_;
    std::vector<std::unique_ptr<InputDevice>> devices_;
    Vec2 pointer_{0.0f};
    mutable std::set<std::string, std::less<>> warned_;
    SnapshotPlan plan_;
};

// Adds Input to `world` with the mapping of the world's content settings.json ("input").
Input& installInput(World& world);
// Adds Input with the given mapping.
Input& installInput(World& world, InputMapping mapping);

}  // namespace rf
