// The indicator spawner: one indicator copy under each active item tagged "PushObjects".
#include "game/level/PlaceHolder.h"

namespace game {

void PlaceHolder::onFirstFrame() {
    Target = wh::findAllWithTag("PushObjects");
    // A copy keeps the template's local placement, so every item carries it at the same local spot.
    for (const wh::ObjectRef& item : Target) wh::instantiate(myIndicator, item);
}

}  // namespace game
