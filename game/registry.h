// Registers every game script class with the engine's class list (scene files name them).
#pragma once

namespace game {
void registerGameClasses();
}
