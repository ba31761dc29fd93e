#pragma once
// Page addresses: the rule an address must pass before anything opens it.

#include <string>
#include <string_view>

namespace rf {

// True for an absolute https address with a host and no whitespace or control characters
// (at most 2048 characters). Otherwise false, with the reason in `why` when given.
bool isHttpsAddress(std::string_view address, std::string* why = nullptr);

}  // namespace rf
