// Registers every game script class with the engine's class list (scene files name them), and the
// game's hooks into the engine (game/state/services.h).
#pragma once

namespace game {
void registerGameClasses();
}
