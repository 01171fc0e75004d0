// The level selection panel: the lock display for both markers, the five operations with their log
// lines and keys, the loading screen at once, the load after 6 seconds of game time, and the two
// advertising requests after everything else.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/LevelSelection.h"
#include "game/game.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

using namespace game;
using wh::ObjectRef;

namespace {

// Six locks for the first environment (a marker of 6 must lift a sixth too), five for the second.
const char* const kMenu = R"({ "scene": "Menu", "objects": [
  { "name": "Ads", "components": [ { "type": "AdsSetup" } ] },
  { "id": "levels", "name": "Levels", "components": [ { "type": "LevelSelection",
      "env1locks": [ "#a0", "#a1", "#a2", "#a3", "#a4", "#a5" ],
      "env2locks": [ "#b0", "#b1", "#b2", "#b3", "#b4" ],
      "env3locks": [ "#c0" ], "loading": "#loading" } ] },
  { "name": "Locks", "children": [
    { "id": "a0", "name": "A0" }, { "id": "a1", "name": "A1" }, { "id": "a2", "name": "A2" },
    { "id": "a3", "name": "A3" }, { "id": "a4", "name": "A4" }, { "id": "a5", "name": "A5" },
    { "id": "b0", "name": "B0" }, { "id": "b1", "name": "B1" }, { "id": "b2", "name": "B2" },
    { "id": "b3", "name": "B3" }, { "id": "b4", "name": "B4" }, { "id": "c0", "name": "C0" } ] },
  { "id": "loading", "name": "Loading", "active": false },
  { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
    { "name": "Level4", "components": [ { "type": "Button", "onClick": [ { "target": "#levels", "op": "Enviorment1", "arg": 4 } ] } ] } ] } ] })";

// The destination scenes share this one object, so finding "Arrived" proves that a scene's content
// was loaded and not merely that the active name changed.
const char* const kTarget = R"({ "objects": [ { "name": "Arrived" } ] })";

// Runs the panel on scenes held in memory. A test stores its markers first, then calls openMenu(),
// then presses through levels() and advances the engine's clock to see whether a load follows.
struct LevelSelectionTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        std::vector<std::pair<std::string, std::string>> scenes{{"Menu", kMenu}};
        // These are the four scenes the panel's operations can ask for. There is no entry for the
        // third environment, whose operation is expected to load nothing.
        for (const char* name : {"ENVIORMENT1", "ENVIORMENT2", "FreeENVIORMENT1", "FreeENVIORMENT2"})
            scenes.emplace_back(name, kTarget);
        wh::installSceneFiles(*e, wh::SceneSource::memory(scenes));
    }

    // Needs a scene with AdsSetup, because wh::ads() is dereferenced straight after the load. Both
    // records are cleared at the end, so later checks see only what a press caused. Markers must
    // be stored before the call: the tests read the locks without running a frame.
    void openMenu() {
        ASSERT_TRUE(e->scenes().loadNow("Menu"));
        wh::ads()->clearCalls();
        wh::Log::clear();
    }
    // Looked up again on each call, since a reload replaces the component. Don't keep the
    // reference across a scene change.
    LevelSelection& levels() { return *e->findComponents<LevelSelection>().at(0); }
    // Gives one character per list entry, in list order, from the object's own switch. Three of
    // six locks lifted reads "...###".
    std::string visible(const std::vector<ObjectRef>& locks) {
        std::string out;
        for (const ObjectRef& l : locks) out += l->activeSelf() ? '#' : '.';
        return out;
    }
};

}  // namespace

TEST_F(LevelSelectionTest, LockDisplayFollowsEachEnvironmentsOwnMarker) {
    struct Row {
        int marker1, marker2;
        const char* locks1;  // '#' visible, '.' lifted
        const char* locks2;
    };
    // The last rows test the limits. For six locks, 7 is not capped to "all open": it falls back
    // to the first lock alone, as -1 does. For five locks, both 5 and 6 lift the whole list.
    const Row rows[] = {
        {0, 0, ".#####", ".####"},  // fresh installation: level 1 of each environment is always open
        {3, 0, "...###", ".####"},  // the first three lifted; the second environment by its own marker
        {6, 1, "......", ".####"},  // 6 lifts every entry, the sixth too
        {7, 5, ".#####", "....."}, {-1, 6, ".#####", "....."}, {1, 3, ".#####", "...##"},
    };
    // Reloading for each row brings back the locks that the row before had lifted, so the order of
    // the rows doesn't matter.
    for (const Row& r : rows) {
        setInt(keys::UnlockEnviorment1, r.marker1);
        setInt(keys::UnlockEnviorment2, r.marker2);
        openMenu();
        EXPECT_EQ(visible(levels().env1locks), r.locks1) << "marker " << r.marker1;
        EXPECT_EQ(visible(levels().env2locks), r.locks2) << "marker " << r.marker2;
        // The third environment's lock is in place for each pair of markers, so neither marker may
        // reach into its list.
        EXPECT_TRUE(levels().env3locks.at(0)->activeSelf());
    }
}

TEST_F(LevelSelectionTest, EachButtonStoresItsLevelShowsTheLoadingScreenAtOnceAndLoadsSixGameSecondsLater) {
    struct Row {
        const char* op;
        int arg;
        const char* line;  // "" for none
        const char* key;   // "" for none
        const char* scene;
    };
    const Row rows[] = {
        {"Enviorment1", 4, "enviorment1", "Enviorment1", "ENVIORMENT1"},
        {"Enviorment2", 2, "enviorment2", "Enviorment2", "ENVIORMENT2"},
        {"FreeEnviorment1", 0, "", "", "FreeENVIORMENT1"},
        {"FreeEnviorment2", 0, "", "", "FreeENVIORMENT2"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.op);
        // The value 9 matches no row's argument, so a missing write and a write to the wrong key
        // both show up below.
        for (const char* k : {"Enviorment1", "Enviorment2", "Enviorment3"}) setInt(k, 9);
        openMenu();
        // Called by name with an argument, the way a button's onClick entry in the scene names its
        // operation.
        ASSERT_TRUE(wh::callOperation(levels(), r.op, r.arg));
        EXPECT_TRUE(levels().loading->activeSelf()) << "the loading screen is up before any frame";
        // The free rows have an empty key, which equals none of the three names, so there all
        // three values must still be 9.
        for (const char* k : {"Enviorment1", "Enviorment2", "Enviorment3"})
            EXPECT_EQ(getInt(k), std::string(k) == r.key ? r.arg : 9) << k;
        // No frame has run since the press, so these lines come from the call itself: the
        // operation's own line if it has one, then the rectangle, then the interstitial.
        std::vector<std::string> expected;
        if (*r.line) expected.push_back(r.line);
        expected.push_back("ads: rectangle show");
        expected.push_back("ads: interstitial show");
        EXPECT_EQ(testsupport::logLines(), expected);

        // Half speed: 6 game seconds are 12 real ones.
        e->setTimeScale(0.5f);
        // At half speed 11.9 real seconds are 5.95 game seconds, just short of the load; the next
        // 0.2 bring it to 6.05.
        e->runFor(11.9);
        EXPECT_EQ(e->scenes().activeName(), "Menu");
        e->runFor(0.2);
        EXPECT_EQ(e->scenes().activeName(), r.scene);
        EXPECT_TRUE(e->find("Arrived"));
        e->setTimeScale(1.0f);
    }
}

TEST_F(LevelSelectionTest, ALevelButtonPressedByTheUiLoadsTheLevelItCarries) {
    openMenu();
    ASSERT_TRUE(wh::clickButton("Level4"));
    EXPECT_EQ(getInt(keys::Enviorment1), 4);
    // The other environment's key was not set in this test and still reads 0.
    EXPECT_EQ(getInt(keys::Enviorment2), 0);
    e->runFor(6.05);
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT1");
}

TEST_F(LevelSelectionTest, TheWaitIsGameTimeSoAPausedMenuNeverLoads) {
    openMenu();
    levels().FreeEnviorment1();
    e->setTimeScale(0.0f);
    // With a time scale of zero these 30 seconds add nothing to the wait, so the full six seconds
    // are still due after the resume.
    e->runFor(30.0);
    EXPECT_EQ(e->scenes().activeName(), "Menu");
    e->setTimeScale(1.0f);
    e->runFor(6.05);
    EXPECT_EQ(e->scenes().activeName(), "FreeENVIORMENT1");
}

TEST_F(LevelSelectionTest, TheThirdEnvironmentStoresItsLevelAsksForBothAdsAndLoadsNothing) {
    openMenu();
    ASSERT_TRUE(wh::callOperation(levels(), "Enviorment3", 2));
    EXPECT_EQ(getInt(keys::Enviorment3), 2);
    EXPECT_EQ(testsupport::logLines(),
              (std::vector<std::string>{"enviorment3", "ads: rectangle show", "ads: interstitial show"}));
    EXPECT_FALSE(levels().loading->activeSelf());
    // Ten seconds are well past the six-second wait, so a delayed load would have shown by now.
    e->runFor(10.0);
    EXPECT_EQ(e->scenes().activeName(), "Menu");
}

TEST_F(LevelSelectionTest, ASecondPressDuringTheWaitLosesToTheFirstLoadButKeepsItsLevel) {
    openMenu();
    levels().Enviorment1(2);
    e->runFor(3.0);
    // Pressed at 3 s, this load would be due at 9 s, while the first is due at 6 s. The level is
    // stored at the press, which is why both keys hold their values afterwards.
    levels().Enviorment2(5);
    e->runFor(3.05);
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT1");
    EXPECT_EQ(getInt(keys::Enviorment1), 2);
    EXPECT_EQ(getInt(keys::Enviorment2), 5);
    // The clock reaches 11.05 s here, past the 9 s mark of the second press.
    e->runFor(5.0);  // the second routine ended with the menu scene
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT1");
}

TEST_F(LevelSelectionTest, WithoutAnAdvertisingServiceTheChoiceAndTheLoadStillHappen) {
    wh::installSceneFiles(*e, wh::SceneSource::memory({{"Bare", R"({ "objects": [
      { "id": "levels", "name": "Levels", "components": [ { "type": "LevelSelection", "loading": "#loading" } ] },
      { "id": "loading", "name": "Loading", "active": false } ] })"},
                                                       {"ENVIORMENT2", kTarget}}));
    // Loaded directly because openMenu() dereferences the advertising service, which this scene
    // doesn't set up. The panel here has no lock lists either.
    ASSERT_TRUE(e->scenes().loadNow("Bare"));
    ASSERT_FALSE(wh::ads());
    wh::Log::clear();
    ASSERT_TRUE(wh::callOperation(levels(), "Enviorment2", 3));
    EXPECT_EQ(getInt(keys::Enviorment2), 3);
    EXPECT_EQ(wh::Log::count("enviorment2"), 1);
    e->runFor(6.05);
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT2");
}
