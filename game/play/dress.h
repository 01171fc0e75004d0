// Dressing the cat from the wardrobe's saved choices, the same in level and free-roam scenes.
#pragma once
#include <vector>

#include "game/state/ItemRecords.h"
#include "platform/core/core.h"

namespace game::dress {

/// Switches on the cat model saved under "Cat" (kept in `tempcat`), then the child of "COLLER" at
/// "Coller" and the child of "GLASSES" at "Glasses". Only switches on; a missing entry stops there.
void wear(const std::vector<CatCustomization>& cats, wh::ObjectRef& tempcat);

/// The first-frame diagnostic line with the three saved choices.
void logChoices();

}  // namespace game::dress
