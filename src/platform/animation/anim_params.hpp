#pragma once
// AnimParams: the named parameters of an animation controller (float, bool, int, trigger),
// set by game logic and read by whatever plays the animation. Parameters are declared by
// content (field "parameters", see anim_parameter.hpp) and addressed by name or by hash
// (AnimParams::hash(name), stable across runs).
//
// Triggers: setTrigger raises a trigger for the frame it is called in; it reads set until
// the next World frame starts (so OnLateTick, GUI drawing and the services of the same frame
// see it), or until resetTrigger or consumeTrigger clears it earlier. triggerCount counts
// every raise, for readers that look less often than once a frame.
//
// Bad calls: an unknown name or hash, or a name of another type, writes one log line per
// parameter (not per call); sets are then ignored and gets return 0 / false. Non-finite
// floats are refused the same way. Parameters keep working while the component is disabled.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/component.hpp"
#include "core/reflection.hpp"
#include "platform/animation/anim_parameter.hpp"

namespace rf {

class AnimParams : public Component {
public:
    // Stable hash of a parameter name (32-bit FNV-1a).
    static int hash(std::string_view name) { return animParamHash(name); }

    // --- declaration ---
    // The declared parameters; setting them resets every value to its default.
    const std::vector<AnimParameter>& parameters() const { return declared_; }
    void setParameters(std::vector<AnimParameter> parameters);
    // Declares one more parameter (a duplicate name or hash is refused with a log line).
    void addParameter(AnimParameter parameter);

    bool hasParameter(std::string_view name) const { return hasParameter(hash(name)); }
    bool hasParameter(int nameHash) const;
    // The parameter's type, empty when it is not declared.
    std::optional<AnimParamType> parameterType(std::string_view name) const;

    // --- values, by name or by hash: set writes, get reads (0 / false when unknown) ---
    void setFloat(std::string_view name, float value) { setFloat(hash(name), value, name); }
    void setFloat(int nameHash, float value) { setFloat(nameHash, value, {}); }
    float getFloat(std::string_view name) const { return getFloat(hash(name), name); }
    float getFloat(int nameHash) const { return getFloat(nameHash, {}); }

    void setBool(std::string_view name, bool value) { setBool(hash(name), value, name); }
    void setBool(int nameHash, bool value) { setBool(nameHash, value, {}); }
    bool getBool(std::string_view name) const { return getBool(hash(name), name); }
    bool getBool(int nameHash) const { return getBool(nameHash, {}); }

    void setInt(std::string_view name, int value) { setInt(hash(name), value, name); }
    void setInt(int nameHash, int value) { setInt(nameHash, value, {}); }
    int getInt(std::string_view name) const { return getInt(hash(name), name); }
    int getInt(int nameHash) const { return getInt(nameHash, {}); }

    void setTrigger(std::string_view name) { setTrigger(hash(name), name); }
    void setTrigger(int nameHash) { setTrigger(nameHash, {}); }
    void resetTrigger(std::string_view name) { resetTrigger(hash(name), name); }
    void resetTrigger(int nameHash) { resetTrigger(nameHash, {}); }
    // The trigger is raised (see the header comment).
    bool getTrigger(std::string_view name) const { return getTrigger(hash(name), name); }
    bool getTrigger(int nameHash) const { return getTrigger(nameHash, {}); }
    // Reads the trigger and clears it: true once per raise.
    bool consumeTrigger(std::string_view name) { return consumeTrigger(hash(name), name); }
    bool consumeTrigger(int nameHash) { return consumeTrigger(nameHash, {}); }
    // How many times the trigger was raised since the parameters were set.
    int triggerCount(std::string_view name) const { return triggerCount(hash(name), name); }
    int triggerCount(int nameHash) const { return triggerCount(nameHash, {}); }

    // Field "parameters" and the bound methods SetFloat, GetFloat, SetBool, GetBool,
    // SetInteger, GetInteger, SetTrigger, ResetTrigger, GetTrigger, HasParameter (by name).
    static void describe(TypeBuilder<AnimParams>& t);

private:
    struct Slot {
        int hash = 0;
        std::string name;
        AnimParamType type = AnimParamType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
        bool raised = false;
        std::uint64_t raisedFrame = 0;
        int raises = 0;
    };

    void setFloat(int h, float v, std::string_view name);
    float getFloat(int h, std::string_view name) const;
    void setBool(int h, bool v, std::string_view name);
    bool getBool(int h, std::string_view name) const;
    void setInt(int h, int v, std::string_view name);
    int getInt(int h, std::string_view name) const;
    void setTrigger(int h, std::string_view name);
    void resetTrigger(int h, std::string_view name);
    bool getTrigger(int h, std::string_view name) const;
    bool consumeTrigger(int h, std::string_view name);
    int triggerCount(int h, std::string_view name) const;

    // The slot of hash `h` with type `type`; nullptr (and one log line) when there is none.
    Slot* slot(int h, AnimParamType type, std::string_view name, const char* operation) const;
    Slot* find(int h) const;
    bool raisedNow(const Slot& s) const;
    // Adds the slot of `p` (false with a log line when the name is empty or taken).
    bool insertSlot(const AnimParameter& p) const;
    void rebuild() const;
    void warnOnce(int h, const std::string& message) const;

    std::vector<AnimParameter> declared_;
    mutable std::vector<Slot> slots_;  // sorted by hash
    mutable bool dirty_ = true;        // declared_ changed since slots_ were built
    mutable std::set<int> warned_;     // hashes already reported
};

}  // namespace rf
