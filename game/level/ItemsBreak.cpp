// The cat's contact handler in level mode: classifies what the cat bumped into by tag (then name) and
// reacts; owns the touch and destroy counters that the objective check compares with its targets.
#include "game/level/ItemsBreak.h"

#include <string>
#include <string_view>
#include <vector>

#include "game/level/TasksScript.h"
#include "game/level/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "platform/anim/anim.h"
#include "platform/indicator/indicator.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"

namespace game {

namespace {
bool has(const std::string& name, std::string_view part) { return name.find(part) != std::string::npos; }
}  // namespace

void ItemsBreak::describe(wh::Describe<ItemsBreak>& d) {
    d.field("TempOwner", &ItemsBreak::TempOwner)
        .field("touchbarrelcounter", &ItemsBreak::touchbarrelcounter)
        .field("touchpotcounter", &ItemsBreak::touchpotcounter)
        .field("touchbenchcounter", &ItemsBreak::touchbenchcounter)
        .field("touchballcounter", &ItemsBreak::touchballcounter)
        .field("touchpumpkincounter", &ItemsBreak::touchpumpkincounter)
        .field("touchboxcounter", &ItemsBreak::touchboxcounter)
        .field("destroybarrelcounter", &ItemsBreak::destroybarrelcounter)
        .field("destroypotcounter", &ItemsBreak::destroypotcounter)
        .field("destroybenchcounter", &ItemsBreak::destroybenchcounter)
        .field("destroyballcounter", &ItemsBreak::destroyballcounter)
        .field("destroypumpkincounter", &ItemsBreak::destroypumpkincounter)
        .field("destroyboxcounter", &ItemsBreak::destroyboxcounter);
}

void ItemsBreak::onCreate() { instance = wh::Ref<ItemsBreak>(id()); }

void ItemsBreak::onCollisionBegin(const wh::Collision& c) {
    wh::SceneObject& other = *c.other;
    const std::string& name = other.name();

    if (other.compareTag("Wheat")) {
        wh::Log::plain("check1");
        const std::vector<wh::ObjectRef> pieces = other.children();  // copy: bodies rebuild as they change
        for (const wh::ObjectRef& piece : pieces) {
            const auto body = piece->getComponent<wh::Rigidbody>();
            const auto box = piece->getComponent<wh::BoxCollider>();
            if (!body || !box) continue;
            body->setKinematic(false);
            box->setEnabled(true);
        }
        return;
    }

    if (other.compareTag("PushObjects")) {
        AudioManagerScript::instance->touchsound->play();
        other.setTag("PushObjectsCircle");
        int* counter = has(name, "Barrell")   ? &touchbarrelcounter
                       : has(name, "Bench")   ? &touchbenchcounter
                       : has(name, "Pumpkin") ? &touchpumpkincounter
                       : has(name, "Box")     ? &touchboxcounter
                                              : nullptr;
        if (!counter) return;
        ++*counter;
        wh::switchOffIndicator(c.other);
        TasksScript::instance->CheckFinish();
        return;
    }

    if (other.compareTag("PushObjectsCircle")) {
        other.setTag("Push");
        if (!has(name, "Ball")) return;
        // The ball keeps its indicator on.
        AudioManagerScript::instance->touchsound->play();
        ++touchballcounter;
        TasksScript::instance->CheckFinish();
        return;
    }

    if (other.compareTag("Coin")) {
        const glm::vec3 where = other.position();
        other.setActive(false);
        wh::destroy(c.other);
        const glm::vec3 screen = wh::mainCamera()->worldToScreen(where);
        Uiscripts::instance->PlayCoinAnim(screen);
        AudioManagerScript::instance->CoinCollectSound->play();
        return;
    }

    const bool boy = other.compareTag("Boy");
    if (boy || other.compareTag("Girl")) {
        AudioManagerScript& audio = *AudioManagerScript::instance;
        const int pick = wh::random().range(0, 3);
        const wh::Ref<wh::AudioSource>& scream = boy ? audio.BoyScreamSound : audio.GirlScreamSound;
        scream->setClip(wh::at(boy ? audio.BOYSCREAM : audio.GIRLSCREAM, pick));
        scream->play();
        wh::Log::plain(boy ? "boy se takraya" : "Girl se takraya");
        TempOwner = c.other;
        other.getComponent<wh::Animator>()->setEnabled(false);
        other.getComponent<wh::BoxCollider>()->setEnabled(false);
        startRoutine(persononplace(c.other));
        return;
    }

    if (other.compareTag("Sheesha")) {
        playIfSilent(AudioManagerScript::instance->PumpkinDestroySound);
        return;
    }

    // Animals carry no tag of their own; their names tell them apart.
    if (has(name, "Rat")) {
        playIfSilent(AudioManagerScript::instance->Ratsound);
    } else if (has(name, "Chicken")) {
        playIfSilent(AudioManagerScript::instance->ChickenSound);
    } else if (has(name, "duck")) {
        playIfSilent(AudioManagerScript::instance->DuckSound);
    } else if (has(name, "dog")) {
        playIfSilent(AudioManagerScript::instance->DogSound);
    }
}

// Each reaction carries its own person, so a second bump while the first reaction runs still gives
// both people their controller and collider back. TempOwner names the person bumped last; a reaction
// clears it only while it still names that reaction's person.
wh::Routine ItemsBreak::persononplace(wh::ObjectRef person) {
    co_await wh::wait(3.0f);
    person->getComponent<wh::Animator>()->setEnabled(true);
    co_await wh::wait(5.0f);
    person->getComponent<wh::BoxCollider>()->setEnabled(true);
    if (TempOwner == person) TempOwner = {};
}

}  // namespace game
