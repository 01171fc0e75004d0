// A bumped person's reaction, shared by the level and free-roam contact handlers: the scream, the
// freeze, and the routine that gives the person back their animation and collider. The handlers
// differ only in how long the collider stays off and in their log lines.
#pragma once
#include "platform/core/core.h"

namespace game::people {

/// Plays the boy's (or girl's) scream player with a clip drawn uniformly from the first three of
/// its list.
void scream(bool boy);

/// Freezes `person`: its animation controller and box collider off, and `owner` names it. A
/// controller with the float "FallYaw" is told where the cat ("Player") stands, for the fall.
void freeze(wh::ObjectRef person, wh::ObjectRef& owner);

/// The reaction routine for one person: 3 s of game time later its animation controller is back on
/// (and plays "GetUp" if it has that state: the drawer shows a person whose controller is off fallen),
/// `colliderAfter` s after that its box collider, and `owner` is cleared if it still names this person
/// (a later reaction owns it otherwise). `owner` must be a field of the script that runs the routine.
wh::Routine comeBack(wh::ObjectRef person, wh::ObjectRef& owner, float colliderAfter);

}  // namespace game::people
