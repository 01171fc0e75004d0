// The free-roam tongue line: the shared tongue steps, grabbing from the free-roam manager's `Temp`.
#include "game/free/FreeLinerenderer.h"

#include "game/free/FreeGamemanager.h"
#include "game/play/tongue_line.h"

namespace game {

void FreeLinerenderer::onFirstFrame() { line = obj().getComponent<wh::LineRenderer>(); }

void FreeLinerenderer::onFrame() { tongue::redraw(go1, go2, line); }

void FreeLinerenderer::zuban() {
    tongue::zuban(go2, line, [] { return FreeGamemanager::Instance->Temp; });
}

}  // namespace game
