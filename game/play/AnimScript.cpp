// The animation relay: the rig's "Forward" goes to the animal's "Forwarrd" every frame.
#include "game/play/AnimScript.h"

#include "platform/anim/anim.h"

namespace game {

void AnimScript::onFirstFrame() {
    static_cast<void>(thirdpersonanimation->getComponent<wh::Animator>()->getFloat("Forward"));
}

void AnimScript::onFrame() {
    // Both controllers first, so a relay missing one of them changes nothing at all.
    const wh::Animator& rig = *thirdpersonanimation->getComponent<wh::Animator>();
    wh::Animator& animal = *Animalanimation->getComponent<wh::Animator>();
    Animspeed = rig.getFloat("Forward");
    animal.setFloat("Forwarrd", Animspeed);  // the animal's controller spells it with the double r
}

}  // namespace game
