// The level manager: sets the level up on creation (start point, stage, objective labels, the cat's
// dress), advances level and lock marker when a level is won, and runs the cat's per-frame action loop
// (objective counts, hunger, look-ahead, attack button).
#pragma once
#include <string_view>
#include <vector>

#include "game/level/LEVELSselection.h"
#include "game/play/attack.h"
#include "game/state/ItemRecords.h"
#include "platform/core/core.h"

namespace game {

class Gamemanager : public wh::Behaviour {
public:
    /// The live level manager; set on creation.
    static inline wh::Ref<Gamemanager> Instance;

    wh::ObjectRef Player;  // the cat's rig, moved to the start point
    wh::ObjectRef point1;  // origin and first direction of the look-ahead
    wh::ObjectRef point2;
    wh::ObjectRef point3;
    wh::ObjectRef tempcat;    // the cat model shown for this level
    wh::ObjectRef Temp;       // the item in front of the cat, or none
    wh::ObjectRef spawncoin;  // template copied when an item breaks
    wh::ObjectRef Confetti;   // template copied when an objective is met
    int SCENE = 0;            // build index of the scene this manager was created in
    std::vector<CatCustomization> CatList;
    std::vector<CharactersCustomization> ownerList;
    std::vector<LEVELSselection> levelList;
    int startpoint = 0;
    bool hungerglow = false;

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void NextEnviorment1();
    void NextEnviorment2();
    void Attackbtn();
    void BREAKITEMS();

    static void describe(wh::Describe<Gamemanager>& d);

private:
    wh::Routine ButtonDelay();
    wh::Routine breakobjectvaniched();
    void advance(std::string_view levelKey, std::string_view unlockKey);
    void showCounts();
    void runHunger();
    /// The active object called `name`, remembered between frames (searched again once it goes).
    static wh::ObjectRef named(wh::ObjectRef& cache, std::string_view name);
    wh::ObjectRef glow_;  // "LightGlow"
    attack::FireButton fire_;
};

}  // namespace game
