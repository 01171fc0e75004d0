// Registers every game script class with the engine's class list, under the name scene files give it
// (game.h hands the rest of the game over).
#pragma once

namespace game {
void registerGameClasses();
}
