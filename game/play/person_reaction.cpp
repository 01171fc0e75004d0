// The people's reaction to the cat: scream, freeze, and coming back, each reaction with its own person.
#include "game/play/person_reaction.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "game/state/AudioManagerScript.h"
#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace game::people {

void scream(bool boy) {
    AudioManagerScript& audio = *AudioManagerScript::instance;
    const int pick = wh::random().range(0, 3);
    const wh::Ref<wh::AudioSource>& player = boy ? audio.BoyScreamSound : audio.GirlScreamSound;
    player->setClip(wh::at(boy ? audio.BOYSCREAM : audio.GIRLSCREAM, pick));
    player->play();
}

void freeze(wh::ObjectRef person, wh::ObjectRef& owner) {
    owner = person;
    wh::Animator& anim = *person->getComponent<wh::Animator>();
    // The drawer shows a person whose controller is off falling on their back, first turned to face
    // the cat (degrees about the vertical, 0 when it is straight ahead), so they fall away from it.
    if (anim.hasParameter("FallYaw")) {
        float yaw = 0.0f;
        if (const wh::ObjectRef cat = wh::findWithTag("Player")) {
            const glm::vec3 d = glm::inverse(person->rotation()) * (cat->position() - person->position());
            if (d.x * d.x + d.z * d.z > 1e-6f) yaw = glm::degrees(std::atan2(d.x, d.z));
        }
        anim.setFloat("FallYaw", yaw);
    }
    anim.setEnabled(false);
    person->getComponent<wh::BoxCollider>()->setEnabled(false);
}

// The routine carries its own person, so a second bump while the first reaction runs still gives both
// people their controller and collider back.
wh::Routine comeBack(wh::ObjectRef person, wh::ObjectRef& owner, float colliderAfter) {
    co_await wh::wait(3.0f);
    wh::Animator& anim = *person->getComponent<wh::Animator>();
    anim.setEnabled(true);
    // While the controller was off the person lay where they fell; a controller that can, gets up.
    if (anim.hasState("GetUp")) anim.play("GetUp");
    co_await wh::wait(colliderAfter);
    person->getComponent<wh::BoxCollider>()->setEnabled(true);
    if (owner == person) owner = {};
}

}  // namespace game::people
