// The game's art: its models, the rigs that pose them, its icons and picture styles and its particle
// effects, handed to the engine's registries.
#pragma once
#include <string>

namespace game {

/// Registers all of the game's art with the engine, the models from `assetsDir`/models (the default
/// assets folder's when it is empty or has no models of its own). Idempotent: the first call's folder
/// is the one read.
void registerArt(const std::string& assetsDir = {});

}  // namespace game
