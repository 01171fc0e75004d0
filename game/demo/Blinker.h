// Demo script: a routine that switches its target off and on at a fixed game-time interval.
#pragma once
#include "platform/core/core.h"

namespace game {

class Blinker : public wh::Behaviour {
public:
    wh::ObjectRef target;
    float interval = 1.0f;
    int blinks = 0;

    void onFirstFrame() override;
    static void describe(wh::Describe<Blinker>& d) {
        d.field("target", &Blinker::target).field("interval", &Blinker::interval);
    }

private:
    wh::Routine blink();
};

}  // namespace game
