// Lock display, level choice, the loading routine and the advertising requests of the level panel.
#include "game/menus/LevelSelection.h"

#include "game/state/Keys.h"
#include "platform/ads/ads.h"

namespace game {

void LevelSelection::describe(wh::Describe<LevelSelection>& d) {
    d.field("env1locks", &LevelSelection::env1locks)
        .field("env2locks", &LevelSelection::env2locks)
        .field("env3locks", &LevelSelection::env3locks)
        .field("loading", &LevelSelection::loading)
        .op("Enviorment1", &LevelSelection::Enviorment1)
        .op("Enviorment2", &LevelSelection::Enviorment2)
        .op("Enviorment3", &LevelSelection::Enviorment3)
        .op("FreeEnviorment1", &LevelSelection::FreeEnviorment1)
        .op("FreeEnviorment2", &LevelSelection::FreeEnviorment2);
}

void LevelSelection::onCreate() {
    liftLocks(getInt(keys::UnlockEnviorment1), env1locks);
    liftLocks(getInt(keys::UnlockEnviorment2), env2locks);
}

// Entry i covers level i + 1. Level 1 is always open: the markers move only when a level is won, so
// with its lock up a fresh install could never enter level mode. The markers keep their meaning for the
// rest (N lifts the first N locks, 6 all), and nothing is written here.
void LevelSelection::liftLocks(int marker, const std::vector<wh::ObjectRef>& locks) {
    if (!locks.empty()) locks.front()->setActive(false);
    if (marker == kAllUnlocked) {
        for (const wh::ObjectRef& lock : locks) lock->setActive(false);
    } else if (marker >= 1 && marker <= kLevelsPerEnvironment) {
        for (int i = 0; i < marker; ++i) wh::at(locks, i)->setActive(false);
    }
}

void LevelSelection::Enviorment1(int env1) {
    wh::Log::plain("enviorment1");
    setInt(keys::Enviorment1, env1);
    startRoutine(LoadScene1());
    askForAds();
}

void LevelSelection::Enviorment2(int env2) {
    wh::Log::plain("enviorment2");
    setInt(keys::Enviorment2, env2);
    startRoutine(LoadScene2());
    askForAds();
}

// There is no third environment's scene: the choice is stored and the menu stays up.
void LevelSelection::Enviorment3(int env3) {
    wh::Log::plain("enviorment3");
    setInt(keys::Enviorment3, env3);
    askForAds();
}

void LevelSelection::FreeEnviorment1() {
    startRoutine(FreeLoadScene1());
    askForAds();
}

void LevelSelection::FreeEnviorment2() {
    startRoutine(FreeLoadScene2());
    askForAds();
}

wh::Routine LevelSelection::loadAfterWait(std::string scene) {
    loading->setActive(true);
    co_await wh::wait(6.0f);
    wh::scenes().load(scene);
}

// Last in every operation: an advertising service that cannot serve leaves the choice and load intact.
void LevelSelection::askForAds() {
    wh::ads()->showRectangle();
    wh::ads()->showInterstitial();
}

}  // namespace game
