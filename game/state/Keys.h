// The keys of the preferences store: all saved progress and the three in-scene messages. A key never
// written reads 0 (integers) or "" (strings). The name of an item's scene object is its ownership key.
#pragma once
#include <climits>
#include <string>
#include <string_view>

#include "platform/core/core.h"
#include "platform/prefs/prefs.h"

namespace game {

/// value + step held at the ends of the signed 32-bit range, so a stored count (the wallet, a level
/// number, a browse position read back from the store) never wraps around.
constexpr int saturatingAdd(int value, long long step) {
    const long long sum = static_cast<long long>(value) + step;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

namespace keys {
// Saved progress (integers).
inline constexpr std::string_view Coin = "Coin";                // the wallet
inline constexpr std::string_view Bone = "Bone";                // bones eaten in the latest stay that ate one
inline constexpr std::string_view Cat = "Cat";                  // chosen cat, 0-based
inline constexpr std::string_view Coller = "Coller";            // chosen collar, 0-based
inline constexpr std::string_view Glasses = "Glasses";          // chosen glasses, 0-based
inline constexpr std::string_view Owner = "Owner";              // chosen owner, 0-based
inline constexpr std::string_view Flag = "Flag";                // last flag browsed to, 0-based
inline constexpr std::string_view Enviorment1 = "Enviorment1";  // level 1..5 of the first environment
inline constexpr std::string_view Enviorment2 = "Enviorment2";  // level 1..5 of the second environment
inline constexpr std::string_view Enviorment3 = "Enviorment3";
inline constexpr std::string_view UnlockEnviorment1 = "UnlockEnviorment1";  // lock marker, 6 is final
inline constexpr std::string_view UnlockEnviorment2 = "UnlockEnviorment2";
inline constexpr std::string_view tutorial = "tutorial";  // 1 once the adventure button was pressed
inline constexpr std::string_view speed = "speed";        // 1 runs, 0 walks
// Messages between scripts of one scene.
inline constexpr std::string_view START = "START";    // integer: 1 while hunger drains
inline constexpr std::string_view Attack = "Attack";  // string: "break", "eat" or "notbreak"
inline constexpr std::string_view Zuban = "Zuban";    // string: "haan" or "nai"
}  // namespace keys

// Numbers the keys carry.
inline constexpr int kFirstEnvironment = 1;      // build index of the first environment's level scene
inline constexpr int kSecondEnvironment = 2;     // build index of the second environment's level scene
inline constexpr int kLevelsPerEnvironment = 5;  // levels 1..5 under "Enviorment1" and "Enviorment2"
inline constexpr int kAllUnlocked = 6;           // the lock marker once an environment's last level is won

/// The level key of an environment's level scene: "Enviorment2" for the second, "Enviorment1" otherwise.
inline std::string_view levelKeyOf(int scene) {
    return scene == kSecondEnvironment ? keys::Enviorment2 : keys::Enviorment1;
}

inline wh::Prefs& prefs() { return wh::prefs(); }
inline int getInt(std::string_view key) { return prefs().getInt(key); }
inline void setInt(std::string_view key, int value) { prefs().setInt(key, value); }
inline const std::string& getString(std::string_view key) { return prefs().getString(key); }
inline void setString(std::string_view key, std::string_view value) { prefs().setString(key, value); }

}  // namespace game
