/*
 * Turns raw input changes, as they arrive, into one consistent set of button and axis states per
 * frame. The setters check and store raw values in the maps; onFrameStart pumps the devices,
 * refreshes the plan of pointers into those maps if needed, then computes buttons_ and axes_,
 * which the getters read. Mapped inputs and virtual ones of the same name are merged at that step.
 * The plan points into mapping_ and the maps, so replacing the mapping or adding an entry means a
 * rebuild before the next snapshot.
 */
#include "platform/input/input_service.hpp"

#include <algorithm>
#include <cmath>

#include "core/value.hpp"
#include "core/world.hpp"
#include "platform/input/input_names.hpp"

namespace rf {

namespace {

constexpr float kButtonThreshold = 0.5f;  // an analog source holds a button from here

// With a maxStep of 0 or more, lands on `to` exactly instead of overshooting: 0.9 toward 1 with a
// step of 0.3 gives 1, and 0.2 toward -1 gives -0.1.
float moveToward(float from, float to, float maxStep) {
    if (std::fabs(to - from) <= maxStep) return to;
    return from + (to > from ? maxStep : -maxStep);
}

// Returns the value of largest magnitude with its sign: {0.4, -0.7, 0} gives -0.7. On a tie the
// earlier one wins, so argument order matters, and an empty list gives 0.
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
    // The plan holds pointers into the mapping just replaced and to states erased below, so it
    // must be rebuilt before it is read again.
    plan_.built = false;
    std::erase_if(buttons_, [&](const auto& e) { return !knownButton(e.first); });
    std::erase_if(axes_, [&](const auto& e) { return !knownAxis(e.first); });
}

bool Input::knownButton(std::string_view name) const {
    return mapping_.buttons.contains(name) || virtualButtons_.contains(name);
}

bool Input::knownAxis(std::string_view name) const {
    return mapping_.axes.contains(name) || virtualAxes_.contains(name);
}

// The key's prefix keeps a button and an axis of the same name apart, while getAxis and getAxisRaw
// share one prefix and so one line between them.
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
    // Repeated down reports are not new presses. wentDown outlives a release, which is how a short
    // tap is still there at the next snapshot.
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
    // Has to run before the insert below, after which the name would count as known and no line
    // would be written.
    if (!virtualAxes_.contains(name) && !mapping_.axes.contains(name))
        warnOnce("vaxis:" + std::string(name),
                 "input: virtual axis \"" + std::string(name) + "\" is not in the input settings; added");
    virtualAxes_.insert_or_assign(std::string(name), value);
}

InputDevice& Input::addDevice(std::unique_ptr<InputDevice> device) {
    devices_.push_back(std::move(device));
    return *devices_.back();
}

// Looks among the keys fed so far first, then the analog sources; an input never fed yields two
// null pointers, which held() reads as not held.
Input::HeldSource Input::heldSource(const std::string& input) const {
    HeldSource h;
    if (auto k = keys_.find(input); k != keys_.end()) h.key = &k->second;
    else if (auto s = sources_.find(input); s != sources_.end()) h.analog = &s->second;
    return h;
}

bool Input::held(const HeldSource& s) {
    if (s.key != nullptr) return s.key->down;
    // Compares without taking the magnitude, so a trigger at 0.5 holds a button while a stick at
    // -1 does not.
    return s.analog != nullptr && *s.analog >= kButtonThreshold;
}

void Input::buildPlan() {
    plan_ = SnapshotPlan{};
    for (const auto& [name, inputs] : mapping_.buttons) {
        ButtonPlan b;
        b.state = &buttons_[name];
        for (const auto& i : inputs) b.inputs.push_back(heldSource(i));
        if (auto v = virtualButtons_.find(name); v != virtualButtons_.end()) b.virtualButton = &v->second;
        plan_.buttons.push_back(std::move(b));
    }
    for (const auto& [name, v] : virtualButtons_) {
        if (mapping_.buttons.contains(name)) continue;
        ButtonPlan b;
        b.state = &buttons_[name];
        b.virtualButton = &v;
        plan_.buttons.push_back(std::move(b));
    }
    for (const auto& [name, a] : mapping_.axes) {
        AxisPlan p;
        p.state = &axes_[name];
        p.mapping = &a;
        for (const auto& k : a.positive) p.positive.push_back(heldSource(k));
        for (const auto& k : a.negative) p.negative.push_back(heldSource(k));
        for (const auto& src : a.sources) {
            auto it = sources_.find(src);
            p.sources.push_back(AnalogPlan{it == sources_.end() ? nullptr : &it->second, sourceScaleOf(a, src)});
        }
        if (auto v = virtualAxes_.find(name); v != virtualAxes_.end()) p.touch = &v->second;
        plan_.axes.push_back(std::move(p));
    }
    for (const auto& [name, v] : virtualAxes_)
        if (!mapping_.axes.contains(name)) plan_.virtualAxes.emplace_back(&axes_[name], &v);
    // Recorded after the loops, because they may add entries to buttons_ and axes_; earlier sizes
    // would look changed next frame and cause another build.
    plan_.sizes = mapSizes();
    plan_.built = true;
}

void Input::snapshotButtons() {
    for (const ButtonPlan& b : plan_.buttons) {
        bool held = false, tapped = false;
        for (const HeldSource& i : b.inputs) {
            held = held || Input::held(i);
            tapped = tapped || (i.key != nullptr && i.key->tapped());
        }
        if (b.virtualButton != nullptr) {
            held = held || b.virtualButton->down;
            tapped = tapped || b.virtualButton->tapped();
        }
        ButtonState& s = *b.state;
        const bool was = s.held;
        s.held = held;
        s.down = !was && (held || tapped);
        s.up = was ? !held : (tapped && !held);
    }
}

void Input::snapshotAxes(float dt) {
    auto anyHeld = [](const std::vector<HeldSource>& keys) {
        return std::any_of(keys.begin(), keys.end(), [](const HeldSource& k) { return held(k); });
    };
    for (const AxisPlan& p : plan_.axes) {
        const AxisMapping& a = *p.mapping;
        AxisState& s = *p.state;
        // Opposite keys cancel: with both held, 1 - 1 = 0, and the key value falls back by
        // gravity.
        float target = (anyHeld(p.positive) ? 1.0f : 0.0f) - (anyHeld(p.negative) ? 1.0f : 0.0f);
        float analog = 0.0f;
        for (const AnalogPlan& src : p.sources) {
            float v = src.value == nullptr ? 0.0f : *src.value * src.scale;
            // Applied after scaling, so the dead zone is in scaled units: 0.3 at scale 0.5 is 0.15
            // and drops out under a dead zone of 0.2.
            if (std::fabs(v) < a.dead) v = 0.0f;
            analog = strongest({analog, v});
        }
        if (a.invert) {
            target = -target;
            analog = -analog;
        }
        if (target != 0.0f) {
            // With snap, reversing starts from 0: at keyValue 0.8, target -1, sensitivity 3 and dt
            // 0.1 the result is -0.3; without snap it is 0.5.
            if (a.snap && s.keyValue * target < 0.0f) s.keyValue = 0.0f;
            s.keyValue = moveToward(s.keyValue, target, a.sensitivity * dt);
        } else {
            s.keyValue = moveToward(s.keyValue, 0.0f, a.gravity * dt);
        }
        const float touch = p.touch == nullptr ? 0.0f : *p.touch;
        s.raw = strongest({target, analog, touch});
        s.smoothed = strongest({s.keyValue, analog, touch});
    }
    for (const auto& [state, v] : plan_.virtualAxes) *state = AxisState{*v, *v, 0.0f};
}

void Input::onFrameStart(World& world) {
    for (auto& d : devices_) d->pump(*this);
    // Runs after the pump, so a device's last changes are already stored when it is destroyed.
    std::erase_if(devices_, [](const std::unique_ptr<InputDevice>& d) { return d->finished(); });
    // A changed size means an entry appeared that the plan may hold as null; changed values alone
    // need no rebuild.
    if (!plan_.built || plan_.sizes != mapSizes()) buildPlan();
    snapshotButtons();
    snapshotAxes(world.time().realDeltaTime);
    // Cleared only once the snapshot has read them; clearing sooner would lose taps, and not
    // clearing would repeat them on later frames.
    for (auto& [name, b] : keys_) b.wentDown = false;
    for (auto& [name, b] : virtualButtons_) b.wentDown = false;
}

Input& installInput(World& world, InputMapping mapping) {
    // A second install swaps the mapping in the existing service, so references to it stay valid
    // and raw key states carry over.
    if (Input* existing = world.service<Input>()) {
        existing->setMapping(std::move(mapping));
        return *existing;
    }
    return world.addService(std::make_unique<Input>(world, std::move(mapping)));
}

Input& installInput(World& world) { return installInput(world, InputMapping::fromSettings(world.content().dir(), world.log())); }

}  // namespace rf
