// Breaking an item, the same in level and free roam: the sound its name calls for, its pieces shown,
// and the broken item hidden two seconds later. Counting the break is the level's own business.
#pragma once
#include <string>

#include "platform/core/core.h"

namespace game::pieces {

/// The destroy sound by name, first match in this order: "Barrell" barrel; "Bench", "Pumpkin",
/// "yellow", "green" or "Ball" pumpkin; "Wood" box; any other name is silent. Every break buzzes.
void playBreakSound(const std::string& name);

/// Shows the direct children of `item`, then hides again those named "Complete..." or "...Complete"
/// or "...1", and all of them when the item's name starts with "Bench" or "Pumpkin".
void reveal(wh::ObjectRef item);

/// A routine: 2 s of game time later, switches off one active object tagged "break" (if any).
wh::Routine hideOneBrokenLater();

}  // namespace game::pieces
