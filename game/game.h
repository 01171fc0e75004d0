// Everything the engine gets from the game, on one page: read this first.
//
// platform/ knows no scene, button, store key, model, pose or verb of the game. The game hands them
// over once, before the first engine is made, through registerGame():
//
//   classes   every script class, under the name scene files give it       game/registry.cpp
//             -> wh::registerClass (platform/core/reflect.h)
//   art       the models, the rigs that pose them, the icons and picture   game/art/
//             styles, the particle effects
//             -> registerModel (platform/render/models.h), registerRig (platform/anim/pose.h),
//                registerIcon and registerPictureStyle (platform/render/ui_art.h),
//                registerEffect (platform/render/effects.h)
//   verbs     the keys and gamepad buttons of attack, tongue, run and back game/play/bindings.cpp
//             -> input::setBindings (platform/input/input.h)
//   services  the settings (applied through the engine's setters), what a   game/state/services.cpp
//             replay does when it replaces the store, the ads set-up of a
//             run that starts past the splash, the web probe's "play"
//             -> wh::setGameHooks (platform/app/game_hooks.h)
//
// The engine reaches the game only through those registries and hooks. The one call the other way
// is the bot, which the program starts: it plays the whole game through the screen as a person does
// (game/autoplay/autoplay.h, runAutoplay).
#pragma once

#include <string>

#include "game/autoplay/autoplay.h"

namespace game {

/// Hands the whole game to the engine; its art comes from `assetsDir` (empty: the default assets
/// folder). Idempotent: the program, tests, benchmarks and fuzz targets each call it before they make
/// an engine.
void registerGame(const std::string& assetsDir = {});

}  // namespace game
