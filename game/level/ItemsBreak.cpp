#include "game/level/ItemsBreak.h"

namespace game {

void ItemsBreak::describe(wh::Describe<ItemsBreak>& d) {
    d.field("TempOwner", &ItemsBreak::TempOwner)
        .field("touchbarrelcounter", &ItemsBreak::touchbarrelcounter)
        .field("touchpotcounter", &ItemsBreak::touchpotcounter)
        .field("touchbenchcounter", &ItemsBreak::touchbenchcounter)
        .field("touchballcounter", &ItemsBreak::touchballcounter)
        .field("touchpumpkincounter", &ItemsBreak::touchpumpkincounter)
        .field("touchboxcounter", &ItemsBreak::touchboxcounter)
        .field("destroybarrelcounter", &ItemsBreak::destroybarrelcounter)
        .field("destroypotcounter", &ItemsBreak::destroypotcounter)
        .field("destroybenchcounter", &ItemsBreak::destroybenchcounter)
        .field("destroyballcounter", &ItemsBreak::destroyballcounter)
        .field("destroypumpkincounter", &ItemsBreak::destroypumpkincounter)
        .field("destroyboxcounter", &ItemsBreak::destroyboxcounter);
}

void ItemsBreak::onCreate() {}
void ItemsBreak::onCollisionBegin(const wh::Collision&) {}

}  // namespace game
