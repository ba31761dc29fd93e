/*
 * Gives components their shared services by forwarding to the World: the enabled state, sequences
 * and delayed calls are kept or acted on there, with this component passed as the owner. These
 * calls need the component to be attached to an object, since the World is reached through it.
 */
#include "core/component.hpp"

#include "core/fault.hpp"
#include "core/method_call.hpp"
#include "core/object.hpp"
#include "core/reflection.hpp"
#include "core/world.hpp"

#include <cxxabi.h>
#include <cstdlib>

namespace rf {

Transform& Component::transform() const { return object_->transform(); }

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before the component is attached there is no World to tell, so only the flag changes.
    if (object_ != nullptr) object_->world().refreshComponent(*this);
}

std::string Component::typeName() const {
    if (type_ != nullptr) return type_->name;
    int status = 0;
    // The demangler allocates its result with malloc, so the name is copied into a string and the
    // buffer freed; on failure the pointer is null, which free accepts.
    char* demangled = abi::__cxa_demangle(cppName_, nullptr, nullptr, &status);
    std::string out = status == 0 && demangled ? demangled : cppName_;
    std::free(demangled);
    return out;
}

void Component::startSequence(Sequence seq, std::string name) {
    if (!seq.valid()) return;
    // This test does not look at enabled_, so a disabled component on an active object passes it.
    if (!object_->activeInHierarchy() || destroyPending_) {
        world().log().write("sequence: " + object_->path() + " (" + typeName() + ") is inactive; sequence \"" + name +
                            "\" was not started");
        return;
    }
    world().sequences().start(*this, std::move(seq), std::move(name));
}

bool Component::startSequence(std::string_view method) {
    // True means a parameterless sequence method was found and called; the outcome of the guarded
    // call is not looked at.
    const MethodInfo* m = type_ ? chooseOverload(*type_, method, 0) : nullptr;
    if (m == nullptr || !m->sequence || !m->params.empty()) {
        world().log().write("sequence: " + typeName() + " binds no sequence \"" + std::string(method) + "\"");
        return false;
    }
    callMethodGuarded(*this, method, {});
    return true;
}

void Component::stopSequence(std::string_view name) { world().sequences().stopOwnedBy(*this, &name); }

void Component::stopAllSequences() { world().sequences().stopOwnedBy(*this); }

// Stopping comes first because it ends every sequence under the name, the new one included if the
// order were reversed. When no such method is bound, the old sequence is still stopped and the
// result is false.
bool Component::restartSequence(std::string_view name) {
    stopSequence(name);
    return startSequence(name);
}

bool Component::isSequenceRunning(std::string_view name) const { return world().sequences().isRunning(*this, name); }

void Component::invoke(std::string_view method, float delay, float repeatRate) {
    world().delayedCalls().add(*this, method, delay, repeatRate);
}

void Component::cancelInvoke(std::string_view method) { world().delayedCalls().cancel(*this, method); }

void Component::cancelAllInvokes() { world().delayedCalls().cancelAll(*this); }

bool Component::isInvoking(std::string_view method) const { return world().delayedCalls().has(*this, method); }

// The target must be non-null and attached, as the log is reached through it.
void reportHandlerFault(Component* target, const std::exception_ptr& error) {
    reportFault(target->world().log(), faultSite(target, "event handler"), error);
}

}  // namespace rf
