// What the game asks of the phone it runs on: short vibrations at its moments, the screen kept on
// while a level or free roam runs, and the pause panel when the game comes back on the screen.
#pragma once
#include "platform/core/engine.h"

namespace game {

/// The moments that buzz, each with its own length.
enum class Buzz {
    Break,     ///< an item breaks
    Coin,      ///< a coin is taken
    LevelWon,  ///< the level's last objective is met
};

/// A short vibration for `moment`, unless the player turned vibration off in the settings.
void buzz(Buzz moment);

/// True while a level or free roam runs: its HUD is loaded, the game clock runs and none of its panels
/// (objectives, pause, complete, failed, low stamina) is up.
bool levelRunning();

/// Adds the service (idempotent) that keeps the screen on exactly while levelRunning() and lets it
/// sleep in menus, on every panel and with the game stopped; and, when the game came back on the
/// screen (GameHooks::backOnScreen), shows the pause panel of a level that was running.
void installPhone(wh::Engine& e);

/// The game came back on the screen: a level that was running pauses at the start of the next frame.
void backOnScreen(wh::Engine& e);

}  // namespace game
