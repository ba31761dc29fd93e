#pragma once
// The PrefsStore keys the game itself uses. Mission and weapon names are keys too, so a
// catalogue entry named like one of these would overwrite the game's own state.

#include <array>
#include <string_view>

namespace economy {

// Keys of the wallet, the weapon catalogue, sound, the catalogue selection, the HUD and consent.
inline constexpr std::array<std::string_view, 12> kGameKeys{
    "TotalCoins", "TotalXP",  "mediKitPack", "InitialGrenade",         "SetInitialCurrency", "_Equiped",
    "SetWeaponsRef", "music", "sound",       "CurrentUnLockedMission", "Sensitivity",        "PrivacyPolicy"};

// True for a key of the game's own state ("TutorialPanel_..." markers included).
inline bool isGameKey(std::string_view key) {
    for (std::string_view k : kGameKeys)
        if (k == key) return true;
    return key.starts_with("TutorialPanel_");
}

}  // namespace economy
