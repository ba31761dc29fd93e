/*
 * Remembers message texts per ReportOnce object, so the same mistake in two components is logged
 * for each, and differing texts count separately.
 */
#include "ui/report_once.hpp"

#include "core/object.hpp"
#include "core/world.hpp"

void ReportOnce::operator()(rf::Component& owner, const std::string& message) {
    if (!reported_.insert(message).second) return;
    if (rf::World* w = rf::World::current())
        w->log().write(owner.typeName() + " " + owner.object().path() + ": " + message);
}

void ReportOnce::missing(rf::Component& owner, const char* field) {
    (*this)(owner, std::string(field) + " is not set");
}
