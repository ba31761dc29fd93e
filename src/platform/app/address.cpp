/*
 * Checks the form of an address with plain character tests, stopping at the first rule that fails
 * and handing its reason to the caller.
 */
#include "platform/app/address.hpp"

#include <cctype>

namespace rf {

namespace {
constexpr std::size_t kMaxAddress = 2048;

bool fail(std::string* why, const char* reason) {
    if (why != nullptr) *why = reason;
    return false;
}
}  // namespace

bool isHttpsAddress(std::string_view address, std::string* why) {
    constexpr std::string_view scheme = "https://";
    if (address.size() > kMaxAddress) return fail(why, "longer than 2048 characters");
    if (address.size() < scheme.size()) return fail(why, "not an https address");
    // The scheme matches in either letter case. The cast keeps bytes above 127 from reaching
    // tolower as negative values, which it does not accept.
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return fail(why, "not an https address");
    for (unsigned char c : address)
        if (c <= 0x20 || c == 0x7f) return fail(why, "holds whitespace or control characters");
    const std::string_view rest = address.substr(scheme.size());
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#' || rest.front() == '@')
        return fail(why, "has no host");
    return true;
}

}  // namespace rf
