#pragma once
// ReportOnce: a screen's content mistakes (a label or panel left unset, a name that matches
// nothing) are logged once per mistake, not on every refresh, so a broken scene stays usable
// without flooding the log.

#include <set>
#include <string>

namespace rf {
class Component;
}

class ReportOnce {
public:
    // Writes "Type /Path: message" to the log the first time this message is reported.
    void operator()(rf::Component& owner, const std::string& message);
    // `field` is not set in the scene: reported once, as "FIELD is not set".
    void missing(rf::Component& owner, const char* field);

private:
    std::set<std::string> reported_;
};
