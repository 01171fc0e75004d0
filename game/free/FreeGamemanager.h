// The free-roam manager: the level manager without levels. It dresses the cat, looks ahead of it
// every frame and serves the attack button; nothing is counted and hunger never drains.
#pragma once
#include <vector>

#include "game/play/attack.h"
#include "game/state/ItemRecords.h"
#include "platform/core/core.h"

namespace game {

class FreeGamemanager : public wh::Behaviour {
public:
    /// The live free-roam manager; set on creation.
    static inline wh::Ref<FreeGamemanager> Instance;

    wh::ObjectRef Player;  // kept for the scenes; free roam leaves the cat where the scene put it
    wh::ObjectRef point1;  // origin and first direction of the look-ahead
    wh::ObjectRef point2;
    wh::ObjectRef point3;
    wh::ObjectRef tempcat;    // the cat model shown
    wh::ObjectRef Temp;       // the item in front of the cat, or none
    wh::ObjectRef spawncoin;  // template copied when an item breaks
    wh::ObjectRef Confetti;   // kept for the scenes; no objectives here
    int SCENE = 0;            // kept for the scenes; the build index plays no part
    std::vector<CatCustomization> CatList;
    bool staminacheck = true;  // kept for the scenes; there is no low-stamina stop
    int startpoint = 0;        // kept for the scenes
    bool hungerglow = false;   // kept for the scenes; there is no warning glow

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;

    void Attackbtn();
    void BREAKITEMS();

    static void describe(wh::Describe<FreeGamemanager>& d);

private:
    wh::Routine ButtonDelay();
    wh::Routine breakobjectvaniched();
    attack::FireButton fire_;
};

}  // namespace game
