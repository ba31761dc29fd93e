/*
 * Keeps a component's declared parameters and their current values, found by binary search over
 * slots sorted by name hash. setParameters only stores the list and marks it dirty; the slots are
 * built by the next lookup or addParameter, so even a const getter can cause a rebuild, and slots_
 * is mutable for that. The typed getters and setters go through slot(), which turns an unknown
 * hash or a wrong type into a null pointer and at most one log line per hash. Triggers compare the
 * frame of their last raise with the World's frame count.
 */
#include "platform/animation/anim_params.hpp"

#include <algorithm>
#include <cmath>

#include "core/object.hpp"
#include "core/world.hpp"
#include "platform/animation/animation.hpp"

namespace rf {

namespace {

// Calls made by hash carry an empty name, so the message falls back to the number, as in: with
// hash 42.
std::string quoted(std::string_view name, int h) {
    if (!name.empty()) return "\"" + std::string(name) + "\"";
    return "with hash " + std::to_string(h);
}

}  // namespace

// ---- declaration ----

void AnimParams::setParameters(std::vector<AnimParameter> parameters) {
    // Nothing is checked here: entries that rebuild() later skips stay in declared_, so
    // parameters() still returns them.
    declared_ = std::move(parameters);
    dirty_ = true;
}

// warned_ is keyed by hash alone, so the first problem reported for a parameter silences other
// kinds too: after a setInt on a Float, a non-finite setFloat with that hash is refused without a
// line.
void AnimParams::warnOnce(int h, const std::string& message) const {
    if (!warned_.insert(h).second) return;
    world().log().write("animation: " + object().path() + " (AnimParams): " + message);
}

bool AnimParams::insertSlot(const AnimParameter& p) const {
    const std::string where = "animation: " + object().path() + " (AnimParams): ";
    if (p.name.empty()) {
        world().log().write(where + "a parameter without a name is skipped");
        return false;
    }
    const int h = hash(p.name);
    // The lower bound is both where an equal hash would sit and the insertion point that keeps
    // slots_ sorted: with hashes 3, 7, 9, a new 8 goes before 9.
    auto at = std::lower_bound(slots_.begin(), slots_.end(), h, [](const Slot& s, int v) { return s.hash < v; });
    if (at != slots_.end() && at->hash == h) {
        world().log().write(where + "parameter \"" + p.name + "\" " +
                            (at->name == p.name ? "is declared twice" : "has the same hash as \"" + at->name + "\"") +
                            "; the later one is skipped");
        return false;
    }
    Slot s;
    s.hash = h;
    s.name = p.name;
    s.type = p.type;
    // A default that does not fit costs only the default: the slot is still inserted, with its
    // fields at zero. For a Trigger `want` is None, so giving it a default ends in the same log
    // line.
    if (kindOf(p.defaultValue) != ValueKind::None) {
        const ValueKind want = p.type == AnimParamType::Float  ? ValueKind::Float
                               : p.type == AnimParamType::Int  ? ValueKind::Int
                               : p.type == AnimParamType::Bool ? ValueKind::Bool
                                                               : ValueKind::None;
        auto v = want == ValueKind::None ? std::nullopt : convertValue(p.defaultValue, want);
        if (!v)
            world().log().write(where + "the default of \"" + p.name + "\" does not fit a " +
                                animParamTypeName(p.type) + "; it starts at 0");
        else if (want == ValueKind::Float)
            s.f = std::get<float>(*v);
        else if (want == ValueKind::Int)
            s.i = std::get<int>(*v);
        else
            s.b = std::get<bool>(*v);
    }
    // Inserting may move the slots, so a pointer from find() must not be kept across a
    // declaration.
    slots_.insert(at, std::move(s));
    return true;
}

// Slots are built afresh, so values return to their defaults and trigger counts to 0. Of two
// entries with one hash, the first declared wins.
void AnimParams::rebuild() const {
    dirty_ = false;
    slots_.clear();
    for (const AnimParameter& p : declared_) insertSlot(p);
}

void AnimParams::addParameter(AnimParameter parameter) {
    // Pending declarations are built first so that the new parameter is checked against them. Its
    // slot is then added directly instead of setting dirty_, which would reset the values of the
    // others.
    if (dirty_) rebuild();
    if (insertSlot(parameter)) declared_.push_back(std::move(parameter));
}

AnimParams::Slot* AnimParams::find(int h) const {
    if (dirty_) rebuild();
    auto at = std::lower_bound(slots_.begin(), slots_.end(), h, [](const Slot& s, int v) { return s.hash < v; });
    return at != slots_.end() && at->hash == h ? &*at : nullptr;
}

bool AnimParams::hasParameter(int nameHash) const { return find(nameHash) != nullptr; }

std::optional<AnimParamType> AnimParams::parameterType(std::string_view name) const {
    const Slot* s = find(hash(name));
    if (s == nullptr) return std::nullopt;
    return s->type;
}

// `name` serves only the message; the lookup goes by `h`.
AnimParams::Slot* AnimParams::slot(int h, AnimParamType type, std::string_view name, const char* operation) const {
    Slot* s = find(h);
    if (s == nullptr) {
        warnOnce(h, "no parameter " + quoted(name, h) + "; " + operation + " ignored");
        return nullptr;
    }
    // Types are not converted into each other: getFloat on an Int parameter holding 5 returns 0.
    if (s->type != type) {
        warnOnce(h, "parameter " + quoted(s->name, h) + " is a " + animParamTypeName(s->type) + ", not a " +
                        animParamTypeName(type) + "; " + operation + " ignored");
        return nullptr;
    }
    return s;
}

// ---- values ----

void AnimParams::setFloat(int h, float v, std::string_view name) {
    Slot* s = slot(h, AnimParamType::Float, name, "setFloat");
    if (s == nullptr) return;
    // Checked after slot(), so an unknown or mistyped parameter is reported as that, and the
    // message can quote the value that stays.
    if (!std::isfinite(v)) {
        warnOnce(h, "parameter " + quoted(s->name, h) + " refused a non-finite value; it keeps " + formatFloat(s->f));
        return;
    }
    s->f = v;
}

float AnimParams::getFloat(int h, std::string_view name) const {
    const Slot* s = slot(h, AnimParamType::Float, name, "getFloat");
    return s ? s->f : 0.0f;
}

void AnimParams::setBool(int h, bool v, std::string_view name) {
    if (Slot* s = slot(h, AnimParamType::Bool, name, "setBool")) s->b = v;
}

bool AnimParams::getBool(int h, std::string_view name) const {
    const Slot* s = slot(h, AnimParamType::Bool, name, "getBool");
    return s ? s->b : false;
}

void AnimParams::setInt(int h, int v, std::string_view name) {
    if (Slot* s = slot(h, AnimParamType::Int, name, "setInt")) s->i = v;
}

int AnimParams::getInt(int h, std::string_view name) const {
    const Slot* s = slot(h, AnimParamType::Int, name, "getInt");
    return s ? s->i : 0;
}

// A raise expires by comparison, with nothing to clear at the end of a frame: raised in frame 10,
// the flag is still set in frame 11, but the frame numbers no longer match.
bool AnimParams::raisedNow(const Slot& s) const { return s.raised && s.raisedFrame == world().time().frameCount; }

// Two raises in one frame add 2 to the count, yet a single consumeTrigger clears both.
void AnimParams::setTrigger(int h, std::string_view name) {
    Slot* s = slot(h, AnimParamType::Trigger, name, "setTrigger");
    if (s == nullptr) return;
    s->raised = true;
    s->raisedFrame = world().time().frameCount;
    ++s->raises;
}

void AnimParams::resetTrigger(int h, std::string_view name) {
    // `raises` is left alone, so triggerCount still includes a raise that was reset.
    if (Slot* s = slot(h, AnimParamType::Trigger, name, "resetTrigger")) s->raised = false;
}

bool AnimParams::getTrigger(int h, std::string_view name) const {
    const Slot* s = slot(h, AnimParamType::Trigger, name, "getTrigger");
    return s != nullptr && raisedNow(*s);
}

bool AnimParams::consumeTrigger(int h, std::string_view name) {
    Slot* s = slot(h, AnimParamType::Trigger, name, "consumeTrigger");
    if (s == nullptr || !raisedNow(*s)) return false;
    s->raised = false;
    return true;
}

int AnimParams::triggerCount(int h, std::string_view name) const {
    const Slot* s = slot(h, AnimParamType::Trigger, name, "triggerCount");
    return s ? s->raises : 0;
}

// ---- reflection ----

void AnimParams::describe(TypeBuilder<AnimParams>& t) {
    t.property<std::vector<AnimParameter>>(
        "parameters", [](const AnimParams& a) { return a.parameters(); },
        [](AnimParams& a, std::vector<AnimParameter> p) { a.setParameters(std::move(p)); });
    // The casts pick the by-name overloads; these methods also have by-hash and three-argument
    // forms, so a bare member pointer would be ambiguous.
    t.method("SetFloat", static_cast<void (AnimParams::*)(std::string_view, float)>(&AnimParams::setFloat));
    t.method("GetFloat", static_cast<float (AnimParams::*)(std::string_view) const>(&AnimParams::getFloat));
    t.method("SetBool", static_cast<void (AnimParams::*)(std::string_view, bool)>(&AnimParams::setBool));
    t.method("GetBool", static_cast<bool (AnimParams::*)(std::string_view) const>(&AnimParams::getBool));
    t.method("SetInteger", static_cast<void (AnimParams::*)(std::string_view, int)>(&AnimParams::setInt));
    t.method("GetInteger", static_cast<int (AnimParams::*)(std::string_view) const>(&AnimParams::getInt));
    t.method("SetTrigger", static_cast<void (AnimParams::*)(std::string_view)>(&AnimParams::setTrigger));
    t.method("ResetTrigger", static_cast<void (AnimParams::*)(std::string_view)>(&AnimParams::resetTrigger));
    t.method("GetTrigger", static_cast<bool (AnimParams::*)(std::string_view) const>(&AnimParams::getTrigger));
    t.method("HasParameter", static_cast<bool (AnimParams::*)(std::string_view) const>(&AnimParams::hasParameter));
}

void registerAnimationTypes(TypeRegistry& registry) { registry.add<AnimParams>("AnimParams"); }

}  // namespace rf
