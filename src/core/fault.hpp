#pragma once
// Fault reporting: a hook, sequence step, delayed call, event handler or callback that throws
// leaves exactly one log line, "fault: SITE: WHAT", and the frame goes on. Every guard builds
// that line here, so tools and tests can rely on one shape.

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace rf {

class Component;
class Log;

// "/Path (Type).what" for a component's hook or method; "(destroyed).what" without one.
std::string faultSite(const Component* component, std::string_view what);

// The message of a caught exception ("unknown exception" for one that is not std::exception).
std::string faultMessage(const std::exception_ptr& error);

// Writes the fault line for `site` and returns it.
std::string reportFault(Log& log, std::string_view site, const std::exception_ptr& error);

// Runs fn; when it throws, reports the fault at site() (built only then) and returns false.
template <class Fn, class Site>
bool runGuarded(Log& log, Fn&& fn, Site&& site) {
    try {
        std::forward<Fn>(fn)();
        return true;
    } catch (...) {
        reportFault(log, site(), std::current_exception());
        return false;
    }
}

}  // namespace rf
