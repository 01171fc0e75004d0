// The attack button: break, miss or eat by "Attack", and the "Fire" button's cool-down.
#include "game/play/attack.h"

#include <string>

#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/render/render.h"

namespace game::attack {
namespace {
constexpr float kBoneMeal = 20.0f;
}  // namespace

void press(wh::ObjectRef temp, wh::ObjectRef coin, EatenBone bone, const std::function<void()>& breakItem) {
    const std::string attack = getString(keys::Attack);
    // A "break" or "eat" left from an earlier run, before this scene's first look-ahead, has no item:
    // the press then changes nothing.
    if (attack == "break" && temp) {
        temp->setTag("break");
        breakItem();
        wh::instantiate(coin, temp->position(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    } else if (attack == "notbreak") {
        AudioManagerScript::instance->MissAttackSound->play();
    } else if (attack == "eat" && temp) {
        wh::Bar& hunger = *Uiscripts::instance->hungerslider;
        hunger.setValue(hunger.value() + kBoneMeal);
        if (bone == EatenBone::Hidden) temp->setActive(false);
        const glm::vec3 screen = wh::mainCamera()->worldToScreen(temp->position());
        Uiscripts::instance->PlayBoneAnim(screen);
    }
}

wh::Button& FireButton::button() {
    // Same answer as a fresh search by name while the remembered object stays active and keeps its
    // name, without walking the scene on every press.
    const wh::SceneObject* o = fire_.get();
    if (!o || !o->activeInHierarchy() || o->name() != "Fire") fire_ = wh::find("Fire");
    return *fire_->getComponent<wh::Button>();
}

void FireButton::lock() { button().interactable = false; }

wh::Routine FireButton::unlockAfter(float seconds) {
    co_await wh::wait(seconds);
    button().interactable = true;
}

}  // namespace game::attack
