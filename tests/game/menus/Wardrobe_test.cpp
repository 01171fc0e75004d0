// The wardrobe screens in a small menu scene: browse, buy, select, reset and back on the four buy-able
// screens (one table), and the flag screen's own ways; with the first item owned from a fresh install
// and a stored flag outside the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/FLAGSELECTION.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/OwnerSelection.h"
#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

namespace {

using game::WardrobeLayout;
using wh::ObjectRef;
using Lines = std::vector<std::string>;

// One buy-able screen: its scene names, the debug lines it writes, and typed access for the checks.
struct Screen {
    // The component's type name in the scene text. It also names the test instance, so it must be
    // unique in the table and a valid part of a test name.
    const char* type;
    // The name of the list field in the scene text; the model name below is the field inside each
    // entry of that list, as in "CatList": [{"Cat": "#item0"}].
    const char* list;
    const char* model;
    const char* left;
    const char* right;
    // The operation that the buy button calls. Unlike the two names above it, it is not a field of
    // the screen component.
    const char* buy;
    // The store key of the chosen position. It can differ from the item prefix: collars store the
    // choice under "Coller" and ownership under "Collar0" to "Collar2".
    const char* choiceKey;
    const char* prefix;     // item models are named prefix0, prefix1, prefix2: their ownership keys
    Lines firstFrame;       // plain lines of the first frame
    Lines right01;          // browsing right from the first item
    Lines left10;           // and back
    // The tests look only at whether this is empty: a line is expected once per item if it is not,
    // and no line at all if it is.
    const char* resetLine;  // written once per item by the reset; "" for none
    // These are functions and not pointers to a screen, because the instance exists only once a
    // scene is loaded and changes with the next load. They are called after open.
    WardrobeLayout& (*screen)();
    int (*position)();
    void (*reset)();
};

// The rows are positional and follow the field order of Screen. The log lines are compared
// exactly, including double and trailing spaces, and the screens differ: cats log no item count,
// glasses log no separate "0", and a step right on the cat screen logs nothing.
const std::vector<Screen> kScreens = {
    {"BuilderSelection",
     "CatList",
     "Cat",
     "CatLeftButton",
     "CatRightButton",
     "UnlockCat",
     "Cat",
     "Cat",
     {"0", "0 Catselection ki script  "},
     {},
     {"0"},
     "",
     []() -> WardrobeLayout& { return *game::BuilderSelection::instance; },
     [] { return game::BuilderSelection::instance->catcounter; },
     [] { game::BuilderSelection::instance->Endfunction(); }},
    {"OwnerSelection",
     "ownerList",
     "Player",
     "OwnerLeftButton",
     "OwnerRightButton",
     "Unlockowner",
     "Owner",
     "Owner",
     {"0", "0 ownerselection ki script  ", "3  owners ki tadad"},
     {"1"},
     {"1", "0"},
     " Sahi Chal raha hai ?",
     []() -> WardrobeLayout& { return *game::OwnerSelection::instance; },
     [] { return game::OwnerSelection::instance->ownercounter; },
     [] { game::OwnerSelection::instance->Endfunction(); }},
    {"CollerSelection",
     "CollerList",
     "Coller",
     "CollerLeftButton",
     "CollerRightButton",
     "UnlockColler",
     "Coller",
     "Collar",
     {"0", "0 Collerselection ki script  ", "3  Coller ki tadad"},
     {"1"},
     {"1", "0"},
     " Sahi Chal raha hai ?",
     []() -> WardrobeLayout& { return *game::CollerSelection::instance; },
     [] { return game::CollerSelection::instance->Collercounter; },
     [] { game::CollerSelection::instance->Endfunction(); }},
    {"GlassesSelection",
     "GlassesList",
     "Glasses",
     "GlassesLeftButton",
     "GlassesRightButton",
     "UnlockGlasses",
     "Glasses",
     "Specs",
     {"0 Glassesselection ki script  ", "3  Glasses ki tadad"},
     {"1"},
     {"1", "0"},
     " Sahi Chal raha hai ?",
     []() -> WardrobeLayout& { return *game::GlassesSelection::instance; },
     [] { return game::GlassesSelection::instance->Glassescounter; },
     [] { game::GlassesSelection::instance->Endfunction(); }},
};

// Prices: the first item has a price too, so only the fix makes it read as owned.
constexpr int kPrice[3] = {30, 50, 120};

// Builds one scene object with a Button whose click calls `op` on the object with id "screen". A
// non-empty `object` is passed along as the operation's argument; the two dialogue buttons use it
// to tell "ok" which dialogue to close.
std::string button(const std::string& name, const std::string& op, bool active = true, const std::string& object = "") {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "Button", "onClick": [{"target": "#screen", "op": ")" + op + "\"" +
           (object.empty() ? "" : R"(, "object": ")" + object + "\"") + "}]}]}";
}

// The menu close-up as the scene saves it for the first item: left button, lock and buy button hidden;
// BuySprite up (so a locked display can be seen to leave it); the screen script switched off.
std::string menuScene(const std::string& type, const std::string& list, const std::string& model,
                      const std::string& left, const std::string& right, const std::string& buy,
                      const std::string& prefix, bool leftUp = false) {
    // Two texts are built for three items. `items` holds the scene objects, each ending in a comma
    // because the screen object follows them. `entries` holds the list that refers to them by id
    // and puts its commas between entries, since JSON allows none at the end. With prefix "Cat",
    // the second item is {"id": "item1", "name": "Cat1"} and its entry {"Cat": "#item1"}.
    std::string items, entries;
    for (int i = 0; i < 3; ++i) {
        const std::string id = "item" + std::to_string(i);
        items += R"({"id": ")" + id + R"(", "name": ")" + prefix + std::to_string(i) + R"("},)";
        entries += std::string(i ? ", " : "") + R"({")" + model + R"(": "#)" + id + R"("})";
    }
    // The text joins fixed parts with the names of the screen under test. Widgets are referred to
    // by path, such as "/UI/Lock", and models and dialogues by id. An empty `buy` gives a plain
    // hidden "Buy" object without a button, for the flag screen. The prices repeat kPrice and must
    // change together with it.
    return R"({"scene": "Menu", "objects": [
      {"name": "UI", "components": [{"type": "Canvas"}], "children": [
        )" +
           button("Left", "LeftClickMethod", leftUp) + "," + button("Right", "RightClickMethod") + "," +
           (buy.empty() ? R"({"name": "Buy", "active": false},)" : button("Buy", buy, false) + ",") +
           button("Next", "SelectButton") + "," + button("Back", "BackBtn") + R"(,
        {"name": "Lock", "active": false},
        {"name": "BuySprite"},
        {"name": "LockInfo", "components": [{"type": "Text", "text": "30"}]},
        {"name": "Coins", "components": [{"type": "Text"}]},
        {"id": "purchased", "name": "Purchased", "active": false, "children": [)" +
           button("OkPurchased", "ok", true, "#purchased") + R"(]},
        {"id": "cash", "name": "Cash", "active": false, "children": [)" +
           button("OkCash", "ok", true, "#cash") + R"(]}
      ]},
      )" + items +
           R"(
      {"id": "screen", "name": "Screen", "components": [{"type": ")" +
           type + R"(", "enabled": false,
        ")" +
           list + R"(": [)" + entries + R"(], "UnlockPrice": [30, 50, 120],
        "LockImg": "/UI/Lock", "LockInfo": "/UI/LockInfo", "NextBtn": "/UI/Next", "BuyBtn": "/UI/Buy",
        ")" +
           left + R"(": "/UI/Left", ")" + right +
           R"(": "/UI/Right", "BuySprite": "/UI/BuySprite", "PurchasedDailogue": "/UI/Purchased",
        "InsufficientCashDialogue": "/UI/Cash", "CoinText": "/UI/Coins"}]}]})";
}

struct MenuFixture : gametest::GameTest {
    // Scene names are the keys, so two objects of the same name would leave only the later one
    // here. The map is what lets the checks reach objects that are hidden at the time.
    std::map<std::string, ObjectRef> objects;  // every object of the scene by name, hidden ones too

    void SetUp() override {
        GameTest::SetUp();
        // Menu at build position 2; the back button should reach "MyAds" at 1.
        wh::installSceneFiles(*e, wh::SceneSource::memory({{"Splash", R"({"scene": "Splash", "objects": []})"},
                                                           {"MyAds", R"({"scene": "MyAds", "objects": []})"},
                                                           {"Menu", R"({"scene": "Menu", "objects": []})"}}));
        // The tests log a lot on purpose; the lines are still recorded for the checks, just not
        // echoed.
        wh::Log::setEcho(false);
    }

    void load(const std::string& json) {
        wh::loadSceneText(*e, json, "Menu");
        objects.clear();
        for (const ObjectRef& r : e->scenes().active().roots) collect(r);
        wh::Log::clear();
    }
    void collect(ObjectRef o) {
        objects[o->name()] = o;
        for (const ObjectRef& c : o->children()) collect(c);
    }
    /// Switches the screen script on as the menu does; its first frame runs in the next frame.
    void switchOn() {
        objects.at("Screen")->getComponent<WardrobeLayout>()->setEnabled(true);
        e->runFrames(1);
    }
    bool shown(const std::string& name) { return objects.at(name)->activeSelf(); }
    int coins() { return wh::prefs().getInt("Coin"); }
    const std::string& text(const std::string& name) { return objects.at(name)->getComponent<wh::Text>()->text; }
    static Lines plainLines() { return testsupport::logLines(wh::LogLevel::Plain); }
    /// Which of the lock display's parts are up: lock picture, buy button, next button.
    std::string lockDisplay() {
        return std::string(shown("Lock") ? "lock " : "") + (shown("Buy") ? "buy " : "") + (shown("Next") ? "next" : "");
    }
};

struct WardrobeScreens : MenuFixture, ::testing::WithParamInterface<Screen> {
    // The parameter is already set when googletest constructs the fixture, so it can be bound here
    // for use in each test body.
    const Screen& s = GetParam();
    std::string item(int i) const { return s.prefix + std::to_string(i); }
    // The wallet is stored before the scene is loaded and the screen switched on, so the first
    // frame already finds the right amount. The time scale of 0 lets a test see the first frame
    // put it back to 1.
    void open(int coinsInWallet = 0) {
        wh::prefs().setInt("Coin", coinsInWallet);
        load(menuScene(s.type, s.list, s.model, s.left, s.right, s.buy, s.prefix));
        e->setTimeScale(0.0f);  // a paused game, as the level panels leave it
        switchOn();
    }
    // A hidden button makes the click fail, so a test that steps past the end of the list by
    // mistake stops being silent about it.
    void click(const std::string& name) { ASSERT_TRUE(wh::clickButton(name)) << name; }
};

// Googletest finds this by argument lookup and prints the type name for a parameter instead of its
// raw bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.type; }

std::string screenName(const ::testing::TestParamInfo<Screen>& info) { return info.param.type; }

}  // namespace

// Runs each WardrobeScreens test once for each of the four rows, including the one that stands
// after the flag tests. The flag screen has no row: it stores its choice while browsing and sells
// nothing.
INSTANTIATE_TEST_SUITE_P(Wardrobe, WardrobeScreens, ::testing::ValuesIn(kScreens), screenName);

TEST_P(WardrobeScreens, AFreshInstallShowsTheFirstItemOnlyRunsTheGameAndShowsTheWallet) {
    open(7);
    EXPECT_EQ(&s.screen(), objects.at("Screen")->getComponent<WardrobeLayout>().get()) << "instance is this screen";
    EXPECT_TRUE(shown(item(0)));
    EXPECT_FALSE(shown(item(1)));
    EXPECT_FALSE(shown(item(2)));
    EXPECT_EQ(s.position(), 0);
    EXPECT_EQ(s.screen().LastListelement, 3);
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_EQ(plainLines(), s.firstFrame);
    EXPECT_EQ(text("Coins"), "7");
    wh::prefs().setInt("Coin", 12);
    e->runFrames(1);
    EXPECT_EQ(text("Coins"), "12") << "the wallet is shown every frame";
    // The scene's own display for the first item is left as it is.
    EXPECT_EQ(lockDisplay(), "next");
    EXPECT_EQ(text("LockInfo"), "30");
    EXPECT_EQ(testsupport::warningCount(), 0);
}

TEST_P(WardrobeScreens, BrowsingToTheEndsHidesTheButtonThereAndShowsEachItemsLockAndPrice) {
    open();
    wh::Log::clear();
    click("Right");
    // The log was cleared after the first frame, so these are the lines of this one step from
    // position 0 to 1.
    EXPECT_EQ(plainLines(), s.right01);
    EXPECT_FALSE(shown(item(0)));
    EXPECT_TRUE(shown(item(1)));
    EXPECT_EQ(text("LockInfo"), "50");
    EXPECT_EQ(lockDisplay(), "lock buy ");
    EXPECT_TRUE(shown("BuySprite")) << "a locked item leaves BuySprite as it was";
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));

    click("Right");
    EXPECT_EQ(s.position(), 2);
    EXPECT_EQ(text("LockInfo"), "120");
    EXPECT_FALSE(shown("Right")) << "the last item hides the right button";
    // A click on a hidden button is refused, so the position stays at 2 for the steps back.
    EXPECT_FALSE(wh::clickButton("Right"));

    click("Left");
    // Cleared between the two steps left, so that the lines compared belong to the step from 1 to
    // 0 and not to the one from 2 to 1.
    wh::Log::clear();
    click("Left");
    EXPECT_EQ(plainLines(), s.left10);
    EXPECT_EQ(s.position(), 0);
    EXPECT_TRUE(shown(item(0)));
    EXPECT_FALSE(shown(item(1)));
    EXPECT_FALSE(shown("Left")) << "the first item hides the left button";
    EXPECT_TRUE(shown("Right"));
}

// The item a fresh installation uses is owned without a purchase and without its key being written.
TEST_P(WardrobeScreens, BrowsingBackOntoTheFirstItemOnAFreshInstallShowsItOwned) {
    // 1000 coins would pay for any of the three items, so a missing buy button means that the item
    // is owned and not that the wallet is too small.
    open(1000);
    click("Right");
    click("Left");
    EXPECT_EQ(lockDisplay(), "next");
    EXPECT_FALSE(shown("BuySprite"));
    EXPECT_FALSE(wh::clickButton("Buy")) << "no purchase is offered";
    EXPECT_EQ(coins(), 1000);
    // A missing key reads as 0, so the first item's ownership comes from its position and not from
    // the store.
    EXPECT_EQ(wh::prefs().getInt(item(0)), 0) << "the stored ownership is left as it was";
    click("Right");
    EXPECT_EQ(lockDisplay(), "lock buy ") << "the other items are still locked";
}

TEST_P(WardrobeScreens, AWalletEqualToThePriceBuysTheItemWithoutChoosingIt) {
    // The wallet holds exactly the price, 50. The purchase must accept equality and leave 50 - 50
    // = 0.
    open(kPrice[1]);
    click("Right");
    click("Buy");
    EXPECT_EQ(coins(), 0);
    EXPECT_EQ(wh::prefs().getInt(item(1)), 1);
    EXPECT_TRUE(shown("Purchased"));
    EXPECT_FALSE(shown("Cash"));
    EXPECT_EQ(lockDisplay(), "next");
    // Item 1 is on display and owned now, yet the choice still reads 0 until the next button is
    // pressed.
    EXPECT_EQ(wh::prefs().getInt(s.choiceKey), 0) << "buying does not choose";
    click("OkPurchased");
    EXPECT_FALSE(shown("Purchased"));
    // Owned from now on: browsing away and back shows it so.
    click("Left");
    click("Right");
    EXPECT_EQ(lockDisplay(), "next");
}

TEST_P(WardrobeScreens, OneCoinShortShowsOnlyTheInsufficientCashDialogue) {
    open(kPrice[1] - 1);
    click("Right");
    // The display is saved before the failed purchase so that it can be compared afterwards: with
    // 49 coins against a price of 50 nothing but the dialogue may change.
    const std::string before = lockDisplay();
    click("Buy");
    EXPECT_TRUE(shown("Cash"));
    EXPECT_FALSE(shown("Purchased"));
    EXPECT_EQ(coins(), kPrice[1] - 1);
    EXPECT_EQ(wh::prefs().getInt(item(1)), 0);
    EXPECT_EQ(lockDisplay(), before);
    click("OkCash");
    EXPECT_FALSE(shown("Cash"));
}

TEST_P(WardrobeScreens, SelectWritesTheDisplayedPositionToTheChoiceKey) {
    // 50 + 120 = 170 coins pay for the second and the third item in turn. Both are bought so that
    // the next button is up on the last one, at position 2.
    open(kPrice[1] + kPrice[2]);
    click("Right");
    click("Buy");
    click("Right");
    click("Buy");
    wh::Log::clear();
    click("Next");
    EXPECT_EQ(wh::prefs().getInt(s.choiceKey), 2);
    EXPECT_EQ(plainLines(), Lines{"2"});
}

TEST_P(WardrobeScreens, TheResetHidesEveryItemAndGoesBackToTheFirstWithTheRightButtonUp) {
    open();
    click("Right");
    click("Right");
    // The right button is down and the item locked before the reset; without these two checks, the
    // ones after it could pass on a reset that does nothing.
    ASSERT_FALSE(shown("Right"));
    ASSERT_EQ(lockDisplay(), "lock buy ");
    wh::Log::clear();
    s.reset();
    // The first item is hidden as well. The position goes back to 0, but no model is left up.
    for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown(item(i))) << i;
    EXPECT_EQ(s.position(), 0);
    EXPECT_EQ(s.screen().LastListelement, 3);
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Right")) << "a screen left on its last item can be browsed again";
    // The next visit runs no first frame: the first item must not come back under the locked item's display.
    EXPECT_EQ(lockDisplay(), "next");
    EXPECT_FALSE(shown("BuySprite"));
    EXPECT_EQ(text("LockInfo"), "30");
    // The line comes once for each of the three items, or not at all on the cat screen. The check
    // after it compares the total, so the reset may write no other plain line.
    EXPECT_EQ(wh::Log::count(" Sahi Chal raha hai ?"), *s.resetLine ? 3 : 0);
    EXPECT_EQ(plainLines().size(), *s.resetLine ? 3u : 0u);
}

TEST_P(WardrobeScreens, BackLoadsTheSceneOneBuildPositionBeforeTheMenu) {
    open();
    click("Back");
    // The click only asks for the load; the new scene is active after the next frame.
    e->runFrames(1);
    EXPECT_EQ(e->scenes().activeName(), "MyAds");
}

// The flag screen ----------------------------------------------------------------------------------------

struct WardrobeFlag : MenuFixture {
    game::FLAGSELECTION& flags() { return *game::FLAGSELECTION::instance; }
    // The flag is stored before the scene loads because the first frame reads it. The empty
    // operation name leaves the scene without a working buy button.
    void open(int storedFlag, bool leftUp = false) {
        wh::prefs().setInt("Flag", storedFlag);
        load(menuScene("FLAGSELECTION", "FlagList", "Flag", "FlagLeftButton", "FlagRightButton", "", "Flag", leftUp));
        switchOn();
    }
    // One digit per flag in list order, 1 for shown: "010" would be the second flag alone.
    std::string flagsShown() {
        std::string out;
        for (int i = 0; i < 3; ++i) out += shown("Flag" + std::to_string(i)) ? '1' : '0';
        return out;
    }
};

TEST_F(WardrobeFlag, TheFirstFrameOwnsTheFirstFlagAndShowsTheStoredOneWithoutHidingTheOthers) {
    open(1);
    // This screen writes the ownership of its first item to the store, which the four buy-able
    // screens do not do.
    EXPECT_EQ(wh::prefs().getInt("Flag0"), 1);
    EXPECT_EQ(plainLines(), (Lines{"1      Flag Level    ", "3  flags ki tadad", "1"}));
    EXPECT_EQ(flags().LastListelement, 3);
    // The scene saves the three flags shown, and the first frame shows the stored one without
    // hiding the rest. Hiding starts with the first step of browsing.
    EXPECT_EQ(flagsShown(), "111");
    // The scene was saved with this button hidden, so the first frame has raised it for a flag
    // that has one before it.
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
}

// The scene saves the left button hidden, as for the first flag; the last flag must still lead back.
TEST_F(WardrobeFlag, StoredOnTheLastFlagTheRightButtonHidesAndTheLeftComesUp) {
    for (const bool leftUp : {true, false}) {
        SCOPED_TRACE(leftUp ? "left saved up" : "left saved hidden");
        // With the button saved up the check on it would pass even if the first frame left it
        // alone; the second turn, saved hidden, shows that it is raised. The scene is loaded
        // afresh for each turn.
        open(2, leftUp);
        EXPECT_FALSE(shown("Right"));
        EXPECT_TRUE(shown("Left"));
        ASSERT_TRUE(wh::clickButton("Left"));
        EXPECT_EQ(wh::prefs().getInt("Flag"), 1);
    }
}

TEST_F(WardrobeFlag, BrowsingStoresTheFlagAtOnceAndAlwaysShowsItOwned) {
    open(0);
    EXPECT_FALSE(shown("Left"));
    wh::Log::clear();
    ASSERT_TRUE(wh::clickButton("Right"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 1) << "no select press needed";
    EXPECT_FALSE(shown("Flag0"));
    EXPECT_TRUE(shown("Flag1"));
    EXPECT_EQ(lockDisplay(), "next");
    EXPECT_EQ(text("LockInfo"), "30") << "the first flag's price";
    EXPECT_EQ(plainLines(), Lines{"1"});

    ASSERT_TRUE(wh::clickButton("Right"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 2);
    EXPECT_FALSE(shown("Right"));
    EXPECT_EQ(lockDisplay(), "next");

    wh::Log::clear();
    ASSERT_TRUE(wh::clickButton("Left"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 1);
    EXPECT_EQ(text("LockInfo"), "50") << "left shows the price at the new flag";
    EXPECT_EQ(plainLines(), (Lines{"0", "1"}));
    ASSERT_TRUE(wh::clickButton("Left"));
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    EXPECT_EQ(lockDisplay(), "next");

    wh::Log::clear();
    ASSERT_TRUE(wh::clickButton("Next"));
    EXPECT_EQ(plainLines(), (Lines{"Select Btn", "0"}));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 0);
    EXPECT_EQ(testsupport::warningCount(), 0);
}

// A store written elsewhere may hold a flag this scene does not have.
class WardrobeStoredFlag : public WardrobeFlag, public ::testing::WithParamInterface<int> {};

TEST_P(WardrobeStoredFlag, TheFirstFrameShowsNoFlagWithOneWarningAndGoesOn) {
    open(GetParam());
    EXPECT_EQ(testsupport::warningCount(), 1);
    EXPECT_TRUE(wh::Log::contains("\"Flag\" holds " + std::to_string(GetParam())));
    EXPECT_EQ(flagsShown(), "111") << "nothing changed";
    EXPECT_TRUE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    EXPECT_EQ(plainLines().back(), "1") << "the steps after it ran";
}

// With three flags the valid values are 0 to 2: 3 is the first one past the end, 7 lies further
// out and -1 is just before the start.
INSTANTIATE_TEST_SUITE_P(Wardrobe, WardrobeStoredFlag, ::testing::Values(3, 7, -1));

TEST_F(WardrobeFlag, BrowsingRightFromANegativeFlagComesBackOnTheFirstWithOneWarning) {
    open(-1);
    wh::Log::clear();
    ASSERT_TRUE(wh::clickButton("Right"));
    EXPECT_EQ(testsupport::warningCount(), 1) << "only the hiding of the missing flag";
    EXPECT_EQ(wh::prefs().getInt("Flag"), 0);
    EXPECT_TRUE(shown("Flag0"));
    EXPECT_EQ(lockDisplay(), "next");
}

// An arrow pressed before the screen's first frame (its close-up not yet opened) or at an end of the
// list never takes the browse position outside the list, and the first frame comes back to the first
// item with that item's own price and lock display.
TEST_P(WardrobeScreens, ArrowsNeverTakeTheBrowsePositionOutsideTheList) {
    wh::prefs().setInt("Coin", 0);
    load(menuScene(s.type, s.list, s.model, s.left, s.right, s.buy, s.prefix));
    WardrobeLayout& screen = *objects.at("Screen")->getComponent<WardrobeLayout>();
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(wh::callOperation(screen, "RightClickMethod"));
    EXPECT_EQ(s.position(), 2) << "the last of three items, not past it";
    EXPECT_EQ(testsupport::warningCount(), 0);
    switchOn();
    EXPECT_EQ(s.position(), 0);
    EXPECT_TRUE(shown(item(0)));
    EXPECT_FALSE(shown(item(2)));
    EXPECT_EQ(text("LockInfo"), "30") << "the first item's price, not the last one's";
    EXPECT_EQ(lockDisplay(), "next");
    EXPECT_FALSE(shown("Left"));
    EXPECT_TRUE(shown("Right"));
    ASSERT_TRUE(wh::callOperation(screen, "LeftClickMethod"));
    EXPECT_EQ(s.position(), 0) << "left on the first item does nothing";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(wh::callOperation(screen, "RightClickMethod"));
    EXPECT_EQ(s.position(), 2);
    EXPECT_EQ(text("LockInfo"), "120");
    EXPECT_EQ(testsupport::warningCount(), 0);
}

TEST_F(WardrobeFlag, TheStoredFlagOnlyMovesWithinTheList) {
    // 3 is one past the last flag, and two steps right must leave it there: it neither grows nor
    // is pulled back into the list.
    open(3);
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(wh::callOperation(*objects.at("Screen")->getComponent<WardrobeLayout>(), "RightClickMethod"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 3);
    open(0);
    ASSERT_TRUE(wh::callOperation(*objects.at("Screen")->getComponent<WardrobeLayout>(), "LeftClickMethod"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), 0);
    // Written after the scene is loaded, so the operation must read the store afresh. Adding 1 to
    // this value would overflow a signed int, so the limit has to be tested before the step is
    // made.
    wh::prefs().setInt("Flag", INT_MAX);
    ASSERT_TRUE(wh::callOperation(*objects.at("Screen")->getComponent<WardrobeLayout>(), "RightClickMethod"));
    EXPECT_EQ(wh::prefs().getInt("Flag"), INT_MAX) << "a stored flag far past the list neither moves nor wraps";
}
