// The game's hooks into the engine: set once however often they are registered, the settings read again
// when the store is replaced, the advertising service for a run that starts past the splash, and the
// probe's "play" answer on a small fixture scene.
#include <gtest/gtest.h>

#include <string>

#include "game/state/Keys.h"
#include "game/state/services.h"
#include "game/state/settings.h"
#include "platform/ads/ads.h"
#include "platform/app/game_hooks.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// The hooks come from gameHooks(), which takes no engine, so they outlast each test's own Engine
// and are registered again for every test.
struct ServicesTest : ::testing::Test {
    Engine e;
    // Registration goes before installServices(e), so the game's install hook is already set when
    // this engine's services are put in.
    void SetUp() override {
        Log::setEcho(false);
        game::registerServices();
        game::registerServices();  // a second call changes nothing
        installServices(e);
    }
    // The echo switch belongs to the whole process, so it is turned back on for whatever test runs
    // next.
    void TearDown() override { Log::setEcho(true); }
};
}  // namespace

TEST_F(ServicesTest, EveryHookIsSetAndOnlyTheGamesQuestionIsRegistered) {
    const GameHooks& hooks = gameHooks();
    EXPECT_TRUE(hooks.installServices && hooks.storeReloaded && hooks.beforeFirstScene && hooks.backOnScreen);
    // Two registrations in SetUp still leave one entry. The size is asserted, not just expected,
    // because the next line dereferences begin().
    ASSERT_EQ(hooks.probeQueries.size(), 1u);
    EXPECT_EQ(hooks.probeQueries.begin()->first, "play");
    EXPECT_EQ(answerGameProbe(e, "weather"), "") << "an unknown question is left to the engine";
    ASSERT_NE(e.system<game::SettingsService>(), nullptr);
}

TEST_F(ServicesTest, AReplacedStoreIsReadAgain) {
    Prefs& p = prefs(e);
    p.setInt(game::settings::kMusicVolume, 40);
    p.setInt(game::settings::kLargeText, 1);
    // Writing to the store does not touch the settings in effect: they are a copy taken earlier,
    // so the music volume still reads 100 after 40 was stored.
    EXPECT_EQ(game::currentSettings().musicVolume, 100) << "not before the store is said to be replaced";
    gameHooks().storeReloaded(e);
    EXPECT_EQ(game::currentSettings().musicVolume, 40);
    EXPECT_TRUE(game::currentSettings().largeText);
    // The reload also reaches the audio system, where the stored percentage becomes a fraction: 40
    // / 100 = 0.4.
    EXPECT_FLOAT_EQ(e.system<AudioSystem>()->musicVolume(), 0.4f);
}

TEST_F(ServicesTest, ARunPastTheSplashSetsTheAdvertisingServiceUp) {
    e.scenes().setBuildList({"Splash", "MyAds", "MainMenu"});
    gameHooks().beforeFirstScene(e, "Splash");
    EXPECT_TRUE(e.findComponents<AdsSetup>().empty()) << "the splash leads through the advertising scene itself";
    gameHooks().beforeFirstScene(e, "MainMenu");
    // The call for the splash added none, so this single setup comes from the call for the menu.
    EXPECT_EQ(e.findComponents<AdsSetup>().size(), 1u);
}

TEST_F(ServicesTest, PlayNamesTheCatTheShownCoinsAndItemsTheAttackAndTheWallet) {
    // Each object settles one rule of the answer. Of two players the first is the cat, the
    // inactive Coin2 is left out, and so is the untagged Fence. Ball is listed although it is a
    // child, at its world position: (3, 0, 0) + (0, 0, 1) = (3, 0, 1).
    loadSceneText(e, R"({ "scene": "Yard", "objects": [
      { "name": "Rig", "tag": "Player", "position": [1, 0, 2] },
      { "name": "Stray", "tag": "Player", "position": [9, 0, 9] },
      { "name": "Coin1", "tag": "Coin", "position": [0, 1, 0] },
      { "name": "Coin2", "tag": "Coin", "active": false },
      { "name": "Crate", "tag": "PushObjects", "position": [3, 0, 0],
        "children": [ { "name": "Ball", "tag": "PushObjectsCircle", "position": [0, 0, 1] } ] },
      { "name": "Fence", "tag": "Untagged" } ] })",
                  "Yard");
    // The attack and the wallet are read from the store, not from the scene: the wallet says 7
    // while one coin is shown.
    prefs(e).setString(game::keys::Attack, "break");
    prefs(e).setInt(game::keys::Coin, 7);
    // The answer is compared as one whole string, so key order and number format count too, and
    // the screen size has to be asked for at run time.
    const glm::ivec2 s = screenSize();
    const std::string screen = "[" + std::to_string(s.x) + "," + std::to_string(s.y) + "]";
    // No camera in the scene: no camera axes and no screen points.
    EXPECT_EQ(answerGameProbe(e, "play"),
              R"({"attack":"break","cat":{"forward":[0.0,0.0,1.0],"name":"Rig","tag":"Player","world":[1.0,0.0,2.0]},)"
              R"("coins":[{"name":"Coin1","tag":"Coin","world":[0.0,1.0,0.0]}],)"
              R"("items":[{"name":"Crate","tag":"PushObjects","world":[3.0,0.0,0.0]},)"
              R"({"name":"Ball","tag":"PushObjectsCircle","world":[3.0,0.0,1.0]}],)"
              R"("scene":"Yard","screen":)" +
                  screen + R"(,"wallet":7})");
}
