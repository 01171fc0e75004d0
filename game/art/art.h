// The game's art: its models, the rigs that pose them, its icons and picture styles and its particle
// effects, handed to the engine's registries.
#pragma once

namespace game {

/// Registers all of the game's art with the engine. Idempotent: every caller may call it.
void registerArt();

}  // namespace game
