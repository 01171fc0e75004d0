// The animation relay: hands the cat rig's forward speed to the visible animal's animation.
#pragma once
#include "platform/core/core.h"

namespace game {

class AnimScript : public wh::Behaviour {
public:
    wh::ObjectRef thirdpersonanimation;  // carries the movement rig's animation controller
    wh::ObjectRef Animalanimation;       // carries the visible animal's animation controller
    float Animspeed = 0.0f;              // the value relayed in the latest frame

    void onFirstFrame() override;
    void onFrame() override;

    static void describe(wh::Describe<AnimScript>& d) {
        d.field("thirdpersonanimation", &AnimScript::thirdpersonanimation)
            .field("Animalanimation", &AnimScript::Animalanimation)
            .field("Animspeed", &AnimScript::Animspeed);
    }
};

}  // namespace game
