#include "game/level/Gamemanager.h"

namespace game {

void Gamemanager::describe(wh::Describe<Gamemanager>& d) {
    d.field("Player", &Gamemanager::Player)
        .field("point1", &Gamemanager::point1)
        .field("point2", &Gamemanager::point2)
        .field("point3", &Gamemanager::point3)
        .field("tempcat", &Gamemanager::tempcat)
        .field("Temp", &Gamemanager::Temp)
        .field("spawncoin", &Gamemanager::spawncoin)
        .field("Confetti", &Gamemanager::Confetti)
        .field("SCENE", &Gamemanager::SCENE)
        .field("CatList", &Gamemanager::CatList)
        .field("ownerList", &Gamemanager::ownerList)
        .field("levelList", &Gamemanager::levelList)
        .field("staminacheck", &Gamemanager::staminacheck)
        .field("startpoint", &Gamemanager::startpoint)
        .field("hungerglow", &Gamemanager::hungerglow)
        .op("NextEnviorment1", &Gamemanager::NextEnviorment1)
        .op("NextEnviorment2", &Gamemanager::NextEnviorment2)
        .op("Attackbtn", &Gamemanager::Attackbtn);
}

void Gamemanager::onCreate() {}
void Gamemanager::onFirstFrame() {}
void Gamemanager::onFrame() {}
void Gamemanager::NextEnviorment1() {}
void Gamemanager::NextEnviorment2() {}
void Gamemanager::Attackbtn() {}
void Gamemanager::BREAKITEMS() {}

}  // namespace game
