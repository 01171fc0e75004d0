// The level's objectives: on each counted touch or break, ticks the objectives just met, celebrates
// them, switches off indicators of met kinds and, once the level's three objectives hold, completes.
#include "game/level/TasksScript.h"

#include <array>
#include <string>
#include <string_view>

#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/level/Objectives.h"
#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "game/state/phone.h"
#include "platform/ads/ads.h"
#include "platform/indicator/indicator.h"
#include "platform/ui/ui.h"

namespace game {

namespace {

using objectives::Kind;

constexpr std::array<Kind, 12> kCheckOrder{
    Kind::DestroyBarrel, Kind::DestroyBall,    Kind::DestroyBench, Kind::DestroyBox,
    Kind::DestroyPot,    Kind::DestroyPumpkin, Kind::TouchBall,    Kind::TouchBarrel,
    Kind::TouchBench,    Kind::TouchBox,       Kind::TouchPot,     Kind::TouchPumpkin,
};

constexpr std::array<Kind, 10> kIndicatorOrder{
    Kind::TouchBox,    Kind::TouchBarrel,   Kind::TouchBall,    Kind::TouchBench, Kind::TouchPumpkin,
    Kind::DestroyBall, Kind::DestroyBarrel, Kind::DestroyBench, Kind::DestroyBox, Kind::DestroyPumpkin,
};

constexpr float kMusicUnderFanfare = 0.4f;  // of the music's own volume

// The current level of a level scene as saved now; null in any other scene or outside 1..5.
const objectives::Level* currentLevel(int scene) {
    if (scene != kFirstEnvironment && scene != kSecondEnvironment) return nullptr;
    return objectives::levelOf(scene, getInt(levelKeyOf(scene)));
}

// Slot 0..2 that the current level gives the kind, or -1.
int slotOf(Kind kind) {
    const objectives::Level* level = currentLevel(Gamemanager::Instance->SCENE);
    if (!level) return -1;
    for (std::size_t i = 0; i < level->slots.size(); ++i)
        if (level->slots[i].kind == kind) return static_cast<int>(i);
    return -1;
}

// The count stays on its line, so "3 / 3" still reads once the tick comes beside it.
void markSlotDone(int slot) {
    Uiscripts& ui = *Uiscripts::instance;
    const std::array<wh::ObjectRef, 3> ticks{ui.task1Tick, ui.task2Tick, ui.task3Tick};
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
        int& counter = items.*objectives::counter(kind);
        if (counter != this->*objectives::target(kind)) continue;
        if (kind == Kind::DestroyBarrel || kind == Kind::DestroyPot || kind == Kind::TouchPot)
            wh::Log::plain("pARTICLE CHALNE HAI + TASK COMPLETE SOUND CHALANA HAI ");
        if (const int slot = slotOf(kind); slot >= 0) markSlotDone(slot);
        counter += 1;
        particleAndAudio();
    }

    const int scene = Gamemanager::Instance->SCENE;
    wh::Log::plain(std::to_string(scene));
    int level = 0;
    if (scene == kFirstEnvironment) {
        level = getInt(keys::Enviorment1);
    } else if (scene == kSecondEnvironment) {
        level = getInt(keys::Enviorment2);
        wh::Log::plain(std::to_string(level) + "  LEVEL NO OF Enviorment2");
    } else if (scene == 3) {
        // A third environment has no objectives of its own: it only reports, it never completes.
        const int third = getInt(keys::Enviorment3);
        wh::Log::plain(std::to_string(third) + "  LEVEL NO OF Enviorment3");
        if (third >= 1 && third <= kLevelsPerEnvironment) wh::Log::plain("Complete panel");
        return;
    } else {
        return;
    }
    const objectives::Level* slots = objectives::levelOf(scene, level);
    if (!slots) return;

    if (scene == kFirstEnvironment && level == 2) wh::Log::plain("abi nai owi complete");
    IndicatorOff();

    // "At least": counts past a target (which every met kind has) do not block completion.
    for (const objectives::Slot& slot : slots->slots)
        if (items.*objectives::counter(slot.kind) < this->*objectives::target(slot.kind)) return;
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
        if (items.*objectives::counter(kind) <= this->*objectives::target(kind)) continue;  // not fired yet
        const std::string_view part = objectives::indicatorPart(kind);
        for (const wh::ObjectRef& item : target)
            if (item->name().find(part) != std::string::npos) wh::switchOffIndicator(item);
    }
}

// Overlapping celebrations share `effect`: the first of their routines to end hides it.
wh::Routine TasksScript::effectoff() {
    co_await wh::wait(1.0f);
    Uiscripts::instance->effect->setActive(false);
}

wh::Routine TasksScript::Completepanel() {
    buzz(Buzz::LevelWon);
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
    // The level's music carries on under the panel, held low while the fanfare plays. A scale and its
    // undoing, so completions that overlap still leave the music at its own volume.
    const wh::Ref<wh::AudioSource> music = audio.BgSound;
    const float fanfare = audio.LevelComplete->clip().length;
    music->setVolume(music->volume() * kMusicUnderFanfare);
    // Advertising last, after every effect on the game's state.
    wh::ads()->showRectangle();
    wh::ads()->showInterstitial();
    co_await wh::wait(fanfare);
    if (music) music->setVolume(music->volume() / kMusicUnderFanfare);
}

}  // namespace game
