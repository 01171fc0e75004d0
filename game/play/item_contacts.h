// Contacts that the level and free-roam handlers of the cat treat alike: wheat falling apart, a coin
// collected, glass and animal sounds. Which of them a contact reaches stays with each handler.
#pragma once
#include "platform/core/core.h"

namespace game::contacts {

/// Writes "check1"; every direct child of `bundle` with both a rigid body and a box collider stops
/// being kinematic and gets its collider enabled. Children missing either are skipped.
void scatterWheat(wh::ObjectRef bundle);

/// Hides and removes `coin`, hands its screen point to the HUD's coin count (and the saved wallet)
/// and plays the coin sound.
void collectCoin(wh::ObjectRef coin);

/// The last test of both handlers: an object tagged "Sheesha" gives the glass-breaking sound; any
/// other gives the sound of the first animal its name holds ("Rat", "Chicken", "duck", "dog"), or none.
/// Neither sound is restarted while it plays.
void glassOrAnimal(const wh::SceneObject& other);

}  // namespace game::contacts
