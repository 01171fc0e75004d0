// Free-roam contacts. Unlike a level, the checks do not exclude each other: each runs in turn and reads
// the tag afresh, so a wheat bundle or a pushable item still goes on to the animal check.
#include "game/free/FreeItembreak.h"

#include "game/play/item_contacts.h"
#include "game/play/person_reaction.h"
#include "game/state/AudioManagerScript.h"

namespace game {

void FreeItembreak::onCollisionBegin(const wh::Collision& c) {
    wh::SceneObject& other = *c.other;

    // Wheat or a pushable item, at most one. Every item sounds on its first and its second contact and
    // moves one tag on; nothing is counted.
    if (other.compareTag("Wheat")) {
        Temp = c.other;
        contacts::scatterWheat(c.other);
    } else if (other.compareTag("PushObjects")) {
        AudioManagerScript::instance->touchsound->play();
        other.setTag("PushObjectsCircle");
    } else if (other.compareTag("PushObjectsCircle")) {
        AudioManagerScript::instance->touchsound->play();
        other.setTag("Push");
    }

    // The coin is removed only at the frame's end, so the later checks still read it.
    if (other.compareTag("Coin")) contacts::collectCoin(c.other);

    // People write no log line here.
    if (other.compareTag("Boy")) {
        people::scream(true);
        people::freeze(c.other, TempOwner);
        startRoutine(persononplace(c.other));
    }
    if (other.compareTag("Girl")) {
        people::scream(false);
        people::freeze(c.other, TempOwner);
        startRoutine(persononplace(c.other));
        return;
    }

    contacts::glassOrAnimal(other);
}

// Shorter than in a level: the collider comes back 3 s after the controller, 6 s after the bump.
wh::Routine FreeItembreak::persononplace(wh::ObjectRef person) { return people::comeBack(person, TempOwner, 3.0f); }

}  // namespace game
