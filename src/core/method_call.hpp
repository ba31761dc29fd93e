#pragma once
// Calling a bound method by name: the one path messages, bindings, delayed calls, sequences
// started by name and the console take. It chooses the overload by argument count, converts
// the arguments to the parameter kinds and, guarded, reports a throwing method as a fault.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/reflection.hpp"
#include "core/value.hpp"

namespace rf {

class Component;

// What happens to an argument the chosen method has no parameter for.
enum class SpareArgument {
    Refuse,  // the count must fit (the console, delayed calls, code)
    Drop,    // a message or binding may carry an argument that a method without parameters ignores
};

// The overload of `method` taking `argumentCount` arguments, else the first of that name
// (whose parameter count then says what would fit). nullptr when the type binds none.
const MethodInfo* chooseOverload(const TypeInfo& type, std::string_view method, std::size_t argumentCount);

// The method a call by name reaches and its arguments, converted to the parameter kinds.
struct ResolvedCall {
    const MethodInfo* method = nullptr;
    std::vector<Value> args;
};

// Empty with `error` set when the component's type binds no such method or the arguments
// do not fit.
std::optional<ResolvedCall> resolveCall(const Component& component, std::string_view method,
                                        const std::vector<Value>& args, std::string& error,
                                        SpareArgument spare = SpareArgument::Refuse);

// Calls the method, not guarded: a throwing method throws to the caller.
std::optional<Value> callMethod(Component& component, std::string_view method, const std::vector<Value>& args,
                                std::string& error, SpareArgument spare = SpareArgument::Refuse);

enum class CallStatus { Done, NoFit, Fault };

struct CallResult {
    CallStatus status = CallStatus::NoFit;
    Value value;        // the method's result when Done
    std::string error;  // why nothing fitted, or the fault line
    bool ok() const { return status == CallStatus::Done; }
};

// Calls the method inside the fault guard: a throw leaves the fault line in the World's log.
CallResult callMethodGuarded(Component& component, std::string_view method, const std::vector<Value>& args,
                             SpareArgument spare = SpareArgument::Refuse);

}  // namespace rf
