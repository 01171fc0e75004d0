// Demo script: turns its object about the vertical axis. Stands in until the game's scenes exist.
#pragma once
#include "platform/core/core.h"

namespace game {

class Spinner : public wh::Behaviour {
public:
    float degreesPerSecond = 90.0f;

    void onFrame() override;
    static void describe(wh::Describe<Spinner>& d) { d.field("degreesPerSecond", &Spinner::degreesPerSecond); }
};

}  // namespace game
