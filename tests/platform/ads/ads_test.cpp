// The advertising stand-in: set up once by "MyAds", kept across loads, every call logged in order,
// rewarded results delivered after their real-time delay.
#include <gtest/gtest.h>

#include "platform/ads/ads.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Tests the advertising service end to end. A scene held in memory is loaded with one AdsSetup
// component, ads() then hands back the service, and the tests call it and compare its call list,
// the log and the results collected by a callback. The module is installed before a scene is
// loaded, because the scene text names its component type. Results arrive while frames run, so a
// test calls first, then steps time, then looks at what was received.
const char* const kEmptyScene = R"({ "scene": "%s", "objects": [ { "name": "Root" } ] })";

// The mark is swapped by a string replace, not by a print function. In a text without it, find
// would give npos and replace would throw std::out_of_range.
std::string emptyScene(const std::string& name) {
    std::string t = kEmptyScene;
    return t.replace(t.find("%s"), 2, name);
}

// "MyAds" carries one AdsSetup with `fields` (JSON members); "Splash" and "Menu" one empty object each.
std::string myAds(const std::string& fields) {
    // The comma goes in only together with fields, since JSON allows none before a closing brace.
    return R"({ "scene": "MyAds", "objects": [ { "name": "Setup", "components": [ { "type": "AdsSetup")" +
           (fields.empty() ? "" : ", " + fields) + " } ] } ] }";
}

struct AdsTest : ::testing::Test {
    Engine e;
    void SetUp() override {
        installAds(e);
        // Cleared last, so that the counts in a test start from nothing.
        Log::clear();
    }
    // Each call installs the scenes afresh, so a second call can bring other settings to "MyAds".
    Ref<AdsService> loadMyAds(const std::string& fields = "") {
        installSceneFiles(
            e, SceneSource::memory(
                   {{"Splash", emptyScene("Splash")}, {"MyAds", myAds(fields)}, {"Menu", emptyScene("Menu")}}));
        // EXPECT rather than ASSERT: a fatal assertion can't be used in a function that returns a
        // value.
        EXPECT_TRUE(e.scenes().loadNow("MyAds"));
        return ads();
    }

    struct Received {
        AdResult result;
        double at;
    };
    std::vector<Received> received;
    AdsService::RewardedCallback recorder() {
        // The callback holds a bare pointer to the fixture and stamps real time, which still
        // advances at time scale 0.
        return [this](AdResult r) { received.push_back({r, e.time().realtime}); };
    }
};
}  // namespace

TEST_F(AdsTest, RewardedVideoReportsEachResultAfterItsRealTimeDelayWhilePaused) {
    Ref<AdsService> s = loadMyAds(R"("resultDelay": 0.5)");
    ASSERT_TRUE(s);
    e.setTimeScale(0.0f);  // the game pauses while a video plays
    for (AdResult r : {AdResult::Finished, AdResult::Skipped, AdResult::Failed}) {
        SCOPED_TRACE(std::string(adResultName(r)));
        received.clear();
        s->setRewardedResult(r);
        ASSERT_TRUE(s->isReady());
        const double shownAt = e.time().realtime;
        s->showRewarded("rewardedVideo", recorder());
        EXPECT_TRUE(received.empty());  // never inside the call
        // 28 frames of 1/60 s, about 0.467 s: just short of the delay. The two further frames
        // below bring it to 0.5 s.
        e.runFor(0.5 - 2.0 / 60.0);
        EXPECT_TRUE(received.empty());
        e.runFor(2.0 / 60.0);
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].result, r);
        // Results are handed over during a frame, so the moment may be off by one frame.
        EXPECT_NEAR(received[0].at - shownAt, 0.5, 1.0 / 60.0 + 1e-9);
        e.runFor(1.0);
        EXPECT_EQ(received.size(), 1u);  // once
        EXPECT_EQ(s->calls().back(), "ads: rewarded show rewardedVideo -> " + std::string(adResultName(r)));
    }
}

TEST_F(AdsTest, NotReadyReportsFailedAfterTheSameDelay) {
    // The configured result is "finished", but not being ready overrides it. The checks at 0.2 s
    // and 0.3 s enclose the 0.25 s delay.
    Ref<AdsService> s = loadMyAds(R"("rewardedReady": false, "rewardedResult": "finished", "resultDelay": 0.25)");
    EXPECT_FALSE(s->isReady());
    s->showRewarded("rewardedVideo", recorder());
    e.runFor(0.2);
    EXPECT_TRUE(received.empty());
    e.runFor(0.1);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].result, AdResult::Failed);
    EXPECT_EQ(s->calls(), (std::vector<std::string>{"ads: rewarded ready rewardedVideo -> no",
                                                    "ads: rewarded show rewardedVideo -> failed (not ready)"}));
}

TEST_F(AdsTest, EveryCallIsLoggedAndListedInOrder) {
    Ref<AdsService> s = loadMyAds(R"("bannerUnit": "unit-b-17", "secondAppKey": "key-42")");
    EXPECT_TRUE(Log::contains("unit-b-17"));  // identifiers come from the settings
    EXPECT_TRUE(Log::contains("key-42"));
    s->showBanner();
    s->hideRectangle();
    s->showRectangle();
    s->showInterstitial();
    s->showSecondInterstitial();
    s->hideBanner();
    s->showRewarded("", recorder());  // empty: the default placement
    // No line for isReady appears, as this test doesn't ask; the set-up isn't listed as a call
    // either.
    const std::vector<std::string> expected{"ads: banner show",
                                            "ads: rectangle hide",
                                            "ads: rectangle show",
                                            "ads: interstitial show",
                                            "ads: second interstitial show",
                                            "ads: banner hide",
                                            "ads: rewarded show rewardedVideo -> finished"};
    EXPECT_EQ(s->calls(), expected);
    for (const std::string& line : expected) EXPECT_EQ(Log::count(line), 1) << line;
    EXPECT_FALSE(s->bannerShown());
    EXPECT_TRUE(s->rectangleShown());
}

TEST_F(AdsTest, OneServiceOutlivesLoadsAndASecondSetUpKeepsIt) {
    Ref<AdsService> first = loadMyAds(R"("nextScene": "Menu")");
    ASSERT_TRUE(first);
    // Living in the persistent scene is what lets the service survive the loads below.
    EXPECT_EQ(first.object()->scene(), e.persistentSceneId());
    e.runFrames(1);  // the set-up opens the menu
    EXPECT_EQ(e.scenes().activeName(), "Menu");
    EXPECT_TRUE(first);
    first->showBanner();

    e.scenes().loadNow("Splash");
    loadMyAds(R"("rewardedResult": "skipped")");  // the second visit carries other settings
    EXPECT_EQ(ads(), first);
    // The second visit asked for "skipped"; the first settings stay, and so does the call list.
    EXPECT_EQ(first->settings().rewardedResult, "finished");
    EXPECT_EQ(first->calls(), std::vector<std::string>{"ads: banner show"});
    EXPECT_EQ(Log::count("ads: set up ("), 1);
    EXPECT_EQ(e.findComponents<AdsService>().size(), 1u);
}

TEST_F(AdsTest, ResultStillArrivesAcrossASceneLoad) {
    Ref<AdsService> s = loadMyAds(R"("resultDelay": 0.5)");
    s->showRewarded("rewardedVideo", recorder());
    // The load comes while the result is still pending, 0.5 s before it is due.
    e.scenes().loadNow("Menu");
    e.runFor(0.6);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].result, AdResult::Finished);
}

TEST_F(AdsTest, ACallbackHittingAMissingObjectStopsWithOneWarning) {
    Ref<AdsService> s = loadMyAds(R"("resultDelay": 0)");
    // The reference is empty, so using it fails inside the callback. That failure must not reach
    // the frame loop or the callback queued behind it.
    s->showRewarded("rewardedVideo", [](AdResult) {
        ObjectRef gone;
        gone->setName("x");
    });
    s->showRewarded("rewardedVideo", recorder());
    e.runFrames(2);
    EXPECT_EQ(Log::count("AdsService.rewarded result: the scene object is none"), 1);
    EXPECT_EQ(received.size(), 1u);  // the next callback still runs
}

TEST_F(AdsTest, BadSettingsAreRefusedWithAWarning) {
    Ref<AdsService> s = loadMyAds(R"("rewardedResult": "maybe", "resultDelay": -1)");
    EXPECT_EQ(s->settings().rewardedResult, "finished");
    EXPECT_FLOAT_EQ(s->settings().resultDelay, AdsSettings{}.resultDelay);
    s->setResultDelay(NAN);
    EXPECT_FLOAT_EQ(s->settings().resultDelay, AdsSettings{}.resultDelay);
    // One for the unknown result, one for the delay of -1 and one for NAN.
    EXPECT_EQ(Log::count("refused"), 3);
}

// ads() takes no engine, so what it returns must end with the engine that made it. The inner block
// destroys the first engine before the second one asks.
TEST(AdsAccessor, IsNoneBeforeSetUpAndAfterItsEngineEnds) {
    {
        Engine e;
        installAds(e);
        loadSceneText(e, myAds(""));
        EXPECT_TRUE(ads());
    }
    Engine e;
    EXPECT_FALSE(ads());
}
