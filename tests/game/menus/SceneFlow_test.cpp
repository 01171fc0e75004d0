// The shipped scene files as a player goes through them: launch through the splash and "MyAds" to the
// menu, the menu's buttons wired to their operations, a level and home again, the wardrobe's back
// button, all with one advertising service.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "game/menus/BuilderSelection.h"
#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/app/application.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"

using namespace game;
using wh::ObjectRef;

namespace {

// The test program reads the scenes from the source tree through a path fixed when it is compiled,
// so the tests see the same files the game ships.
const std::string kAssets = std::string(WH_SOURCE_DIR) + "/assets";

// Drives the engine `e` of the base fixture through real scene files. Taps go in through the input
// script, and results are read back from the log, the stored keys and the state of scene objects.
// A test that needs stored values sets them before `launchToMenu`, so the menu opens on them.
struct SceneFlowTest : gametest::GameTest {
    // The base set-up comes first because the scene files are installed on the engine it provides.
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(*e, wh::SceneSource::folder(kAssets));
    }

    // A tap, in the next frame, at the centre of the named element as the screen shows it, through the
    // hit test; true when that element is what the tap reached.
    bool tapOn(const std::string& name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(0), name));
        e->runFrames(1);
        const auto& lines = wh::Log::lines();
        // Newest line first, so the latest tap decides and earlier ones do not count. The line
        // names the element aimed at and then the one reached: for "PlayButton" it must end in "
        // on PlayButton -> PlayButton". A panel lying over the button changes the second name and
        // gives false.
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->text.rfind("tap ", 0) == 0) return it->text.ends_with(" on " + name + " -> " + name);
        return false;
    }

    // Runs frames until `scene` is active; false after `seconds` of real time without it.
    bool runUntil(const std::string& scene, double seconds) {
        // The limit is on real time, so it runs out even while the time scale is 0. Stepping one
        // frame at a time stops at the first frame on which the scene is active.
        const double end = e->time().realtime + seconds;
        while (e->scenes().activeName() != scene) {
            if (e->time().realtime > end) return false;
            e->runFrames(1);
        }
        return true;
    }
    // Starts from build position 0, the splash. Six seconds cover its wait of five and the pass
    // through "MyAds".
    void launchToMenu() {
        ASSERT_TRUE(e->scenes().loadNow(e->scenes().buildList().at(0)));
        ASSERT_TRUE(runUntil("MainMenu", 6.0));
        e->runFrames(1);  // the menu's first frame
    }
    // "#" for a shown model, "." for a hidden one, in the holder's order.
    std::string display(const char* holder) {
        // One character per model: five cats with the third shown read "..#..".
        std::string out;
        // The display models only: the cat's stand also holds the collar and glasses it wears.
        for (const ObjectRef& o : e->find(holder)->children())
            if (o->getComponent<wh::ShapeRenderer>()) out += o->activeSelf() ? '#' : '.';
        return out;
    }
    // Five groups in a fixed order: owner, cat, flag, collar, glasses. Expected strings must keep
    // that order and the single spaces.
    std::string wardrobe() {
        return display("OwnerDisplay") + " " + display("CatDisplay") + " " + display("FlagDisplay") + " " +
               display("CollerDisplay") + " " + display("GlassesDisplay");
    }
    // '#' means the lock is up, so ".####" is a row with only its first level open. The lock is
    // looked up as a child of its level button, which also finds it when hidden; `find` on the
    // engine is used elsewhere to tell that an object is not shown.
    std::string locks(int env) {
        std::string out;
        for (int i = 1; i <= 5; ++i) {
            const std::string level = "Env" + std::to_string(env) + "Level" + std::to_string(i);
            out += e->find(level)->findChild("Env" + std::to_string(env) + "Lock" + std::to_string(i))->activeSelf()
                       ? '#'
                       : '.';
        }
        return out;
    }
    // The hint is switched by its canvas, not by hiding the object, so the canvas's enabled flag
    // is what tells.
    bool hintOn() { return e->find("HandCanvas")->getComponent<wh::Canvas>()->enabled(); }
};

}  // namespace

TEST_F(SceneFlowTest, TheBuildListHoldsTheFixedPositionsAndEveryShippedSceneChecksClean) {
    // The order matters as much as the names: launch takes position 0, the first level is expected
    // at 1, and the back button counts one down from the menu.
    const std::vector<std::string> build = e->scenes().buildList();
    EXPECT_EQ(build, (std::vector<std::string>{"Splash", "ENVIORMENT1", "ENVIORMENT2", "MyAds", "MainMenu",
                                               "FreeENVIORMENT1", "FreeENVIORMENT2"}));
    // The wardrobe's back button loads the scene before the menu: "MyAds", which opens the menu again.
    EXPECT_EQ(e->scenes().buildIndexOf("MyAds"), e->scenes().buildIndexOf("MainMenu") - 1);
    const wh::SceneSource src = wh::SceneSource::folder(kAssets);
    for (const std::string& name : build) {
        auto text = src.scene(name);
        ASSERT_TRUE(text) << name;
        EXPECT_NO_THROW(wh::checkScene(text->first, text->second, src)) << name;
    }
}

TEST_F(SceneFlowTest, LaunchWaitsFiveRealSecondsEvenPausedThenFreshInstallShowsTheFirstItemsAndTheHint) {
    ASSERT_TRUE(e->scenes().loadNow("Splash"));
    e->setTimeScale(0.0f);
    // Together with the 0.2 s allowed below, this pins the wait to between 4.9 and 5.1 s.
    e->runFor(4.9);
    EXPECT_EQ(e->scenes().activeName(), "Splash");
    // The service does not exist during the splash; "MyAds" brings it.
    EXPECT_FALSE(wh::ads());
    ASSERT_TRUE(runUntil("MyAds", 0.2));
    EXPECT_TRUE(wh::ads());
    e->setTimeScale(1.0f);
    ASSERT_TRUE(runUntil("MainMenu", 0.1));
    e->runFrames(1);

    // With nothing stored, each choice reads as 0, so the first model of each holder is up.
    EXPECT_EQ(wardrobe(), "#.. #.... #... #.. #..");
    EXPECT_TRUE(hintOn());
    EXPECT_EQ(locks(1), ".####") << "level 1 is open from a fresh install";
    EXPECT_EQ(locks(2), ".####");
    EXPECT_TRUE(wh::ads()->bannerShown());
    for (const wh::LogLine& l : wh::Log::lines()) EXPECT_NE(l.level, wh::LogLevel::Warning) << l.text;
}

TEST_F(SceneFlowTest, TheShippedMenuButtonsReachTheirViewpointsInOneSecond) {
    struct Step {
        const char* button;
        glm::vec3 view;
    };
    // One continuous walk: each button is tapped from the view the row before it reached, so rows
    // cannot be reordered or dropped on their own.
    const Step steps[] = {
        {"PlayButton", {-2.23f, 3.04f, 28.83f}},         {"AnimalsButton", {-3.0f, 1.92f, 31.85f}},
        {"CatDoneButton", {-2.23f, 3.04f, 28.83f}},      {"HairButton", {-0.8f, 2.72f, 31.46f}},
        {"BackFromHairButton", {-2.23f, 3.04f, 28.83f}}, {"AdventureButton", {-16.7f, 7.03f, 52.1f}},
        {"LevelModeButton", {16.62f, 7.03f, 66.06f}},    {"BackToModeButton", {-16.7f, 7.03f, 52.1f}},
        {"StageModeButton", {-87.62f, 7.03f, 66.6f}},    {"BackToChapterButton", {-16.7f, 7.03f, 52.1f}},
        {"BackFromModeButton", {-2.23f, 3.04f, 28.83f}}, {"BackToMainButton", {-1.68f, 5.77f, 13.07f}},
    };
    launchToMenu();
    const ObjectRef camera = e->find("Main Camera");
    for (const Step& s : steps) {
        SCOPED_TRACE(s.button);
        ASSERT_TRUE(tapOn(s.button));
        // The camera's one-second move, counted after the frame that delivered the tap.
        e->runFrames(60);
        EXPECT_TRUE(glm::all(glm::epsilonEqual(camera->localPosition(), s.view, 1e-4f)));
    }
    EXPECT_FALSE(hintOn()) << "the adventure button was pressed";
    EXPECT_EQ(getInt(keys::tutorial), 1);
}

TEST_F(SceneFlowTest, TheCatScreenBrowsesBuysAndTheResetShowsTheSavedCat) {
    // Position 2 is the third cat, stored before the menu opens.
    setInt(keys::Cat, 2);
    launchToMenu();
    EXPECT_EQ(display("CatDisplay"), "..#..");
    ASSERT_TRUE(tapOn("PlayButton"));
    e->runFrames(62);
    ASSERT_TRUE(tapOn("AnimalsButton"));
    // The cat screen starts browsing at the first cat, whatever is saved.
    EXPECT_EQ(display("CatDisplay"), "#....");
    EXPECT_FALSE(tapOn("CatRightButton")) << "not before the camera stands at the close-up";
    e->runFrames(62);
    ASSERT_TRUE(tapOn("CatRightButton"));
    EXPECT_EQ(display("CatDisplay"), ".#...");
    EXPECT_TRUE(e->find("CatBuyButton")) << "the second cat is locked on a fresh install";
    ASSERT_TRUE(tapOn("CatBuyButton"));
    EXPECT_TRUE(e->find("CatNoCashDialogue")) << "no coins yet";
    ASSERT_TRUE(tapOn("CatNoCashDialogueOk"));
    EXPECT_FALSE(e->find("CatNoCashDialogue"));
    // Exactly the price, as the balance of 0 after the purchase shows.
    setInt(keys::Coin, 100);
    ASSERT_TRUE(tapOn("CatBuyButton"));
    ASSERT_TRUE(tapOn("CatPurchasedDialogueOk"));
    EXPECT_FALSE(e->find("CatPurchasedDialogue"));
    EXPECT_EQ(getInt("Tabby"), 1);
    EXPECT_EQ(getInt(keys::Coin), 0);
    ASSERT_TRUE(tapOn("CatDoneButton"));
    // Buying the second cat did not choose it, so leaving the screen brings back the saved third
    // one.
    EXPECT_EQ(display("CatDisplay"), "..#..");
    EXPECT_EQ(getInt(keys::Cat), 2);
}

TEST_F(SceneFlowTest, ALevelButtonLoadsTheLevelAndHomeReturnsThroughSplashAndMyAdsWithOneService) {
    setInt(keys::UnlockEnviorment1, 3);
    launchToMenu();
    EXPECT_EQ(locks(1), "...##");
    // Kept to compare after the second pass through "MyAds": it must be the same object, not just
    // some service.
    const wh::Ref<wh::AdsService> service = wh::ads();

    // Presses the button by name, without first moving the camera to the level board.
    ASSERT_TRUE(wh::clickButton("Env1Level3"));
    EXPECT_EQ(getInt(keys::Enviorment1), 3);
    EXPECT_TRUE(e->find("Loading")) << "the loading screen is up at once";
    e->runFor(5.9);
    EXPECT_EQ(e->scenes().activeName(), "MainMenu");
    ASSERT_TRUE(runUntil("ENVIORMENT1", 0.2));
    EXPECT_EQ(e->scenes().activeBuildIndex(), 1);

    // The level's HUD home button, pressed while the game is paused.
    e->runFrames(1);
    ObjectRef hud = e->createObject("HUD");
    wh::Ref<Uiscripts> home = hud->addComponent<Uiscripts>();
    // Switched off so that only the operation called below is exercised, not the script's own
    // frames.
    home->setEnabled(false);
    e->setTimeScale(0.0f);
    ASSERT_TRUE(wh::callOperation(*home, "HomeFunction"));
    ASSERT_TRUE(runUntil("Splash", 0.1));
    // Home goes through the splash again, with its full five-second wait.
    ASSERT_TRUE(runUntil("MyAds", 5.2));
    ASSERT_TRUE(runUntil("MainMenu", 0.1));
    e->runFrames(1);

    EXPECT_EQ(wh::ads(), service) << "the first service stays";
    EXPECT_EQ(e->findComponents<wh::AdsService>().size(), 1u);
    // One line for the one repeat visit; the first launch found no service to keep.
    EXPECT_EQ(wh::Log::count("ads: already set up"), 1);
    EXPECT_EQ(wardrobe(), "#.. #.... #... #.. #..");
    EXPECT_FALSE(e->find("Loading"));
}

TEST_F(SceneFlowTest, TheWardrobeBackButtonOpensTheMenuAgainThroughMyAds) {
    launchToMenu();
    ASSERT_TRUE(wh::clickButton("AnimalsButton"));
    e->runFrames(1);
    ASSERT_TRUE(wh::callOperation(*BuilderSelection::instance, "BackBtn"));
    // The load takes effect with the next frame. Checking after just one catches "MyAds" before it
    // opens the menu.
    e->runFrames(1);
    EXPECT_EQ(e->scenes().activeName(), "MyAds");
    ASSERT_TRUE(runUntil("MainMenu", 0.1));
    EXPECT_EQ(e->findComponents<wh::AdsService>().size(), 1u);
}

TEST_F(SceneFlowTest, RateAndMoreOpenTheShippedAddresses) {
    launchToMenu();
    // Drops the launch's lines, so the counts below cover these two taps alone.
    wh::Log::clear();
    ASSERT_TRUE(tapOn("RateButton"));
    ASSERT_TRUE(tapOn("MoreButton"));
    EXPECT_EQ(wh::Log::count("open url: https://whiskers.example/store/game"), 1);
    EXPECT_EQ(wh::Log::count("open url: https://whiskers.example/store/more-games"), 1);
    ASSERT_TRUE(tapOn("QuitButton"));
    EXPECT_TRUE(e->quitRequested());
}

// A page can neither quit nor hand a store page to an app: Quit is not on the menu, and Rate and More
// games show a note for a few seconds, in the middle of the row, instead of opening an address.
TEST_F(SceneFlowTest, InAPageRateAndMoreShowANoteAndQuitIsNotThere) {
    wh::setInPage(true);
    // The page flag outlives the engine of a single test. The destructor puts it back even when a
    // failed ASSERT leaves the test early, so later tests do not run as if in a page.
    struct Back {
        ~Back() { wh::setInPage(false); }
    } back;
    launchToMenu();
    wh::Log::clear();
    EXPECT_FALSE(e->find("QuitButton"));
    const auto x = [&](const char* b) { return e->find(b)->getComponent<wh::UiRect>()->anchoredPosition().x; };
    // Equal distances either side of the middle: without Quit the two buttons are centred as a
    // pair.
    EXPECT_EQ(x("RateButton"), -x("MoreButton"));
    struct Row {
        const char* button;
        const char* note;
    };
    for (const Row& r : {Row{"RateButton", "Ratings open in the phone app, not in the browser"},
                         Row{"MoreButton", "More games open in the phone app, not in the browser"}}) {
        SCOPED_TRACE(r.button);
        ASSERT_TRUE(tapOn(r.button));
        const ObjectRef shown = e->find("StoreNote");
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->getComponent<wh::Text>()->text, r.note);
        EXPECT_EQ(wh::Log::count(std::string("note: ") + r.note), 1);
        // Long enough for the note to go, so the next row cannot find the previous button's note.
        e->runFor(2.6);
        EXPECT_FALSE(e->find("StoreNote")) << "the note stays up";
    }
    EXPECT_FALSE(wh::Log::contains("open url"));
    // Called directly, since there is no button to tap: in a page the request itself must have no
    // effect.
    wh::quit();
    EXPECT_FALSE(e->quitRequested());
}
