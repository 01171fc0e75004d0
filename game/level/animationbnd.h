// The delayed stage swap: some time after the scene starts, the opening animation goes off and the
// stage comes on.
#pragma once
#include "platform/core/core.h"

namespace game {

class animationbnd : public wh::Behaviour {
public:
    wh::ObjectRef Stage;      // switched on by the swap
    wh::ObjectRef Animation;  // the opening animation, switched off by the swap

    void onFirstFrame() override;

    static void describe(wh::Describe<animationbnd>& d) {
        d.field("Stage", &animationbnd::Stage).field("Animation", &animationbnd::Animation);
    }

private:
    wh::Routine Delay();
};

}  // namespace game
