// The level tongue line: the shared tongue steps, grabbing from the level manager's `Temp`.
#include "game/level/Linerendertest.h"

#include "game/level/Gamemanager.h"
#include "game/play/tongue_line.h"

namespace game {

void Linerendertest::onFirstFrame() { line = obj().getComponent<wh::LineRenderer>(); }

void Linerendertest::onFrame() { tongue::redraw(go1, go2, line); }

void Linerendertest::zuban() {
    tongue::zuban(go2, line, [] { return Gamemanager::Instance->Temp; });
}

}  // namespace game
