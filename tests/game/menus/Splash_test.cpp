// The splash: 5 seconds of real time whatever the game-time scale and however slowly frames come,
// then a background load of "MyAds" (the splash runs on for a frame), which opens the menu.
#include <gtest/gtest.h>

#include "game/menus/Splash.h"
#include "game/game.h"
#include "platform/ads/ads.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

namespace {

const char* const kSplash = R"({ "objects": [ { "name": "Splash", "components": [ { "type": "Splash" } ] } ] })";
const char* const kAds =
    R"({ "objects": [ { "name": "Ads", "components": [ { "type": "AdsSetup", "nextScene": "Menu" } ] } ] })";
const char* const kMenu = R"({ "objects": [ { "name": "MenuRoot" } ] })";

struct SplashTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(*e, wh::SceneSource::memory({{"Splash", kSplash}, {"MyAds", kAds}, {"Menu", kMenu}}));
    }
    void step(double seconds) {
        e->virtualClock()->advance(seconds);
        e->frame();
    }
};

}  // namespace

TEST_F(SplashTest, WaitsFiveSecondsOfRealTimeThenLoadsMyAdsInTheBackground) {
    struct Row {
        float timeScale;
        double frameSeconds;  // real time between frames: a slow device draws few frames
    };
    for (const Row r : {Row{1.0f, 1.0 / 60}, Row{0.0f, 1.0 / 60}, Row{0.0f, 0.7}, Row{1.0f, 2.3}}) {
        SCOPED_TRACE(testing::Message() << "scale " << r.timeScale << ", frames of " << r.frameSeconds << " s");
        e->setTimeScale(1.0f);
        ASSERT_TRUE(e->scenes().loadNow("Splash"));
        const double start = e->time().realtime;
        e->setTimeScale(r.timeScale);
        while (!e->scenes().loading()) {
            ASSERT_LT(e->time().realtime - start, 10.0) << "no load was requested";
            step(r.frameSeconds);
            ASSERT_EQ(e->scenes().activeName(), "Splash");
        }
        const double waited = e->time().realtime - start;
        EXPECT_GE(waited, 5.0 - 1e-6);
        EXPECT_LT(waited, 5.0 + r.frameSeconds);
        // A background load: the splash runs on through one more frame, at whose end "MyAds" replaces it.
        EXPECT_TRUE(e->find("Splash"));
        step(r.frameSeconds);
        EXPECT_EQ(e->scenes().activeName(), "MyAds");
        step(r.frameSeconds);
        EXPECT_EQ(e->scenes().activeName(), "Menu");
    }
    // Four visits of "MyAds", one service.
    EXPECT_EQ(e->findComponents<wh::AdsService>().size(), 1u);
}
