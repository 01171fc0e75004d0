// The cat's contact handler in level mode: counts first touches, scatters wheat, collects coins, makes
// people react and animals sound; owns the touch and destroy counters the objectives compare.
#pragma once
#include "platform/core/core.h"

namespace game {

class ItemsBreak : public wh::Behaviour {
public:
    static inline wh::Ref<ItemsBreak> instance;

    wh::ObjectRef TempOwner;  // the person whose reaction started last
    int touchbarrelcounter = 0;
    int touchpotcounter = 0;
    int touchbenchcounter = 0;
    int touchballcounter = 0;
    int touchpumpkincounter = 0;
    int touchboxcounter = 0;
    int destroybarrelcounter = 0;
    int destroypotcounter = 0;
    int destroybenchcounter = 0;
    int destroyballcounter = 0;
    int destroypumpkincounter = 0;
    int destroyboxcounter = 0;

    void onCreate() override;
    void onCollisionBegin(const wh::Collision& c) override;

    static void describe(wh::Describe<ItemsBreak>& d);

private:
    wh::Routine persononplace(wh::ObjectRef person);
};

}  // namespace game
