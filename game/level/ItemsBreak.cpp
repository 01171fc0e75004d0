// The cat's contact handler in level mode: classifies what the cat bumped into by tag (then name) and
// reacts; owns the touch and destroy counters that the objective check compares with its targets.
#include "game/level/ItemsBreak.h"

#include <string>
#include <string_view>

#include "game/level/TasksScript.h"
#include "game/play/item_contacts.h"
#include "game/play/person_reaction.h"
#include "game/state/AudioManagerScript.h"
#include "platform/indicator/indicator.h"

namespace game {

namespace {
// Plain substring test, case-sensitive: "Box" is found in "WoodBox2" but not in "woodbox2".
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

// TasksScript reads and raises the counters through this reference, so it must be set before the
// first CheckFinish; a handler created later would replace it.
void ItemsBreak::onCreate() { instance = wh::Ref<ItemsBreak>(id()); }

// The item's tag is its contact state: "PushObjects" turns to "PushObjectsCircle" on the first
// contact and to "Push" on the second. No case here matches "Push", so later contacts fall through
// to the last call.
void ItemsBreak::onCollisionBegin(const wh::Collision& c) {
    wh::SceneObject& other = *c.other;
    const std::string& name = other.name();

    // Exactly one case applies.
    if (other.compareTag("Wheat")) {
        contacts::scatterWheat(c.other);
        return;
    }

    if (other.compareTag("PushObjects")) {
        AudioManagerScript::instance->touchsound->play();
        // Retagging comes before the name test, so even an item of no counted kind leaves the
        // untouched state. It also drops out of the "PushObjects" search in
        // TasksScript::IndicatorOff, which is why a counted item's indicator is switched off right
        // here.
        other.setTag("PushObjectsCircle");
        // The first match wins, so a name holding both "Bench" and "Box" counts as a bench. Balls
        // have no entry because they count on their second contact, below.
        int* counter = has(name, "Barrell")   ? &touchbarrelcounter
                       : has(name, "Bench")   ? &touchbenchcounter
                       : has(name, "Pumpkin") ? &touchpumpkincounter
                       : has(name, "Box")     ? &touchboxcounter
                                              : nullptr;
        if (!counter) return;
        // CheckFinish tests for equality, so each single step needs its own check. With a target
        // of 3, the third touch gives 3, the check fires and lifts it to 4, and a fourth touch
        // gives 5 without firing again.
        ++*counter;
        wh::switchOffIndicator(c.other);
        TasksScript::instance->CheckFinish();
        return;
    }

    if (other.compareTag("PushObjectsCircle")) {
        other.setTag("Push");
        // Only balls count on this second contact; the other kinds were counted on the first and
        // have just moved on to "Push".
        if (!has(name, "Ball")) return;
        // The ball keeps its indicator on.
        AudioManagerScript::instance->touchsound->play();
        ++touchballcounter;
        TasksScript::instance->CheckFinish();
        return;
    }

    if (other.compareTag("Coin")) {
        contacts::collectCoin(c.other);
        return;
    }

    const bool boy = other.compareTag("Boy");
    if (boy || other.compareTag("Girl")) {
        people::scream(boy);
        wh::Log::plain(boy ? "boy se takraya" : "Girl se takraya");
        // Freezing precedes the routine because persononplace hands TempOwner on as it stands at
        // that moment. The handler then returns without waiting for the person to come back.
        people::freeze(c.other, TempOwner);
        startRoutine(persononplace(c.other));
        return;
    }

    contacts::glassOrAnimal(other);
}

// A level's person stays untouchable for 8 s: the controller comes back after 3, the collider 5 later.
wh::Routine ItemsBreak::persononplace(wh::ObjectRef person) { return people::comeBack(person, TempOwner, 5.0f); }

}  // namespace game
