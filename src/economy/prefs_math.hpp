#pragma once
// Arithmetic on stored balances. Balances are 32-bit ints with no cap of their own; sums
// past the int range wrap the way two's-complement hardware does instead of being undefined.

#include <cstdint>

namespace economy {

// a + b, wrapping at the 32-bit range.
inline int wrapAdd(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}
// a - b, wrapping at the 32-bit range.
inline int wrapSub(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}
// The grenade rule shared by the wallet and the weapon catalogue: an empty stock stays 0.
inline int consumedGrenades(int current, int quantity) {
    return current >= 1 ? wrapSub(current, quantity) : 0;
}

}  // namespace economy
