// What the game asks of the phone, on the shipped scenes: the screen kept on exactly while a level or
// free roam runs, the pause panel when the game comes back on the screen, and short vibrations at a
// break and a coin unless the player turned them off.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/play/Uiscripts.h"
#include "game/play/break_pieces.h"
#include "game/play/item_contacts.h"
#include "game/state/phone.h"
#include "game/state/settings.h"
#include "platform/app/application.h"
#include "platform/app/game_hooks.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

using namespace game;

namespace {

const std::string kAssets = std::string(WH_SOURCE_DIR) + "/assets";

struct PhoneTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(*e, wh::SceneSource::folder(kAssets));
    }
    // A fresh engine on the shipped scenes (one scene's HUD leaves its handle to the next one's).
    void fresh() {
        restart();
        wh::installSceneFiles(*e, wh::SceneSource::folder(kAssets));
    }
    void TearDown() override {
        wh::keepScreenOn(false);
        GameTest::TearDown();
    }
    // As a run that starts past the splash does: the advertising service set up first.
    void load(const char* scene) {
        wh::gameHooks().beforeFirstScene(*e, scene);
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    void hud(const char* op) {
        ASSERT_TRUE(wh::callOperation(*Uiscripts::instance, op)) << op;
        e->runFrames(1);
    }
    bool pausePanel() { return Uiscripts::instance->Pausepanel->activeSelf(); }
};

}  // namespace

TEST_F(PhoneTest, TheScreenStaysOnOnlyWhileALevelRunsWithNoPanelUp) {
    load("ENVIORMENT1");
    struct Step {
        std::function<void()> act;
        const char* what;
        bool kept;
    };
    const Step steps[] = {
        {[] {}, "the objectives on show", false},
        {[&] { hud("ObjectiveOkFunction"); }, "playing", true},
        {[&] { hud("PauseFunction"); }, "paused", false},
        {[&] { hud("ResumeFunction"); }, "playing again", true},
        {[&] {
             Uiscripts::instance->hungerRanOut();
             e->runFrames(1);
         },
         "the low-stamina panel", false},
        {[&] { hud("skip"); }, "playing on", true},
        {[&] {
             hud("HomeFunction");
             e->runFrames(2);
         },
         "home in the menu", false},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(wh::screenKeptOn(), s.kept) << s.what;
        EXPECT_EQ(levelRunning(), s.kept) << s.what;
    }
}

TEST_F(PhoneTest, BackOnTheScreenALevelOrFreeRoamThatRanShowsThePausePanel) {
    for (const char* scene : {"ENVIORMENT1", "FreeENVIORMENT2"}) {
        SCOPED_TRACE(scene);
        fresh();
        load(scene);
        wh::gameHooks().backOnScreen(*e);
        e->runFrames(1);
        EXPECT_FALSE(pausePanel()) << "the objectives were up: nothing ran to pause";
        hud("ObjectiveOkFunction");
        wh::gameHooks().backOnScreen(*e);
        e->runFrames(1);
        EXPECT_TRUE(pausePanel());
        EXPECT_EQ(e->time().timeScale, 0.0f);
        EXPECT_FALSE(wh::screenKeptOn());
        hud("ResumeFunction");
        EXPECT_TRUE(wh::screenKeptOn());
        e->runFrames(5);
        EXPECT_FALSE(pausePanel()) << "one return pauses once";
    }
    fresh();
    load("MainMenu");
    wh::Log::clear();
    wh::gameHooks().backOnScreen(*e);
    e->runFrames(1);
    EXPECT_EQ(testsupport::warnings(), std::vector<std::string>{}) << "the menu has nothing to pause";
}

TEST_F(PhoneTest, ABreakAndACoinBuzzUnlessVibrationIsOff) {
    load("ENVIORMENT1");
    for (bool on : {true, false}) {
        SCOPED_TRACE(on ? "vibration on" : "vibration off");
        Settings s = currentSettings();
        s.vibration = on;
        applySettings(s);
        wh::Log::clear();
        pieces::playBreakSound("Barrell_barrel_A");
        contacts::collectCoin(e->createObject("Coin"));
        EXPECT_EQ(wh::Log::count("vibrate 30"), on ? 1 : 0);
        EXPECT_EQ(wh::Log::count("vibrate 15"), on ? 1 : 0);
    }
}
