// The delayed stage swap: 18 seconds of game time after the first frame.
#include "game/level/animationbnd.h"

namespace game {

void animationbnd::onFirstFrame() { startRoutine(Delay()); }

wh::Routine animationbnd::Delay() {
    co_await wh::wait(18.0f);
    Animation->setActive(false);
    Stage->setActive(true);
}

}  // namespace game
