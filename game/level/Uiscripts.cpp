/*
 * Publishes the level HUD's fields and argument-free operations under string names, so that they
 * can be reached by name as well as from C++. Control enters either through the frame callbacks or
 * through one of the registered operations. The callbacks and operations defined here have empty
 * bodies: calling them changes no panel, text or counter, and no order of calls is needed between
 * them.
 */
#include "game/level/Uiscripts.h"

namespace game {

// Each entry pairs a string with a pointer to a member. The compiler checks the pointer but not
// the string, so renaming a member leaves its published name as it was until the string is edited
// too. Anything bound by the old string depends on that text.
void Uiscripts::describe(wh::Describe<Uiscripts>& d) {
    d.field("controller", &Uiscripts::controller)
        .field("TCEffect", &Uiscripts::TCEffect)
        .field("MCEffect", &Uiscripts::MCEffect)
        .field("effect", &Uiscripts::effect)
        .field("CompleteEffect", &Uiscripts::CompleteEffect)
        .field("Objectivepanel", &Uiscripts::Objectivepanel)
        .field("Pausepanel", &Uiscripts::Pausepanel)
        .field("Completepanel", &Uiscripts::Completepanel)
        .field("Failedpanel", &Uiscripts::Failedpanel)
        .field("LowStaminapanel", &Uiscripts::LowStaminapanel)
        .field("CoinCollector", &Uiscripts::CoinCollector)
        .field("CoinAnim", &Uiscripts::CoinAnim)
        .field("BoneCollector", &Uiscripts::BoneCollector)
        .field("BoneAnim", &Uiscripts::BoneAnim)
        .field("Coincounter", &Uiscripts::Coincounter)
        .field("Bonecounter", &Uiscripts::Bonecounter)
        .field("hungerslider", &Uiscripts::hungerslider)
        .field("Task1Slider", &Uiscripts::Task1Slider)
        .field("Task2Slider", &Uiscripts::Task2Slider)
        .field("Task3Slider", &Uiscripts::Task3Slider)
        .field("objectivetext", &Uiscripts::objectivetext)
        .field("cointext", &Uiscripts::cointext)
        .field("bonetext", &Uiscripts::bonetext)
        .field("Task1text", &Uiscripts::Task1text)
        .field("Task2text", &Uiscripts::Task2text)
        .field("Task3text", &Uiscripts::Task3text)
        .field("ObjectiveMissions", &Uiscripts::ObjectiveMissions)
        .field("scene", &Uiscripts::scene)
        .field("Delayshowtext", &Uiscripts::Delayshowtext)
        .field("task1counter", &Uiscripts::task1counter)
        .field("task2counter", &Uiscripts::task2counter)
        .field("task3counter", &Uiscripts::task3counter)
        .field("task1Tick", &Uiscripts::task1Tick)
        .field("task2Tick", &Uiscripts::task2Tick)
        .field("task3Tick", &Uiscripts::task3Tick)
        .field("Startpoint", &Uiscripts::Startpoint)
        .field("msg", &Uiscripts::msg)
        .op("objectivetextfunction", &Uiscripts::objectivetextfunction)
        .op("ObjectiveOkFunction", &Uiscripts::ObjectiveOkFunction)
        .op("PauseFunction", &Uiscripts::PauseFunction)
        .op("ResumeFunction", &Uiscripts::ResumeFunction)
        .op("RestartFunction", &Uiscripts::RestartFunction)
        .op("HomeFunction", &Uiscripts::HomeFunction)
        .op("watchvideo", &Uiscripts::watchvideo)
        .op("skip", &Uiscripts::skip)
        .op("Rewardedvideo", &Uiscripts::Rewardedvideo)
        .op("MsgOffDelay", &Uiscripts::MsgOffDelay);
}

// Does not register an instance, unlike the onCreate of ItemsBreak and TasksScript, so creating
// this object publishes no shared reference to it.
void Uiscripts::onCreate() {}
void Uiscripts::onFirstFrame() {}
void Uiscripts::onFrame() {}
void Uiscripts::objectivetextfunction() {}
void Uiscripts::ObjectiveOkFunction() {}
void Uiscripts::PauseFunction() {}
void Uiscripts::ResumeFunction() {}
void Uiscripts::RestartFunction() {}
void Uiscripts::HomeFunction() {}
// This and PlayBoneAnim take a vector, and neither is among the operations registered in describe,
// so they are reached by direct C++ calls. The parameter is unnamed because the body does not use
// it.
void Uiscripts::PlayCoinAnim(glm::vec3) {}
void Uiscripts::PlayBoneAnim(glm::vec3) {}
void Uiscripts::watchvideo() {}
void Uiscripts::skip() {}
void Uiscripts::Rewardedvideo() {}
void Uiscripts::MsgOffDelay() {}

}  // namespace game
