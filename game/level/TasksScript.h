// The level's objectives: targets per kind, the check that ticks met objectives and celebrates, the
// indicator switch-off and the completion sequence.
#pragma once
#include <vector>

#include "platform/core/core.h"

namespace game {

class TasksScript : public wh::Behaviour {
public:
    static inline wh::Ref<TasksScript> instance;

    int touchbarrel = 0;
    int touchpot = 0;
    int touchbench = 0;
    int touchball = 0;
    int touchpumpkin = 0;
    int touchbox = 0;
    int destroybarrel = 0;
    int destroypot = 0;
    int destroybench = 0;
    int destroyball = 0;
    int destroypumpkin = 0;
    int destroybox = 0;
    std::vector<wh::ObjectRef> target;  // the last search for untouched items

    void onCreate() override;

    void CheckFinish();
    void particleAndAudio();
    void IndicatorOff();

    static void describe(wh::Describe<TasksScript>& d);

private:
    wh::Routine effectoff();
    wh::Routine Completepanel();
};

}  // namespace game
