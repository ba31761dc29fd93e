/*
 * Turns a caught exception and the place it came from into one line of text and writes that line
 * to the log.
 */
#include "core/fault.hpp"

#include "core/component.hpp"
#include "core/log.hpp"
#include "core/object.hpp"

namespace rf {

std::string faultSite(const Component* component, std::string_view what) {
    std::string site = component ? component->object().path() + " (" + component->typeName() + ")" : "(destroyed)";
    site += '.';
    site += what;
    return site;
}

std::string faultMessage(const std::exception_ptr& error) {
    try {
        // Rethrowing is how the stored exception's type is found out; a null pointer skips this
        // and ends at the fallback text.
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
    }
    return "unknown exception";
}

std::string reportFault(Log& log, std::string_view site, const std::exception_ptr& error) {
    std::string line = "fault: " + std::string(site) + ": " + faultMessage(error);
    log.write(line);
    return line;
}

}  // namespace rf
