// The follower: keeps an object trailing the player's cat along the floor. The tongue attaches one to
// the item it catches and takes it off again when it lets go.
#pragma once
#include "platform/core/core.h"

namespace game {

class movescript : public wh::Behaviour {
public:
    float targetDistance = 2.0f;  // how far behind the target the follower trails
    float smoothTime = 2.0f;      // approach speed, multiplied by the frame time
    wh::ObjectRef target;         // the object followed: the "Player" rig, found on creation
    float distance = 5.0f;        // distance to the target in the latest frame
    wh::ObjectRef temptarget;     // kept for the scenes; the follower does not use it

    void onCreate() override;
    void onAfterUpdates() override;

    /// The follower `item` carries, or none (one taken off with removeFrom no longer counts).
    static wh::Ref<movescript> of(wh::ObjectRef item);
    /// Puts a fresh follower on `item` unless it carries one already; true when it put one on.
    static bool attachTo(wh::ObjectRef item);
    /// Takes the follower off `item`, which stays where it is; an item without one is left alone.
    static void removeFrom(wh::ObjectRef item);

    static void describe(wh::Describe<movescript>& d) {
        d.field("targetDistance", &movescript::targetDistance)
            .field("smoothTime", &movescript::smoothTime)
            .field("target", &movescript::target)
            .field("distance", &movescript::distance)
            .field("temptarget", &movescript::temptarget);
    }
};

}  // namespace game
