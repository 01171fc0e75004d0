// What the game hands the engine at start: its services (the settings), what to do when the store is
// read again or a run starts past the splash, and the page probe's questions about the game.
#pragma once
#include <string>
#include <string_view>

#include "platform/core/engine.h"

namespace game {

/// Fills the engine's game hooks and probe queries (idempotent; registerGame calls it).
void registerServices();

/// The probe's "play": the scene, the screen, the cat (world position, facing, screen point), the
/// camera's flat axes, the shown coins and pushable items, the attack's message and the wallet.
std::string probePlay(wh::Engine& e, std::string_view args);

}  // namespace game
