/*
 * An endless routine, started on the first frame, toggles the target and counts the flips.
 */
#include "game/demo/Blinker.h"

namespace game {

void Blinker::onFirstFrame() { startRoutine(blink()); }

wh::Routine Blinker::blink() {
    for (;;) {
        // Waiting first keeps the target's starting state for one interval.
        co_await wh::wait(interval);
        target->setActive(!target->activeSelf());
        ++blinks;
        wh::Log::plain("blink " + std::to_string(blinks) + ": " + target->name() +
                       (target->activeSelf() ? " on" : " off"));
    }
}

}  // namespace game
