// The look-ahead in front of the cat, shared by the level and free-roam managers: up to three short
// rays and the decision they post for the attack button ("Attack") and the tongue ("Zuban").
#pragma once
#include "platform/core/core.h"

namespace game::lookahead {

/// Casts from `point1` along the forward of `point1`, then `point2`, then `point3` (3 units each; the
/// first ray that hits decides) and applies the decision table: a pushable item or a table becomes
/// `temp`, a bone too, nothing ahead clears it, anything else leaves it. Log lines "Eat", "NULL object".
void decide(wh::ObjectRef point1, wh::ObjectRef point2, wh::ObjectRef point3, wh::ObjectRef& temp);

}  // namespace game::lookahead
