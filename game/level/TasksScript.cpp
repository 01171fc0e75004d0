// The level's objectives: on each counted touch or break, ticks the objectives just met, celebrates
// them, switches off indicators of met kinds and, once the level's three objectives hold, completes.
#include "game/level/TasksScript.h"

#include <array>
#include <string>
#include <string_view>

#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/indicator/indicator.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

enum Kind {
    TouchBarrel,
    TouchPot,
    TouchBench,
    TouchBall,
    TouchPumpkin,
    TouchBox,
    DestroyBarrel,
    DestroyPot,
    DestroyBench,
    DestroyBall,
    DestroyPumpkin,
    DestroyBox,
};

struct KindInfo {
    int TasksScript::*target;
    int ItemsBreak::*counter;
    std::string_view indicatorPart;  // "" for pots: they have no indicator search
};

// Indexed by Kind. The indicator name parts differ in case between kinds on purpose: they must match
// the names the scenes give their items.
constexpr std::array<KindInfo, 12> kKinds{{
    {&TasksScript::touchbarrel, &ItemsBreak::touchbarrelcounter, "barrel"},
    {&TasksScript::touchpot, &ItemsBreak::touchpotcounter, ""},
    {&TasksScript::touchbench, &ItemsBreak::touchbenchcounter, "bench"},
    {&TasksScript::touchball, &ItemsBreak::touchballcounter, "ball"},
    {&TasksScript::touchpumpkin, &ItemsBreak::touchpumpkincounter, "Pumpkin"},
    {&TasksScript::touchbox, &ItemsBreak::touchboxcounter, "Wood"},
    {&TasksScript::destroybarrel, &ItemsBreak::destroybarrelcounter, "barrel"},
    {&TasksScript::destroypot, &ItemsBreak::destroypotcounter, ""},
    {&TasksScript::destroybench, &ItemsBreak::destroybenchcounter, "bench"},
    {&TasksScript::destroyball, &ItemsBreak::destroyballcounter, "ball"},
    {&TasksScript::destroypumpkin, &ItemsBreak::destroypumpkincounter, "Pumpkin"},
    {&TasksScript::destroybox, &ItemsBreak::destroyboxcounter, "wood"},
}};

constexpr std::array<Kind, 12> kCheckOrder{
    DestroyBarrel, DestroyBall, DestroyBench, DestroyBox, DestroyPot, DestroyPumpkin,
    TouchBall,     TouchBarrel, TouchBench,   TouchBox,   TouchPot,   TouchPumpkin,
};

constexpr std::array<Kind, 10> kIndicatorOrder{
    TouchBox,    TouchBarrel,   TouchBall,    TouchBench, TouchPumpkin,
    DestroyBall, DestroyBarrel, DestroyBench, DestroyBox, DestroyPumpkin,
};

using Objectives = std::array<Kind, 3>;  // slot 1, 2, 3

// Per environment (build index 1, 2), per level 1..5; the same assignment the labels use.
constexpr std::array<std::array<Objectives, 5>, 2> kObjectives{{
    {{
        {TouchBench, TouchPumpkin, DestroyBarrel},
        {TouchBarrel, TouchBall, DestroyBox},
        {DestroyBarrel, DestroyBall, DestroyBox},
        {DestroyBench, DestroyBall, DestroyBox},
        {TouchPumpkin, DestroyBarrel, DestroyBench},
    }},
    {{
        {TouchPumpkin, DestroyBench, DestroyBox},
        {TouchBall, TouchBox, DestroyPumpkin},
        {TouchBench, DestroyBarrel, DestroyBall},
        {TouchBarrel, TouchBall, TouchBox},
        {DestroyBarrel, DestroyBench, DestroyBox},
    }},
}};

bool validLevel(int level) { return level >= 1 && level <= 5; }

// The level of scene 1 or 2 as saved now; 0 for any other scene.
int currentLevel(int scene) {
    if (scene == 1) return getInt(keys::Enviorment1);
    if (scene == 2) return getInt(keys::Enviorment2);
    return 0;
}

// Slot 0..2 that the current level gives the kind, or -1.
int slotOf(Kind kind) {
    const int scene = Gamemanager::Instance->SCENE;
    const int level = currentLevel(scene);
    if (!validLevel(level)) return -1;  // also every scene but 1 and 2
    const Objectives& slots = kObjectives[static_cast<std::size_t>(scene - 1)][static_cast<std::size_t>(level - 1)];
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i] == kind) return static_cast<int>(i);
    return -1;
}

void markSlotDone(int slot) {
    Uiscripts& ui = *Uiscripts::instance;
    const std::array<wh::Ref<wh::Text>, 3> counters{ui.task1counter, ui.task2counter, ui.task3counter};
    const std::array<wh::ObjectRef, 3> ticks{ui.task1Tick, ui.task2Tick, ui.task3Tick};
    counters[static_cast<std::size_t>(slot)]->setEnabled(false);
    ticks[static_cast<std::size_t>(slot)]->setActive(true);
}

}  // namespace

void TasksScript::describe(wh::Describe<TasksScript>& d) {
    d.field("touchbarrel", &TasksScript::touchbarrel)
        .field("touchpot", &TasksScript::touchpot)
        .field("touchbench", &TasksScript::touchbench)
        .field("touchball", &TasksScript::touchball)
        .field("touchpumpkin", &TasksScript::touchpumpkin)
        .field("touchbox", &TasksScript::touchbox)
        .field("destroybarrel", &TasksScript::destroybarrel)
        .field("destroypot", &TasksScript::destroypot)
        .field("destroybench", &TasksScript::destroybench)
        .field("destroyball", &TasksScript::destroyball)
        .field("destroypumpkin", &TasksScript::destroypumpkin)
        .field("destroybox", &TasksScript::destroybox)
        .field("target", &TasksScript::target)
        .op("CheckFinish", &TasksScript::CheckFinish)
        .op("particleAndAudio", &TasksScript::particleAndAudio)
        .op("IndicatorOff", &TasksScript::IndicatorOff);
}

void TasksScript::onCreate() { instance = wh::Ref<TasksScript>(id()); }

void TasksScript::CheckFinish() {
    ItemsBreak& items = *ItemsBreak::instance;

    // Each kind fires once: on the check where its counter equals its target, after which the counter
    // sits one past the target and can no longer be equal.
    for (const Kind kind : kCheckOrder) {
        const KindInfo& info = kKinds[kind];
        int& counter = items.*info.counter;
        if (counter != this->*info.target) continue;
        if (kind == DestroyBarrel || kind == DestroyPot || kind == TouchPot)
            wh::Log::plain("pARTICLE CHALNE HAI + TASK COMPLETE SOUND CHALANA HAI ");
        if (const int slot = slotOf(kind); slot >= 0) markSlotDone(slot);
        counter += 1;
        particleAndAudio();
    }

    const int scene = Gamemanager::Instance->SCENE;
    wh::Log::plain(std::to_string(scene));
    int level = 0;
    if (scene == 1) {
        level = getInt(keys::Enviorment1);
    } else if (scene == 2) {
        level = getInt(keys::Enviorment2);
        wh::Log::plain(std::to_string(level) + "  LEVEL NO OF Enviorment2");
    } else if (scene == 3) {
        // A third environment has no objectives of its own: it only reports, it never completes.
        const int third = getInt(keys::Enviorment3);
        wh::Log::plain(std::to_string(third) + "  LEVEL NO OF Enviorment3");
        if (validLevel(third)) wh::Log::plain("Complete panel");
        return;
    } else {
        return;
    }
    if (!validLevel(level)) return;

    if (scene == 1 && level == 2) wh::Log::plain("abi nai owi complete");
    IndicatorOff();

    // "At least": counts past a target (which every met kind has) do not block completion.
    const Objectives& slots = kObjectives[static_cast<std::size_t>(scene - 1)][static_cast<std::size_t>(level - 1)];
    for (const Kind kind : slots) {
        const KindInfo& info = kKinds[kind];
        if (items.*info.counter < this->*info.target) return;
    }
    wh::Log::plain("Complete panel");
    startRoutine(Completepanel());
}

void TasksScript::particleAndAudio() {
    const glm::vec3 at = wh::findWithTag("Player")->position() + glm::vec3(0.0f, 2.0f, 0.0f);
    wh::instantiate(Gamemanager::Instance->Confetti, at, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    AudioManagerScript::instance->TaskComplete->play();
    Uiscripts& ui = *Uiscripts::instance;
    const int pick = wh::random().range(0, 9);
    ui.effect->getComponent<wh::Image>()->picture = wh::at(ui.TCEffect, pick);
    ui.effect->setActive(true);
    startRoutine(effectoff());
}

void TasksScript::IndicatorOff() {
    wh::Log::plain("abi nai owi complete");
    target = wh::findAllWithTag("PushObjects");
    const ItemsBreak& items = *ItemsBreak::instance;
    for (const Kind kind : kIndicatorOrder) {
        const KindInfo& info = kKinds[kind];
        if (items.*info.counter <= this->*info.target) continue;  // not fired yet
        for (const wh::ObjectRef& item : target)
            if (item->name().find(info.indicatorPart) != std::string::npos) wh::switchOffIndicator(item);
    }
}

// Overlapping celebrations share `effect`: the first of their routines to end hides it.
wh::Routine TasksScript::effectoff() {
    co_await wh::wait(1.0f);
    Uiscripts::instance->effect->setActive(false);
}

wh::Routine TasksScript::Completepanel() {
    {
        Uiscripts& ui = *Uiscripts::instance;
        const int pick = wh::random().range(0, 2);
        ui.CompleteEffect->getComponent<wh::Image>()->picture = wh::at(ui.MCEffect, pick);
        ui.CompleteEffect->setActive(true);
    }
    co_await wh::wait(3.0f);
    Uiscripts& ui = *Uiscripts::instance;
    ui.controller->setActive(false);
    ui.Completepanel->setActive(true);
    ui.CompleteEffect->setActive(false);
    AudioManagerScript& audio = *AudioManagerScript::instance;
    audio.LevelComplete->play();
    audio.BgSound->stop();
    // Advertising last, after every effect on the game's state.
    wh::ads()->showRectangle();
    wh::ads()->showInterstitial();
}

}  // namespace game
