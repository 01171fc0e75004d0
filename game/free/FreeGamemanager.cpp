// The free-roam manager: the level manager's dress, look-ahead, attack button and breaking, with
// everything that belongs to levels left out.
#include "game/free/FreeGamemanager.h"

#include "game/play/break_pieces.h"
#include "game/play/dress.h"
#include "game/play/look_ahead.h"
#include "game/state/Keys.h"

namespace game {

void FreeGamemanager::describe(wh::Describe<FreeGamemanager>& d) {
    d.field("Player", &FreeGamemanager::Player)
        .field("point1", &FreeGamemanager::point1)
        .field("point2", &FreeGamemanager::point2)
        .field("point3", &FreeGamemanager::point3)
        .field("tempcat", &FreeGamemanager::tempcat)
        .field("Temp", &FreeGamemanager::Temp)
        .field("spawncoin", &FreeGamemanager::spawncoin)
        .field("Confetti", &FreeGamemanager::Confetti)
        .field("SCENE", &FreeGamemanager::SCENE)
        .field("CatList", &FreeGamemanager::CatList)
        .field("staminacheck", &FreeGamemanager::staminacheck)
        .field("startpoint", &FreeGamemanager::startpoint)
        .field("hungerglow", &FreeGamemanager::hungerglow)
        .op("Attackbtn", &FreeGamemanager::Attackbtn);
}

void FreeGamemanager::onCreate() {
    Instance = wh::Ref<FreeGamemanager>(id());
    // No start point, stage or objective labels: only the dress.
    dress::wear(CatList, tempcat);
}

void FreeGamemanager::onFirstFrame() {
    dress::logChoices();
    setInt(keys::START, 0);  // nothing in free roam reads it; the HUD's panels still write it
}

// Only the look-ahead: no objective counts, hunger drain, warning glow or exhaustion stop.
void FreeGamemanager::onFrame() { lookahead::decide(point1, point2, point3, Temp); }

void FreeGamemanager::Attackbtn() {
    // The eaten bone stays in the scene: each press may eat it again.
    attack::press(Temp, spawncoin, attack::EatenBone::Stays, [this] { BREAKITEMS(); });
    fire_.lock();
    startRoutine(ButtonDelay());
}

wh::Routine FreeGamemanager::ButtonDelay() { return fire_.unlockAfter(1.0f); }

void FreeGamemanager::BREAKITEMS() {
    // The level's sound by name, but no counter and no objective check.
    pieces::playBreakSound(Temp->name());
    pieces::reveal(Temp);
    startRoutine(breakobjectvaniched());
}

wh::Routine FreeGamemanager::breakobjectvaniched() { return pieces::hideOneBrokenLater(); }

}  // namespace game
