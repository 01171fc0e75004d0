// The level manager: level set-up from the saved choices, progression after a win, and the cat's
// per-frame loop (objective counts, hunger, look-ahead) with the attack button and breaking.
#include "game/level/Gamemanager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "game/level/ItemsBreak.h"
#include "game/level/Objectives.h"
#include "game/level/TasksScript.h"
#include "game/play/Uiscripts.h"
#include "game/play/break_pieces.h"
#include "game/play/dress.h"
#include "game/play/look_ahead.h"
#include "game/state/Keys.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {
namespace {

// The level of a level scene, or null in any other scene or for a level number outside 1..5.
const objectives::Level* currentLevel(int scene) {
    if (scene != kFirstEnvironment && scene != kSecondEnvironment) return nullptr;
    return objectives::levelOf(scene, getInt(levelKeyOf(scene)));
}

struct HudSlot {
    wh::Ref<wh::Text> Uiscripts::*text;
    wh::Ref<wh::Bar> Uiscripts::*bar;
};
constexpr HudSlot kLabels[3] = {{&Uiscripts::Task1text, &Uiscripts::Task1Slider},
                                {&Uiscripts::Task2text, &Uiscripts::Task2Slider},
                                {&Uiscripts::Task3text, &Uiscripts::Task3Slider}};
constexpr HudSlot kCounts[3] = {{&Uiscripts::task1counter, &Uiscripts::Task1Slider},
                                {&Uiscripts::task2counter, &Uiscripts::Task2Slider},
                                {&Uiscripts::task3counter, &Uiscripts::Task3Slider}};

constexpr float kDrainPerSecond = 0.3f;
constexpr float kGlowBelow = Uiscripts::kLowHunger;

}  // namespace

void Gamemanager::describe(wh::Describe<Gamemanager>& d) {
    d.field("Player", &Gamemanager::Player)
        .field("point1", &Gamemanager::point1)
        .field("point2", &Gamemanager::point2)
        .field("point3", &Gamemanager::point3)
        .field("tempcat", &Gamemanager::tempcat)
        .field("Temp", &Gamemanager::Temp)
        .field("spawncoin", &Gamemanager::spawncoin)
        .field("Confetti", &Gamemanager::Confetti)
        .field("SCENE", &Gamemanager::SCENE)
        .field("CatList", &Gamemanager::CatList)
        .field("ownerList", &Gamemanager::ownerList)
        .field("levelList", &Gamemanager::levelList)
        .field("startpoint", &Gamemanager::startpoint)
        .field("hungerglow", &Gamemanager::hungerglow)
        .op("NextEnviorment1", &Gamemanager::NextEnviorment1)
        .op("NextEnviorment2", &Gamemanager::NextEnviorment2)
        .op("Attackbtn", &Gamemanager::Attackbtn);
}

// Set-up ------------------------------------------------------------------------------------------

void Gamemanager::onCreate() {
    Instance = wh::Ref<Gamemanager>(id());
    SCENE = wh::scenes().activeBuildIndex();

    if (SCENE == kFirstEnvironment || SCENE == kSecondEnvironment) {
        const std::string_view levelKey = levelKeyOf(SCENE);
        const int n = getInt(levelKey);
        wh::Log::plain(std::string(levelKey) + " level " + std::to_string(n));

        startpoint = wh::random().range(0, 5);  // the first five start points only
        Uiscripts& ui = *Uiscripts::instance;   // after the draw: a missing HUD stops the set-up here
        Player->setPosition(wh::at(ui.Startpoint, startpoint)->position());

        if (n >= 1 && n <= kLevelsPerEnvironment) {
            // The stage's own TasksScript is created (and takes over the targets) as the stage comes on.
            wh::at(levelList, n - 1).STAGE->setActive(true);
            const objectives::Level& level = *objectives::levelOf(SCENE, n);
            const TasksScript& targets = *TasksScript::instance;
            for (std::size_t i = 0; i < level.slots.size(); ++i) {
                const objectives::Slot& slot = level.slots[i];
                const int target = targets.*objectives::target(slot.kind);
                (ui.*kLabels[i].text)->text =
                    std::string(slot.label) + std::to_string(target) + std::string(level.separator);
                (ui.*kLabels[i].bar)->setMaxValue(static_cast<float>(target));
            }
        }
    }

    // The dress, in every scene. A stored index outside its list stops here (one warning line).
    dress::wear(CatList, tempcat);
}

void Gamemanager::onFirstFrame() {
    dress::logChoices();
    setInt(keys::START, 0);  // hunger waits for the objective panel's OK
}

// Progression -------------------------------------------------------------------------------------

void Gamemanager::NextEnviorment1() { advance(keys::Enviorment1, keys::UnlockEnviorment1); }
void Gamemanager::NextEnviorment2() { advance(keys::Enviorment2, keys::UnlockEnviorment2); }

void Gamemanager::advance(std::string_view levelKey, std::string_view unlockKey) {
    if (getInt(levelKey) == kLevelsPerEnvironment) {
        setInt(levelKey, 0);
        setInt(unlockKey, kAllUnlocked);
    }
    setInt(levelKey, saturatingAdd(getInt(levelKey), 1));
    // The marker only moves up: replaying an earlier level must not lock the levels already reached.
    const int reached = getInt(levelKey);
    const int marker = getInt(unlockKey);
    if (marker != kAllUnlocked && reached > marker) setInt(unlockKey, reached);
    wh::scenes().load(wh::scenes().activeBuildIndex());
    wh::engine().setTimeScale(1.0f);
}

// Per-frame loop ----------------------------------------------------------------------------------

void Gamemanager::onFrame() {
    showCounts();
    runHunger();
    lookahead::decide(point1, point2, point3, Temp);
}

void Gamemanager::showCounts() {
    const objectives::Level* level = currentLevel(SCENE);
    if (!level) return;
    Uiscripts& ui = *Uiscripts::instance;
    const ItemsBreak& items = *ItemsBreak::instance;
    const TasksScript& targets = *TasksScript::instance;
    for (std::size_t i = 0; i < level->slots.size(); ++i) {
        // A met task reads "3 / 3" beside its tick, though its counter steps one past to fire once.
        const objectives::Kind kind = level->slots[i].kind;
        const int count = std::min(items.*objectives::counter(kind), targets.*objectives::target(kind));
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
        (ui.*kCounts[i].text)->text.assign(digits, end);  // no allocation once the text has room
        (ui.*kCounts[i].bar)->setValue(static_cast<float>(count));
    }
}

wh::ObjectRef Gamemanager::named(wh::ObjectRef& cache, std::string_view name) {
    // Same answer as a fresh search by name while the cached object stays active and keeps its name,
    // without walking the whole scene every frame.
    if (const wh::SceneObject* o = cache.get(); o && o->activeInHierarchy() && o->name() == name) return cache;
    cache = wh::find(name);
    return cache;
}

void Gamemanager::runHunger() {
    Uiscripts& ui = *Uiscripts::instance;
    wh::Bar& hunger = *ui.hungerslider;
    if (getInt(keys::START) == 1) hunger.setValue(hunger.value() - kDrainPerSecond * wh::gameTime().deltaTime);

    const float value = hunger.value();
    if (value >= kGlowBelow) {
        hungerglow = false;
        named(glow_, "LightGlow")->getComponent<wh::ParticleEffect>()->stop();
    } else if (!hungerglow) {
        named(glow_, "LightGlow")->getComponent<wh::ParticleEffect>()->play();
        hungerglow = true;
    }

    // The HUD keeps whether the stop is armed: its rewarded video arms it again.
    if (value <= 0.0f) ui.hungerRanOut();
}

// Attack button -----------------------------------------------------------------------------------

void Gamemanager::Attackbtn() {
    attack::press(Temp, spawncoin, attack::EatenBone::Hidden, [this] { BREAKITEMS(); });
    fire_.lock();
    startRoutine(ButtonDelay());
}

wh::Routine Gamemanager::ButtonDelay() { return fire_.unlockAfter(1.0f); }

void Gamemanager::BREAKITEMS() {
    // A level counts the break (and checks the objectives) before the sound; first name match decides.
    const std::string name = Temp->name();
    const auto has = [&](const char* part) { return name.find(part) != std::string::npos; };
    int ItemsBreak::*counter = has("Barrell")                  ? &ItemsBreak::destroybarrelcounter
                               : has("Bench")                  ? &ItemsBreak::destroybenchcounter
                               : has("Pumpkin")                ? &ItemsBreak::destroypumpkincounter
                               : has("yellow") || has("green") ? nullptr
                               : has("Ball")                   ? &ItemsBreak::destroyballcounter
                               : has("Wood")                   ? &ItemsBreak::destroyboxcounter
                                                               : nullptr;
    if (counter) {
        ++((*ItemsBreak::instance).*counter);
        TasksScript::instance->CheckFinish();
    }
    pieces::playBreakSound(name);
    pieces::reveal(Temp);
    startRoutine(breakobjectvaniched());
}

wh::Routine Gamemanager::breakobjectvaniched() { return pieces::hideOneBrokenLater(); }

}  // namespace game
