// The level HUD: totals on screen, the objective text reveal (timing, pause, which level key), the
// panel buttons and scene changes, the coin and bone flights, and the low-stamina panel's two buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

using namespace game;
using wh::ObjectRef;

namespace {

// A level's HUD with its panels and buttons, the sound registry and the advertising set-up, with no
// level manager (the HUD needs none, and "START" is the HUD's alone). @ADS@ is replaced by the set-up's fields
// (or the whole set-up object by nothing), @COINS@ and @BONES@ by the flying pictures.
const char* const kLevel = R"({ "scene": "Level", "objects": [
  @ADSOBJECT@
  { "name": "Sounds", "components": [ { "type": "AudioManagerScript", "CoinCollectSound": "#coinSound",
      "LevelFailed": "#failedSound" } ],
    "children": [
      { "id": "coinSound", "name": "CoinSound", "components": [ { "type": "AudioSource", "clip": { "name": "coin", "length": 3 } } ] },
      { "id": "failedSound", "name": "FailedSound", "components": [ { "type": "AudioSource", "clip": { "name": "failed", "length": 3 } } ] } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "Uiscripts", "Delayshowtext": 0.1,
      "ObjectiveMissions": [ "HELLO", "ÀÉÎÕÜ", "Level three" ],
      "Objectivepanel": "#objective", "Pausepanel": "#pause", "LowStaminapanel": "#low", "msg": "#msg",
      "objectivetext": "#objectiveText", "cointext": "#coinText", "bonetext": "#boneText", "hungerslider": "#hunger",
      "CoinAnim": "#coinPictures", "CoinCollector": "#coinCounter",
      "BoneAnim": "#bonePictures", "BoneCollector": "#boneCounter" } ],
    "children": [ { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "PauseButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "PauseFunction" } ] } ] },
      { "id": "objective", "name": "Objectivepanel", "active": false, "children": [
        { "id": "objectiveText", "name": "ObjectiveText", "components": [ { "type": "Text", "text": "authored" } ] },
        { "name": "OkButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "ObjectiveOkFunction" } ] } ] } ] },
      { "id": "pause", "name": "Pausepanel", "active": false, "children": [
        { "name": "ResumeButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "ResumeFunction" } ] } ] },
        { "name": "RestartButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "RestartFunction" } ] } ] },
        { "name": "HomeButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "HomeFunction" } ] } ] } ] },
      { "id": "low", "name": "LowStaminapanel", "active": false, "children": [
        { "name": "WatchButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "watchvideo" } ] } ] },
        { "name": "SkipButton", "components": [ { "type": "Button", "onClick": [ { "target": "#hud", "op": "skip" } ] } ] } ] },
      { "id": "msg", "name": "Msg", "active": false },
      { "id": "coinText", "name": "CoinText", "components": [ { "type": "Text", "text": "?" } ] },
      { "id": "boneText", "name": "BoneText", "components": [ { "type": "Text", "text": "?" } ] },
      { "id": "hunger", "name": "Hunger", "components": [ { "type": "Bar", "minValue": 0, "maxValue": 100, "value": 50 } ] },
      { "id": "coinCounter", "name": "CoinCounter", "position": [1200, 680, 0] },
      { "id": "coinPictures", "name": "CoinPictures", "children": [ @COINS@ ] },
      { "id": "boneCounter", "name": "BoneCounter", "position": [80, 680, 0] },
      { "id": "bonePictures", "name": "BonePictures", "children": [ @BONES@ ] } ] } ] } ] })";

// The text ends in a comma because another object always follows it in the list; replacing the
// whole object by nothing therefore leaves valid JSON. Fields put in for @ADS@ have to begin with
// a comma of their own.
const char* const kAdsObject =
    R"({ "name": "MyAds", "components": [ { "type": "AdsSetup", "resultDelay": 0.5 @ADS@ } ] },)";
// The pictures start inactive, so finding one active shows that a flight switched it on. Three of
// them give two even places and one odd.
const char* const kThreeCoins =
    R"({ "name": "c0", "active": false }, { "name": "c1", "active": false }, { "name": "c2", "active": false })";
const char* const kTwoBones = R"({ "name": "b0", "active": false }, { "name": "b1", "active": false })";
// A scene without a HUD, so that Uiscripts::instance has to be empty once it is loaded.
const char* const kSplash = R"({ "scene": "Splash", "objects": [ { "name": "Logo" } ] })";

// Replaces the first match only. The ASSERT catches a marker that is misspelt or already used up;
// it needs a void function, so the result comes back through s.
void replace(std::string& s, const std::string& what, const std::string& with) {
    const std::size_t at = s.find(what);
    ASSERT_NE(at, std::string::npos) << what;
    s.replace(at, what.size(), with);
}

// The variable parts of the test level. A test changes the fields it cares about and json() builds
// the scene text; the defaults give a working advertising set-up, three coins and two bones.
struct Level {
    bool ads = true;
    std::string adsFields;  // e->g. R"(, "rewardedResult": "failed")"
    std::string coins = kThreeCoins;
    std::string bones = kTwoBones;
    std::string json() const {
        std::string s = kLevel;
        // The advertising fields go into their object before the object goes into the scene. With
        // ads off there is no @ADS@ marker at all, and looking for it would fail the test.
        std::string adsObject = ads ? kAdsObject : "";
        if (ads) replace(adsObject, "@ADS@", adsFields);
        replace(s, "@ADSOBJECT@", adsObject);
        replace(s, "@COINS@", coins);
        replace(s, "@BONES@", bones);
        return s;
    }
};

// The build order that the level scripts rely on: level scenes at 1 and 2.
const std::vector<std::string> kBuild = {"Splash", "ENVIORMENT1",     "ENVIORMENT2",    "MyAds",
                                         "Menu",   "FreeENVIORMENT1", "FreeENVIORMENT2"};

// Loads a small HUD scene from text into the engine of the base fixture and works it through
// Uiscripts::instance, button clicks and stored preferences.
struct UiscriptsTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        // The HUD looks up its scene's place in this list, so the list has to be set before a
        // scene is loaded.
        e->scenes().setBuildList(kBuild);
        wh::Log::clear();
    }

    // The scene goes by the name passed in, not the one written in the text. The same HUD can thus
    // stand in for different levels.
    void load(const Level& level = {}, const std::string& scene = "ENVIORMENT1") {
        wh::loadSceneText(*e, level.json(), scene);
    }

    // Valid only while a scene with a HUD is loaded, as the instance is dereferenced unchecked.
    Uiscripts& hud() { return *Uiscripts::instance; }
    // Hunger ran out: the state the action loop leaves, game stopped and the check disarmed.
    void runOutOfHunger() {
        hud().hungerslider->setValue(0.0f);
        hud().LowStaminapanel->setActive(true);
        hud().staminacheck = false;
        e->setTimeScale(0.0f);
    }
    const std::string& objective() { return hud().objectivetext->text; }
    wh::AudioSource& coinSound() { return *AudioManagerScript::instance->CoinCollectSound; }
    // The children come in scene order and include inactive ones, so the index of a picture here
    // decides whether it scatters as an even or an odd one.
    std::vector<ObjectRef> pictures(ObjectRef parent) { return parent->children(); }
    // The list grows from the creation of the service on, so a test that compares all of it either
    // counts the first frame's call or clears the list first.
    const std::vector<std::string>& adCalls() { return wh::ads()->calls(); }
};

// A tolerance of 0 asks for exactly equal coordinates.
void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace

// Totals and the first frame ---------------------------------------------------------------------------

TEST_F(UiscriptsTest, AFreshInstallShowsNoCoinsAndNoBonesAndTheFirstFrameOpensTheObjective) {
    setInt(keys::Enviorment1, 1);  // chosen in the level selection; the totals keys stay unwritten
    load();
    ASSERT_TRUE(Uiscripts::instance);
    // "ENVIORMENT1" is second in the build list, hence index 1.
    EXPECT_EQ(hud().scene, 1);
    e->runFrames(1);
    // Both totals were never written, so they must read as 0 and replace the "?" that the scene
    // text holds.
    EXPECT_EQ(hud().cointext->text, "0");
    EXPECT_EQ(hud().bonetext->text, "0");
    EXPECT_TRUE(hud().Objectivepanel->activeSelf());
    EXPECT_EQ(objective(), "");  // the reveal's first step
    EXPECT_EQ(adCalls(), std::vector<std::string>{"ads: rectangle hide"});

    // The HUD reads the stored totals again while it runs, so a change from outside shows after a
    // frame. A negative total is printed as it is.
    setInt(keys::Coin, 1234);
    setInt(keys::Bone, -7);
    e->runFrames(1);
    EXPECT_EQ(hud().cointext->text, "1234");
    EXPECT_EQ(hud().bonetext->text, "-7");
}

// Objective text reveal --------------------------------------------------------------------------------

TEST_F(UiscriptsTest, TheRevealGrowsACharacterEachStepCompletesAfterHalfASecondAndEndsOneStepLater) {
    // Frames of 1/60 s: the reveal starts on frame 1 and steps every 6 frames (0.1 s of game time).
    struct Case {
        int level;
        // full is the whole text, fourChars what shows one step before the end, and sixChars what
        // shows if the text grows while the routine still runs.
        std::string full, fourChars, sixChars;
    };
    // The second text has letters that take two bytes each in UTF-8: four of them are eight bytes.
    // A reveal that counted bytes would show too little or cut a letter in half.
    const Case cases[] = {{1, "HELLO", "HELL", "HELLO!"}, {2, "ÀÉÎÕÜ", "ÀÉÎÕ", "ÀÉÎÕÜ!"}};
    for (const Case& c : cases) {
        // The text is lengthened just before the step at 0.6 s (it shows then: the routine is still
        // waiting) or just after it (nothing more shows: the routine has ended).
        for (const bool afterEnd : {false, true}) {
            SCOPED_TRACE(c.full + (afterEnd ? " lengthened after the end" : " lengthened before the end"));
            setInt(keys::Enviorment1, c.level);
            load();
            e->runFrames(1);
            EXPECT_EQ(objective(), "");
            // This makes 30 frames in all. Steps fell on frames 1, 7, 13, 19 and 25 and showed 0,
            // 1, 2, 3 and 4 characters.
            e->runFrames(29);  // 0.5 s minus a frame
            EXPECT_EQ(objective(), c.fourChars);
            // Frame 31 is the sixth step and shows the fifth and last character.
            e->runFrames(1);  // 0.5 s
            EXPECT_EQ(objective(), c.full);
            // The next step is due on frame 37. Five more frames stop at 36, just before it; six
            // include it.
            e->runFrames(afterEnd ? 6 : 5);
            // Levels count from 1 and the list from 0. Three characters are added but just one may
            // appear, since a step adds one.
            hud().ObjectiveMissions[static_cast<std::size_t>(c.level - 1)] = c.full + "!!!";
            // Before the end, one frame reaches the step on frame 37 and shows the sixth
            // character. After the end, a whole second must change nothing.
            e->runFrames(afterEnd ? 60 : 1);
            EXPECT_EQ(objective(), afterEnd ? c.full : c.sixChars);
        }
    }
}

TEST_F(UiscriptsTest, PausingHoldsTheRevealUntilResume) {
    setInt(keys::Enviorment1, 1);
    load();
    // Steps come on frames 1, 7 and 13, so the text is two characters long.
    e->runFrames(13);  // steps 0, 1 and 2
    ASSERT_EQ(objective(), "HE");
    ASSERT_TRUE(wh::clickButton("PauseButton"));
    // The reveal waits in game time, and the time scale is 0 after the pause, so these two seconds
    // do not count.
    e->runFor(2.0);
    EXPECT_EQ(objective(), "HE");
    ASSERT_TRUE(wh::clickButton("ResumeButton"));
    // 0.1 s is one step and adds the third letter; the 0.2 s further down are two steps and
    // complete the word.
    e->runFor(0.1);
    EXPECT_EQ(objective(), "HEL");
    e->runFor(0.2);
    EXPECT_EQ(objective(), "HELLO");
}

TEST_F(UiscriptsTest, OnlyTheSecondEnvironmentsLevelSceneReadsEnviorment2) {
    struct Case {
        std::string scene;
        int buildIndex;
        std::string text;
    };
    // The text tells which key was read: Enviorment1 holds 1 and gives "HELLO", Enviorment2 holds
    // 3 and gives "Level three". A scene outside the build list has index -1 and falls back to
    // Enviorment1.
    const Case cases[] = {{"ENVIORMENT1", 1, "HELLO"},
                          {"ENVIORMENT2", 2, "Level three"},
                          {"FreeENVIORMENT2", 6, "HELLO"},
                          {"Unlisted", -1, "HELLO"}};
    setInt(keys::Enviorment1, 1);
    setInt(keys::Enviorment2, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        load({}, c.scene);
        EXPECT_EQ(hud().scene, c.buildIndex);
        // "Level three" has 11 characters, so at 0.1 s each it needs 1.1 s.
        e->runFor(1.5);
        EXPECT_EQ(objective(), c.text);
    }
}

TEST_F(UiscriptsTest, ALevelWithoutAnObjectiveEndsTheRevealAtOnceAndTheFirstFrameGoesOn) {
    // The level minus one is the place in the list of three texts: 0, 4 and -1 give -1, 3 and -2,
    // all outside it.
    for (const int level : {0, 4, -1}) {
        SCOPED_TRACE(level);
        setInt(keys::Enviorment1, level);
        load();
        // Cleared after the load so that the count below covers the first frame alone.
        wh::Log::clear();
        e->runFrames(1);
        // Not even the empty first step was written, so the text from the scene is still there,
        // and the rest of the first frame went ahead: the panel opened and the rectangle was
        // hidden.
        EXPECT_EQ(objective(), "authored");
        EXPECT_TRUE(hud().Objectivepanel->activeSelf());
        EXPECT_EQ(adCalls().back(), "ads: rectangle hide");
        EXPECT_EQ(wh::Log::count("Uiscripts.routine"), 0);  // an ordinary case: no warning
        setInt(keys::Enviorment1, 1);                       // too late: the routine has ended
        e->runFor(1.0);
        EXPECT_EQ(objective(), "authored");
    }
}

TEST_F(UiscriptsTest, AnotherRevealStartsFromTheBeginningAndOpensNoPanel) {
    setInt(keys::Enviorment1, 1);
    load();
    // One second is enough for the first reveal of "HELLO" to finish, so the two routines do not
    // write to the same text.
    e->runFor(1.0);
    ASSERT_TRUE(wh::clickButton("OkButton"));
    // The first step runs inside this call, so the text is empty before any frame has passed.
    hud().objectivetextfunction();
    EXPECT_EQ(objective(), "");
    e->runFor(0.2);
    EXPECT_EQ(objective(), "HE");
    EXPECT_FALSE(hud().Objectivepanel->activeSelf());
}

// Panel buttons ----------------------------------------------------------------------------------------

TEST_F(UiscriptsTest, PauseResumeAndOkSetScaleStartAndPanelsWithTheAdvertsLast) {
    // No level is chosen here, which leaves START at 0 until a button writes it.
    load();
    e->runFrames(1);
    ASSERT_EQ(getInt(keys::START), 0);

    // Resume while the objective panel is still open: hunger drains from then on.
    ASSERT_TRUE(wh::clickButton("PauseButton"));
    EXPECT_EQ(e->time().timeScale, 0.0f);
    EXPECT_TRUE(hud().Pausepanel->activeSelf());
    EXPECT_EQ(getInt(keys::START), 0);
    // The first call comes from the first frame, the other two from the pause button, in this
    // order.
    EXPECT_EQ(adCalls(), (std::vector<std::string>{"ads: rectangle hide", "ads: second interstitial show",
                                                   "ads: rectangle show"}));
    ASSERT_TRUE(wh::clickButton("ResumeButton"));
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FALSE(hud().Pausepanel->activeSelf());
    EXPECT_EQ(getInt(keys::START), 1);
    EXPECT_TRUE(hud().Objectivepanel->activeSelf());
    EXPECT_EQ(adCalls().back(), "ads: rectangle hide");
    EXPECT_FALSE(wh::ads()->rectangleShown());

    // Set back to 0, as Resume already wrote 1 and the effect of OK could not be seen otherwise.
    setInt(keys::START, 0);
    ASSERT_TRUE(wh::clickButton("OkButton"));
    EXPECT_FALSE(hud().Objectivepanel->activeSelf());
    EXPECT_EQ(getInt(keys::START), 1);
    EXPECT_EQ(e->time().timeScale, 1.0f);
    // One call from the first frame, two from the pause, one from Resume and one from OK make
    // five.
    EXPECT_EQ(adCalls().size(), 5u);
    EXPECT_EQ(adCalls().back(), "ads: rectangle hide");
}

TEST_F(UiscriptsTest, WithoutTheAdsServiceEveryButtonHasHadItsEffectWhenItStops) {
    struct Case {
        const char* op;
        // The same method as op, given as a pointer so that it can be called directly; op is the
        // name expected in the log.
        void (Uiscripts::*call)();
        float scale;
        int start;
        bool objectivePanel, pausePanel;
    };
    // Values after the call, which starts from a scale of 0.5 and START at 7. OK leaves the scale
    // alone, while Pause and Resume set it; all three write START.
    const Case cases[] = {
        {"ObjectiveOkFunction", &Uiscripts::ObjectiveOkFunction, 0.5f, 1, false, false},
        {"PauseFunction", &Uiscripts::PauseFunction, 0.0f, 0, true, true},
        {"ResumeFunction", &Uiscripts::ResumeFunction, 1.0f, 1, true, false},
    };
    setInt(keys::Enviorment1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.op);
        Level level;
        level.ads = false;
        load(level);
        e->runFrames(1);  // stops after the reveal has started, at the rectangle
        EXPECT_TRUE(hud().Objectivepanel->activeSelf());
        EXPECT_EQ(objective(), "");
        // The scale 0.5 and the START value 7 are ones that none of the three methods writes, so a
        // value that was set can be told from one left alone.
        e->setTimeScale(0.5f);
        setInt(keys::START, 7);
        wh::Log::clear();
        // The call goes through the engine, which logs the missing reference under the operation's
        // name and lets the test go on. Everything the method does before it reaches the
        // advertising service must have happened by then.
        e->invoke(hud(), c.op, [&] { (hud().*c.call)(); });
        EXPECT_EQ(e->time().timeScale, c.scale);
        EXPECT_EQ(getInt(keys::START), c.start);
        EXPECT_EQ(hud().Objectivepanel->activeSelf(), c.objectivePanel);
        EXPECT_EQ(hud().Pausepanel->activeSelf(), c.pausePanel);
        EXPECT_EQ(wh::Log::count(std::string("MissingReference in Uiscripts.") + c.op), 1);
        // Exactly one warning: the method stops at its first missing reference and does not run on
        // into a second.
        EXPECT_EQ(testsupport::warningCount(), 1);
    }
}

TEST_F(UiscriptsTest, RestartAndHomeFromThePausePanelLoadTheirSceneRunning) {
    struct Case {
        const char* button;
        const char* scene;
        int buildIndex;
        int homeLines;
    };
    const Case cases[] = {{"RestartButton", "ENVIORMENT1", 1, 0}, {"HomeButton", "Splash", 0, 1}};
    setInt(keys::Enviorment1, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // The scenes are served from memory, because the buttons load a scene by themselves and
        // need somewhere to find it.
        wh::installSceneFiles(*e, wh::SceneSource::memory({{"Splash", kSplash}, {"ENVIORMENT1", Level{}.json()}}));
        ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
        e->runFrames(1);
        // The reference must turn empty when the old scene's HUD is destroyed, which is checked
        // after the change.
        const wh::Ref<Uiscripts> before = Uiscripts::instance;
        // Leaves pictures in flight while the scene goes away, and sets the old counter to 1 so
        // that the new scene's 0 means something.
        hud().PlayCoinAnim({0.0f, 0.0f, 0.0f});
        ASSERT_TRUE(wh::clickButton("PauseButton"));
        wh::Log::clear();
        ASSERT_TRUE(wh::clickButton(c.button));
        // The scale is back at 1 right after the click, before the frame in which the new scene
        // takes over; otherwise that scene would start paused.
        EXPECT_EQ(e->time().timeScale, 1.0f);
        EXPECT_EQ(wh::ads()->calls().back(), "ads: rectangle hide");
        e->runFrames(1);
        EXPECT_EQ(e->scenes().activeName(), c.scene);
        EXPECT_EQ(e->scenes().activeBuildIndex(), c.buildIndex);
        EXPECT_EQ(wh::Log::count("HOME FUNCTION CHAL RAHA HAI ?"), c.homeLines);
        EXPECT_FALSE(before);
        if (c.buildIndex == 1) {
            // The new scene's HUD took over, with its counters from 0 and the game running.
            ASSERT_TRUE(Uiscripts::instance);
            EXPECT_EQ(hud().Coincounter, 0);
            // 0.3 s are 18 frames, with steps on frames 1, 7 and 13: two characters, so the new
            // HUD's reveal began from nothing.
            e->runFor(0.3);
            EXPECT_EQ(objective(), "HE");
        } else {
            EXPECT_FALSE(Uiscripts::instance);
        }
    }
}

// Coin and bone flights --------------------------------------------------------------------------------

TEST_F(UiscriptsTest, ACoinAddsToTheWalletAndFliesEveryPictureFromItsScatteredStartIntoTheCounter) {
    load();
    e->runFrames(1);
    setInt(keys::Coin, 7);
    setInt(keys::Bone, 4);
    e->random().reseed(11);
    // A copy of the generator in its present state, taken before the flight uses it, so the test
    // can work out each picture's start and duration.
    wh::Random draws = e->random();  // the same draws, in order: dx, dy, duration per picture
    wh::Log::clear();

    const glm::vec3 pickup{400.0f, 300.0f, 5.0f};
    const glm::vec3 counter = hud().CoinCollector->position();
    hud().PlayCoinAnim(pickup);
    hud().CoinCollector->setPosition({0.0f, 0.0f, 0.0f});  // they fly to where it was at the call

    // The counter starts at 0 in each scene and becomes 1, while the stored total goes from 7 to
    // 8: a coin adds to what was there.
    EXPECT_EQ(hud().Coincounter, 1);
    EXPECT_EQ(getInt(keys::Coin), 8);
    EXPECT_EQ(getInt(keys::Bone), 4);
    // One line for each of the three pictures.
    EXPECT_EQ(wh::Log::count("Pictures activate"), 3);
    EXPECT_FALSE(coinSound().isPlaying());  // the callers play the coin sound

    const std::vector<ObjectRef> coins = pictures(hud().CoinAnim);
    std::vector<glm::vec3> starts;
    std::vector<float> durations;
    for (std::size_t k = 0; k < coins.size(); ++k) {
        // Even pictures draw from -150 towards 0, odd ones from 150 towards 0. The order of the
        // draws must stay the same as in the HUD: swap two and every later value differs.
        const int a = k % 2 == 0 ? -150 : 150;
        const int dx = draws.range(a, 0);
        const int dy = draws.range(a, 0);
        starts.push_back({pickup.x + static_cast<float>(dx), pickup.y + static_cast<float>(dy), pickup.z + 1.0f});
        durations.push_back(draws.range(0.0f, 1.0f));
        EXPECT_TRUE(coins[k]->activeSelf());
        // The pictures already stand at their starting points before any frame has run, one unit
        // deeper in z than the pickup.
        expectNear(coins[k]->position(), starts[k], 0.0f);
    }
    // The longest flight is watched because the shorter ones may land within the frames run below.
    const std::size_t slow =
        static_cast<std::size_t>(std::max_element(durations.begin(), durations.end()) - durations.begin());
    ASSERT_GT(durations[slow], 0.3f);  // this seed gives a flight long enough to watch

    // In-back: the slow picture first moves away from the counter, then rushes into it.
    e->runFrames(3);
    const float elapsed = 3.0f * e->time().deltaTime;
    const float startDistance = glm::distance(starts[slow], counter);
    EXPECT_GT(glm::distance(coins[slow]->position(), counter), startDistance);
    // The ease value is negative early in a back-in curve, so the expected point lies behind the
    // start as seen from the counter.
    expectNear(coins[slow]->position(),
               starts[slow] + (counter - starts[slow]) * wh::easeValue(wh::Ease::BackIn, elapsed / durations[slow]));
    EXPECT_TRUE(coins[slow]->activeSelf());

    // Three frames have passed already, so running the longest duration again takes every flight
    // past its end.
    e->runFor(durations[slow]);
    for (const ObjectRef& coin : coins) {
        expectNear(coin->position(), counter, 0.0f);
        EXPECT_FALSE(coin->activeSelf());
    }
    e->runFrames(1);
    EXPECT_EQ(hud().cointext->text, "8");
}

TEST_F(UiscriptsTest, ABoneStoresThisScenesCountAndRestartsTheCoinSoundForEachPicture) {
    // Unlike coins, bones are not added to the stored total: the first bone writes 1 over this 3,
    // and not 4.
    setInt(keys::Bone, 3);  // the count of an earlier stay
    setInt(keys::Coin, 5);
    load();
    e->runFrames(1);
    EXPECT_EQ(hud().bonetext->text, "3");
    // The sound is half a second in when the bone is picked up, so a playback time of 0 proves
    // that it was started again and not left running.
    coinSound().play();
    e->runFor(0.5);
    wh::Log::clear();

    hud().PlayBoneAnim({100.0f, 100.0f, 2.0f});
    EXPECT_EQ(hud().Bonecounter, 1);
    EXPECT_EQ(getInt(keys::Bone), 1);
    EXPECT_EQ(getInt(keys::Coin), 5);
    EXPECT_EQ(hud().Coincounter, 0);
    EXPECT_TRUE(coinSound().isPlaying());
    EXPECT_FLOAT_EQ(coinSound().playbackTime(), 0.0f);
    EXPECT_EQ(wh::Log::count("Pictures activate"), 0);
    for (const ObjectRef& bone : pictures(hud().BoneAnim)) EXPECT_TRUE(bone->activeSelf());
    e->runFrames(1);
    EXPECT_EQ(hud().bonetext->text, "1");

    // The count goes on within the scene, so the second bone stores 2.
    hud().PlayBoneAnim({100.0f, 100.0f, 2.0f});
    EXPECT_EQ(getInt(keys::Bone), 2);
    // A flight is drawn from 0 to 1 s, so after 1.1 s all have landed.
    e->runFor(1.1);
    for (const ObjectRef& bone : pictures(hud().BoneAnim)) {
        EXPECT_FALSE(bone->activeSelf());
        expectNear(bone->position(), hud().BoneCollector->position(), 0.0f);
    }
}

TEST_F(UiscriptsTest, EvenPicturesScatterBelowLeftAndOddOnesAboveRightByUpTo150Pixels) {
    // The limits start the wrong way round, so the first position sets all four.
    struct Bounds {
        int minX = INT_MAX, maxX = INT_MIN, minY = INT_MAX, maxY = INT_MIN;
    };
    for (const bool bones : {false, true}) {
        SCOPED_TRACE(bones ? "bones" : "coins");
        load();
        // A fixed seed keeps the result the same on every run. A flight of zero length would put
        // its picture on the counter at once and spoil the limits, so another seed or call count
        // may not do.
        e->random().reseed(2);
        // 3000 calls with three coins each log 9000 lines, so the echo is off until the loop is
        // done.
        wh::Log::setEcho(false);
        Bounds even, odd;
        const ObjectRef parent = bones ? hud().BoneAnim : hud().CoinAnim;
        for (int call = 0; call < 3000; ++call) {
            if (bones)
                hud().PlayBoneAnim({0.0f, 0.0f, -3.0f});
            else
                hud().PlayCoinAnim({0.0f, 0.0f, -3.0f});
            // Two pictures are enough: index 0 stands for the even ones and index 1 for the odd.
            for (int k = 0; k < 2; ++k) {
                const glm::vec3 p = parent->child(k)->position();
                Bounds& b = k == 0 ? even : odd;
                const int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
                // The scatter is in whole pixels, so the cast to int must lose nothing. z is the
                // pickup's -3 plus 1.
                ASSERT_EQ(static_cast<float>(x), p.x);
                ASSERT_EQ(p.z, -2.0f);
                b = {std::min(b.minX, x), std::max(b.maxX, x), std::min(b.minY, y), std::max(b.maxY, y)};
            }
        }
        wh::Log::setEcho(true);
        // The far end, 150, can be drawn and the near end, 0, cannot: even pictures lie from -150
        // to -1 and odd ones from 1 to 150.
        EXPECT_EQ(even.minX, -150);
        EXPECT_EQ(even.maxX, -1);
        EXPECT_EQ(even.minY, -150);
        EXPECT_EQ(even.maxY, -1);
        EXPECT_EQ(odd.minX, 1);
        EXPECT_EQ(odd.maxX, 150);
        EXPECT_EQ(odd.minY, 1);
        EXPECT_EQ(odd.maxY, 150);
    }
}

TEST_F(UiscriptsTest, AFlightOfNoTimeLandsAndHidesThePictureAtOnce) {
    load();
    e->runFrames(1);
    // With this seed the first picture's draws are dx, dy and then a duration of exactly 0.
    constexpr std::uint64_t kSeed = 21546631;
    // The draws are replayed on a generator apart, so a change in how numbers are made is reported
    // here as an unsuitable seed and not as a broken flight.
    wh::Random draws(kSeed);
    draws.range(-150, 0);
    draws.range(-150, 0);
    ASSERT_EQ(draws.range(0.0f, 1.0f), 0.0f);
    e->random().reseed(kSeed);

    hud().PlayCoinAnim({500.0f, 500.0f, 1.0f});
    const std::vector<ObjectRef> coins = pictures(hud().CoinAnim);
    // No frame has run since the call, so the picture was moved and hidden within it. The second
    // picture has a flight of its own and is still on its way.
    EXPECT_FALSE(coins[0]->activeSelf());
    expectNear(coins[0]->position(), hud().CoinCollector->position(), 0.0f);
    EXPECT_TRUE(coins[1]->activeSelf());
}

TEST_F(UiscriptsTest, WithoutPicturesOnlyTheCountersChange) {
    Level level;
    // An empty text leaves the picture parents in the scene, but without children.
    level.coins = "";
    level.bones = "";
    load(level);
    e->runFrames(1);
    wh::Log::clear();
    hud().PlayCoinAnim({1.0f, 2.0f, 3.0f});
    hud().PlayBoneAnim({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(hud().Coincounter, 1);
    EXPECT_EQ(hud().Bonecounter, 1);
    EXPECT_EQ(getInt(keys::Coin), 1);
    EXPECT_EQ(getInt(keys::Bone), 1);
    // The bone sound and the "Pictures activate" line belong to single pictures, so without
    // pictures there is neither.
    EXPECT_FALSE(coinSound().isPlaying());
    EXPECT_TRUE(wh::Log::lines().empty());
}

TEST_F(UiscriptsTest, AFullWalletStaysFullInsteadOfWrapping) {
    load();
    e->runFrames(1);
    // One below the largest int: the first coin reaches the limit and the second must leave it
    // there.
    setInt(keys::Coin, INT_MAX - 1);
    hud().PlayCoinAnim({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(getInt(keys::Coin), INT_MAX);
    hud().PlayCoinAnim({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(getInt(keys::Coin), INT_MAX) << "one more coin must not make the wallet negative";
    // The bone total is written from the counter and not from the stored value, so the counter has
    // to be put at its limit.
    hud().Bonecounter = INT_MAX;
    hud().PlayBoneAnim({1.0f, 2.0f, 3.0f});
    EXPECT_EQ(getInt(keys::Bone), INT_MAX);
}

// Low-stamina panel ------------------------------------------------------------------------------------

// The advertising service outlives scene loads, so each outcome gets an engine (and a service) of its own.
struct RewardedCase {
    // Also becomes the end of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    std::string ads;  // the set-up's fields
    // The exact calls expected after the press, in order.
    std::vector<std::string> calls;
    bool full;       // hunger filled and the stop armed again
    double msgFrom;  // seconds after the press at which the 5-second message shows; < 0: never
};
// One test run per RewardedCase, each with the whole UiscriptsTest set-up done afresh.
struct UiscriptsRewardedTest : UiscriptsTest, ::testing::WithParamInterface<RewardedCase> {};

TEST_P(UiscriptsRewardedTest, WatchingTheVideo) {
    const RewardedCase& c = GetParam();
    Level level;
    // These fields follow resultDelay in the set-up object, which is why both parts begin with a
    // comma.
    level.adsFields = R"(, "defaultPlacement": "DefaultZone")" + c.ads;
    load(level);
    e->runFrames(1);
    runOutOfHunger();
    // Drops the rectangle call of the first frame, so that only calls made by the button are
    // compared.
    wh::ads()->clearCalls();
    wh::Log::clear();

    ASSERT_TRUE(wh::clickButton("WatchButton"));
    EXPECT_FALSE(hud().LowStaminapanel->activeSelf());
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_EQ(wh::Log::count("hjk"), 1);
    // Right after the press the message may show only if no video was ready; a failed video
    // reports later, at 0.5 s.
    EXPECT_EQ(hud().msg->activeSelf(), c.msgFrom == 0.0);
    e->runFor(0.6);  // a shown video reports 0.5 s after the show
    EXPECT_EQ(adCalls(), c.calls);
    // Only a finished video fills the bar and arms the check again. Skipped, failed and not ready
    // all leave hunger at 0.
    EXPECT_EQ(hud().hungerslider->value(), c.full ? 100.0f : 0.0f);
    EXPECT_EQ(hud().staminacheck, c.full);
    EXPECT_EQ(hud().msg->activeSelf(), c.msgFrom >= 0.0);
    if (c.msgFrom >= 0.0) {
        // 0.6 s have passed already. For "failed" this runs 0.5 + 5 - 0.1 - 0.6 = 4.8 s and stops
        // at 5.4 s, 0.1 s before the message ends at 5.5 s; the next 0.2 s cross that moment.
        e->runFor(c.msgFrom + 5.0 - 0.1 - 0.6);
        EXPECT_TRUE(hud().msg->activeSelf());
        e->runFor(0.2);
    } else {
        // Longer than a late message would need to come and go.
        e->runFor(6.0);
    }
    EXPECT_FALSE(hud().msg->activeSelf());
    EXPECT_EQ(testsupport::warningCount(), 0);
}

// The four ways a press can end. When no video is ready there is no show call, so the list of
// calls stops after the question.
INSTANTIATE_TEST_SUITE_P(
    Uiscripts, UiscriptsRewardedTest,
    ::testing::Values(
        RewardedCase{"finished",
                     R"(, "rewardedResult": "finished")",
                     {"ads: rewarded ready DefaultZone -> yes", "ads: rewarded show rewardedVideo -> finished"},
                     true,
                     -1.0},
        RewardedCase{"skipped",
                     R"(, "rewardedResult": "skipped")",
                     {"ads: rewarded ready DefaultZone -> yes", "ads: rewarded show rewardedVideo -> skipped"},
                     false,
                     -1.0},
        RewardedCase{"failed",
                     R"(, "rewardedResult": "failed")",
                     {"ads: rewarded ready DefaultZone -> yes", "ads: rewarded show rewardedVideo -> failed"},
                     false,
                     0.5},
        RewardedCase{"notReady", R"(, "rewardedReady": false)", {"ads: rewarded ready DefaultZone -> no"}, false, 0.0}),
    [](const ::testing::TestParamInfo<RewardedCase>& info) { return std::string(info.param.name); });

TEST_F(UiscriptsTest, SkipFillsHungerWithTheFailedSoundAndLeavesTheStopDisarmed) {
    load();
    e->runFrames(1);
    runOutOfHunger();
    wh::ads()->clearCalls();

    ASSERT_TRUE(wh::clickButton("SkipButton"));
    EXPECT_FALSE(hud().LowStaminapanel->activeSelf());
    // Skipping fills the bar just as a finished video does, but staminacheck stays false, which
    // only the finished video sets back to true.
    EXPECT_EQ(hud().hungerslider->value(), 100.0f);
    EXPECT_TRUE(AudioManagerScript::instance->LevelFailed->isPlaying());
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FALSE(hud().staminacheck);
    // The button has nothing to do with the advertising service, so the list cleared above is
    // still empty.
    EXPECT_TRUE(adCalls().empty());
}
