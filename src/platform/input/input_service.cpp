#include "platform/input/input_service.hpp"

#include <algorithm>
#include <cmath>

#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/input/input_names.hpp"

namespace rf {

namespace {

constexpr float kButtonThreshold = 0.5f;  // an analog source holds a button from here

float moveToward(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

float strongest(std::initializer_list<float> values) {
    float best = 0.0f;
    for (float v : values)
        if (std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

}  // namespace

Input::Input(World& world, InputMapping mapping) : world_(world), mapping_(std::move(mapping)) {}

void Input::setMapping(InputMapping mapping) {
    mapping_ = std::move(mapping);
    std::erase_if(buttons_, [&](const auto& e) { return !knownButton(e.first); });
    std::erase_if(axes_, [&](const auto& e) { return !knownAxis(e.first); });
}

bool Input::knownButton(std::string_view name) const {
    return mapping_.buttons.contains(name) || virtualButtons_.contains(name);
}

bool Input::knownAxis(std::string_view name) const {
    return mapping_.axes.contains(name) || virtualAxes_.contains(name);
}

void Input::warnOnce(const std::string& key, const std::string& line) const {
    if (warned_.insert(key).second) world_.log().write(line);
}

float Input::getAxis(std::string_view name) const {
    if (auto it = axes_.find(name); it != axes_.end()) return it->second.smoothed;
    if (!knownAxis(name)) warnOnce("axis:" + std::string(name), "input: unknown axis \"" + std::string(name) + "\" reads 0");
    return 0.0f;
}

float Input::getAxisRaw(std::string_view name) const {
    if (auto it = axes_.find(name); it != axes_.end()) return it->second.raw;
    if (!knownAxis(name)) warnOnce("axis:" + std::string(name), "input: unknown axis \"" + std::string(name) + "\" reads 0");
    return 0.0f;
}

bool Input::getButton(std::string_view name) const {
    if (auto it = buttons_.find(name); it != buttons_.end()) return it->second.held;
    if (!knownButton(name))
        warnOnce("button:" + std::string(name), "input: unknown button \"" + std::string(name) + "\" reads up");
    return false;
}

bool Input::getButtonDown(std::string_view name) const {
    if (auto it = buttons_.find(name); it != buttons_.end()) return it->second.down;
    return getButton(name);  // unknown or not yet snapshotted: false (and the warning)
}

bool Input::getButtonUp(std::string_view name) const {
    if (auto it = buttons_.find(name); it != buttons_.end()) return it->second.up;
    return getButton(name);
}

void Input::press(RawButton& b, bool down) {
    if (down && !b.down) b.wentDown = true;
    b.down = down;
}

void Input::setKeyState(std::string_view keyName, bool down) {
    if (!isKeyName(keyName)) {
        warnOnce("key:" + std::string(keyName), "input: unknown key name \"" + std::string(keyName) + "\" ignored");
        return;
    }
    auto it = keys_.find(keyName);
    if (it == keys_.end()) it = keys_.emplace(std::string(keyName), RawButton{}).first;
    press(it->second, down);
}

void Input::setAxisValue(std::string_view sourceName, float value) {
    if (!isAnalogSourceName(sourceName)) {
        warnOnce("source:" + std::string(sourceName),
                 "input: unknown analog source \"" + std::string(sourceName) + "\" ignored");
        return;
    }
    if (!std::isfinite(value)) {
        world_.log().write("input: analog source \"" + std::string(sourceName) + "\" value " + formatFloat(value) +
                           " refused");
        return;
    }
    sources_.insert_or_assign(std::string(sourceName), value);
}

void Input::setVirtualButton(std::string_view name, bool down) {
    auto it = virtualButtons_.find(name);
    if (it == virtualButtons_.end()) {
        if (!mapping_.buttons.contains(name))
            warnOnce("vbutton:" + std::string(name),
                     "input: virtual button \"" + std::string(name) + "\" is not in the input settings; added");
        it = virtualButtons_.emplace(std::string(name), RawButton{}).first;
    }
    press(it->second, down);
}

void Input::setVirtualAxis(std::string_view name, float value) {
    if (!std::isfinite(value)) {
        world_.log().write("input: virtual axis \"" + std::string(name) + "\" value " + formatFloat(value) + " refused");
        return;
    }
    if (!virtualAxes_.contains(name) && !mapping_.axes.contains(name))
        warnOnce("vaxis:" + std::string(name),
                 "input: virtual axis \"" + std::string(name) + "\" is not in the input settings; added");
    virtualAxes_.insert_or_assign(std::string(name), value);
}

InputDevice& Input::addDevice(std::unique_ptr<InputDevice> device) {
    devices_.push_back(std::move(device));
    return *devices_.back();
}

bool Input::inputHeld(const std::string& input) const {
    if (auto k = keys_.find(input); k != keys_.end()) return k->second.down;
    if (auto s = sources_.find(input); s != sources_.end()) return s->second >= kButtonThreshold;
    return false;
}

bool Input::inputTapped(const std::string& input) const {
    auto k = keys_.find(input);
    return k != keys_.end() && k->second.tapped();
}

void Input::snapshotButtons() {
    auto update = [&](const std::string& name, bool held, bool tapped) {
        ButtonState& s = buttons_[name];
        const bool was = s.held;
        s.held = held;
        s.down = !was && (held || tapped);
        s.up = was ? !held : (tapped && !held);
    };
    for (const auto& [name, inputs] : mapping_.buttons) {
        bool held = false, tapped = false;
        for (const auto& i : inputs) {
            held = held || inputHeld(i);
            tapped = tapped || inputTapped(i);
        }
        if (auto v = virtualButtons_.find(name); v != virtualButtons_.end()) {
            held = held || v->second.down;
            tapped = tapped || v->second.tapped();
        }
        update(name, held, tapped);
    }
    for (const auto& [name, b] : virtualButtons_)
        if (!mapping_.buttons.contains(name)) update(name, b.down, b.tapped());
}

void Input::snapshotAxes(float dt) {
    auto virtualValue = [&](const std::string& name) {
        auto v = virtualAxes_.find(name);
        return v == virtualAxes_.end() ? 0.0f : v->second;
    };
    for (const auto& [name, a] : mapping_.axes) {
        AxisState& s = axes_[name];
        auto anyHeld = [&](const std::vector<std::string>& keys) {
            return std::any_of(keys.begin(), keys.end(), [&](const std::string& k) { return inputHeld(k); });
        };
        float target = (anyHeld(a.positive) ? 1.0f : 0.0f) - (anyHeld(a.negative) ? 1.0f : 0.0f);
        float analog = 0.0f;
        for (const auto& src : a.sources) {
            auto it = sources_.find(src);
            float v = it == sources_.end() ? 0.0f : it->second * sourceScaleOf(a, src);
            if (std::fabs(v) < a.dead) v = 0.0f;
            analog = strongest({analog, v});
        }
        if (a.invert) {
            target = -target;
            analog = -analog;
        }
        if (target != 0.0f) {
            if (a.snap && s.keyValue * target < 0.0f) s.keyValue = 0.0f;
            s.keyValue = moveToward(s.keyValue, target, a.sensitivity * dt);
        } else {
            s.keyValue = moveToward(s.keyValue, 0.0f, a.gravity * dt);
        }
        const float touch = virtualValue(name);
        s.raw = strongest({target, analog, touch});
        s.smoothed = strongest({s.keyValue, analog, touch});
    }
    for (const auto& [name, v] : virtualAxes_)
        if (!mapping_.axes.contains(name)) axes_[name] = AxisState{v, v, 0.0f};
}

void Input::onFrameStart(World& world) {
    for (auto& d : devices_) d->pump(*this);
    std::erase_if(devices_, [](const std::unique_ptr<InputDevice>& d) { return d->finished(); });
    snapshotButtons();
    snapshotAxes(world.time().realDeltaTime);
    for (auto& [name, b] : keys_) b.wentDown = false;
    for (auto& [name, b] : virtualButtons_) b.wentDown = false;
}

Input& installInput(World& world, InputMapping mapping) {
    if (Input* existing = world.service<Input>()) {
        existing->setMapping(std::move(mapping));
        return *existing;
    }
    return world.addService(std::make_unique<Input>(world, std::move(mapping)));
}

Input& installInput(World& world) { return installInput(world, InputMapping::fromSettings(world.content().dir(), world.log())); }

}  // namespace rf
