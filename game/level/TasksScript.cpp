#include "game/level/TasksScript.h"

namespace game {

void TasksScript::describe(wh::Describe<TasksScript>& d) {
    d.field("touchbarrel", &TasksScript::touchbarrel)
        .field("touchpot", &TasksScript::touchpot)
        .field("touchbench", &TasksScript::touchbench)
        .field("touchball", &TasksScript::touchball)
        .field("touchpumpkin", &TasksScript::touchpumpkin)
        .field("touchbox", &TasksScript::touchbox)
        .field("destroybarrel", &TasksScript::destroybarrel)
        .field("destroypot", &TasksScript::destroypot)
        .field("destroybench", &TasksScript::destroybench)
        .field("destroyball", &TasksScript::destroyball)
        .field("destroypumpkin", &TasksScript::destroypumpkin)
        .field("destroybox", &TasksScript::destroybox)
        .field("target", &TasksScript::target)
        .op("CheckFinish", &TasksScript::CheckFinish)
        .op("particleAndAudio", &TasksScript::particleAndAudio)
        .op("IndicatorOff", &TasksScript::IndicatorOff);
}

void TasksScript::onCreate() {}
void TasksScript::CheckFinish() {}
void TasksScript::particleAndAudio() {}
void TasksScript::IndicatorOff() {}

}  // namespace game
