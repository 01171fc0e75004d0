// What the files of the game's art share: the names of the rigs the model files name, and the function
// each file registers its part with; private to game/art.
#pragma once
#include "platform/anim/pose.h"

namespace game::art {

using wh::Joint;

// The rigs the models name (poses.cpp).
inline constexpr const char* kCatRig = "cat";
inline constexpr const char* kPersonRig = "person";
inline constexpr const char* kAnimalRig = "animal";
inline constexpr const char* kBirdRig = "bird";
inline constexpr const char* kSpinRig = "spin";  ///< turns about its up axis and bobs (coins)

void registerRigs();     ///< poses.cpp
void registerIcons();    ///< icons.cpp: the icons and the other named pictures
void registerEffects();  ///< effects.cpp

}  // namespace game::art
