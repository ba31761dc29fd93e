/*
 * Turns a method name and a list of arguments into a call on a component. resolveCall does the
 * shared work: it picks the method, converts the arguments and explains a misfit through the error
 * string. callMethod and callMethodGuarded both start there and differ in whether a throw reaches
 * their caller.
 */
#include "core/method_call.hpp"

#include "core/component.hpp"
#include "core/fault.hpp"
#include "core/world.hpp"

namespace rf {

const MethodInfo* chooseOverload(const TypeInfo& type, std::string_view method, std::size_t argumentCount) {
    if (const MethodInfo* m = type.findMethod(method, argumentCount)) return m;
    return type.findMethod(method);
}

std::optional<ResolvedCall> resolveCall(const Component& component, std::string_view method,
                                        const std::vector<Value>& args, std::string& error, SpareArgument spare) {
    const TypeInfo* type = component.typeInfo();
    // A component without type info ends in the same error as an unknown name.
    const MethodInfo* m = type ? chooseOverload(*type, method, args.size()) : nullptr;
    if (m == nullptr) {
        error = component.typeName() + " binds no method \"" + std::string(method) + "\"";
        return std::nullopt;
    }
    // One argument sent to a method without parameters is dropped here; two are not, and go on to
    // convertArguments like any other count.
    const bool dropSpare = spare == SpareArgument::Drop && m->params.empty() && args.size() == 1;
    auto converted = convertArguments(*m, dropSpare ? std::vector<Value>{} : args, error);
    if (!converted) return std::nullopt;
    return ResolvedCall{m, std::move(*converted)};
}

std::optional<Value> callMethod(Component& component, std::string_view method, const std::vector<Value>& args,
                                std::string& error, SpareArgument spare) {
    auto call = resolveCall(component, method, args, error, spare);
    if (!call) return std::nullopt;
    return call->method->call(component, call->args);
}

CallResult callMethodGuarded(Component& component, std::string_view method, const std::vector<Value>& args,
                             SpareArgument spare) {
    CallResult out;
    auto call = resolveCall(component, method, args, out.error, spare);
    // The status is still its default, NoFit, and resolveCall has already filled in the error.
    if (!call) return out;
    try {
        out.value = call->method->call(component, call->args);
        // Set only after the call returns, so a throw cannot leave Done behind.
        out.status = CallStatus::Done;
    } catch (...) {
        out.status = CallStatus::Fault;
        out.error = reportFault(component.world().log(), faultSite(&component, call->method->name),
                                std::current_exception());
    }
    return out;
}

}  // namespace rf
