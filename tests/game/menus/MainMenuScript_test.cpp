// The main menu in a small menu scene: the saved choices on the display models, stored indexes outside
// their lists, the hint canvas, every camera viewpoint reached in 1 s with the default easing, the
// wardrobe close-ups and their reset, and the store, reward and quit buttons.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <map>
#include <string>
#include <vector>

#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/FLAGSELECTION.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/MainMenuScript.h"
#include "game/menus/OwnerSelection.h"
#include "game/game.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

using namespace game;
using wh::ObjectRef;

namespace {

// Equals the camera's position in the scene and differs from each viewpoint tested, so each move
// has a distance to cover.
constexpr glm::vec3 kStart{1.0f, 2.0f, 3.0f};

// Models of one kind: prefix0 .. prefix(n-1), all hidden as the scene is saved.
std::string models(const std::string& prefix, int n) {
    // The comma goes before each entry but the first, since JSON allows none after the last. The
    // number is part of both id and name: ids serve the "#Kitty0" references, names serve
    // display().
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(i ? ", " : "") + R"({ "id": ")" + prefix + std::to_string(i) + R"(", "name": ")" + prefix +
               std::to_string(i) + R"(", "active": false })";
    return out;
}
// A wardrobe screen, switched off, with the fields its first frame, coin text and reset use; the cat
// screen also gets what browsing needs.
std::string screen(const std::string& id, const std::string& type, const std::string& listField,
                   const std::string& modelField, const std::string& prefix, int n, const std::string& left,
                   const std::string& right) {
    // Builds the screen's item list, one reference per model. For the cat screen it starts {
    // "Cat": "#Kitty0" }, { "Cat": "#Kitty1" }, so list index and model number agree.
    std::string items = "[";
    for (int i = 0; i < n; ++i)
        items +=
            (i ? ", " : "") + std::string(R"({ ")") + modelField + R"(": "#)" + prefix + std::to_string(i) + "\" }";
    items += "]";
    // The price is ten times the index, so five cats cost 0, 10, 20, 30 and 40 and the first item
    // is free.
    std::string prices = "[";
    for (int i = 0; i < n; ++i) prices += (i ? ", " : "") + std::to_string(i * 10);
    prices += "]";
    // The children's ids carry the screen's id in front, as in "CatSetLock", because five screens
    // share one scene and a plain "Lock" id would be ambiguous. Their names can repeat. The
    // component is saved disabled while its object stays active, so the menu can switch the screen
    // on later.
    return R"({ "id": ")" + id + R"(", "name": ")" + id + R"(", "components": [ { "type": ")" + type +
           R"(", "enabled": false, ")" + listField + "\": " + items + R"(, "UnlockPrice": )" + prices + R"(,
        "LockImg": "#)" +
           id + R"(Lock", "LockInfo": "#)" + id + R"(Price", "NextBtn": "#)" + id + R"(Next",
        "BuyBtn": "#)" +
           id + R"(Buy", "BuySprite": "#)" + id + R"(Sprite", "CoinText": "#)" + id + R"(Coins",
        "PurchasedDailogue": "#)" +
           id + R"(Bought", "InsufficientCashDialogue": "#)" + id + R"(Short",
        ")" +
           left + R"(": "#)" + id + R"(Left", ")" + right + R"(": "#)" + id + R"(Right" } ],
      "children": [ { "id": ")" +
           id + R"(Lock", "name": "Lock", "active": false },
        { "id": ")" +
           id + R"(Price", "name": "Price", "components": [ { "type": "Text" } ] },
        { "id": ")" +
           id + R"(Next", "name": "Next" }, { "id": ")" + id + R"(Buy", "name": "Buy", "active": false },
        { "id": ")" +
           id + R"(Sprite", "name": "Sprite", "active": false },
        { "id": ")" +
           id + R"(Coins", "name": "Coins", "components": [ { "type": "Text" } ] },
        { "id": ")" +
           id + R"(Bought", "name": "Bought", "active": false },
        { "id": ")" +
           id + R"(Short", "name": "Short", "active": false },
        { "id": ")" +
           id + R"(Left", "name": "Left", "active": false }, { "id": ")" + id + R"(Right", "name": "Right" } ] })";
}

// Five cats, three owners, four flags, three collars, three glasses.
std::string menuScene() {
    // References go by id and may point forward: the menu names "#CatSet" before that object
    // appears. The models sit together under "Models", apart from the screens, and display()
    // searches there.
    return R"({ "scene": "Menu", "objects": [
  { "name": "Ads", "components": [ { "type": "AdsSetup" } ] },
  { "id": "camera", "name": "Camera", "position": [1, 2, 3], "components": [ { "type": "Camera", "main": true } ] },
  { "id": "menu", "name": "Menu", "components": [ { "type": "MainMenuScript", "maincamera": "#camera",
      "AnimalSet": "#CatSet", "OwnerSet": "#OwnerSet", "FlagSet": "#FlagSet", "CollerSet": "#CollerSet",
      "GlassesSet": "#GlassesSet", "handcanvas": "#hand",
      "rateAddress": "https://example.org/rate-us", "moreAddress": "https://example.org/more-games" } ] },
  { "id": "hand", "name": "Hand", "components": [ { "type": "Canvas" } ] },
  )" + screen("CatSet", "BuilderSelection", "CatList", "Cat", "Kitty", 5, "CatLeftButton", "CatRightButton") +
           ",\n  " +
           screen("OwnerSet", "OwnerSelection", "ownerList", "Player", "Person", 3, "OwnerLeftButton",
                  "OwnerRightButton") +
           ",\n  " +
           screen("FlagSet", "FLAGSELECTION", "FlagList", "Flag", "Banner", 4, "FlagLeftButton", "FlagRightButton") +
           ",\n  " +
           screen("CollerSet", "CollerSelection", "CollerList", "Coller", "Collar", 3, "CollerLeftButton",
                  "CollerRightButton") +
           ",\n  " +
           screen("GlassesSet", "GlassesSelection", "GlassesList", "Glasses", "Specs", 3, "GlassesLeftButton",
                  "GlassesRightButton") +
           R"(,
  { "name": "Models", "children": [ )" +
           models("Kitty", 5) + ", " + models("Person", 3) + ", " + models("Banner", 4) + ", " + models("Collar", 3) +
           ", " + models("Specs", 3) + " ] } ] }";
}

// Runs the main menu with its five wardrobe screens from one scene in memory. Tests store the
// saved choices first, open the menu, call its operations by name and read the result off the
// models, the log and the camera.
struct MainMenuTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(*e, wh::SceneSource::memory({{"Menu", menuScene()}}));
    }

    // Loads the menu and runs its first frame (its lines stay in the log).
    void openMenu() {
        // A failed load prints the newest log line as the reason; the test for an empty log keeps
        // back() from being called on an empty list.
        ASSERT_TRUE(e->scenes().loadNow("Menu")) << (wh::Log::lines().empty() ? "" : wh::Log::lines().back().text);
        // Cleared between the load and the first frame, so what a test finds afterwards was
        // written by that frame. A test interested only in a later press has to clear again.
        wh::ads()->clearCalls();
        wh::Log::clear();
        e->runFrames(1);
    }
    MainMenuScript& menu() { return *e->findComponents<MainMenuScript>().at(0); }
    // ASSERT_TRUE needs a void function and leaves only this helper when it fails; the calling
    // test carries on with its next line.
    void call(const char* op) { ASSERT_TRUE(wh::callOperation(menu(), op)); }
    bool shown(const std::string& name) { return e->find(name) && e->find(name)->activeInHierarchy(); }
    // Which models of a kind are shown: "#" shown, "." hidden ("Kitty" -> "..#..").
    std::string display(const std::string& prefix, int n) {
        // Builds the string in index order from each model's own switch, so position 2 of "..#.."
        // is Kitty2.
        std::string out;
        for (int i = 0; i < n; ++i) {
            const ObjectRef o = e->find("Models")->findChild(prefix + std::to_string(i));
            out += o->activeSelf() ? '#' : '.';
        }
        return out;
    }
    // The groups are owner, cat, flag, collar and glasses, the same order as the menu's log lines
    // in the first frame.
    std::string wardrobe() {
        return display("Person", 3) + " " + display("Kitty", 5) + " " + display("Banner", 4) + " " +
               display("Collar", 3) + " " + display("Specs", 3);
    }
    // The hint is switched through its Canvas component, so this reads that component and not
    // whether the object is active.
    bool hintOn() { return e->find("Hand")->getComponent<wh::Canvas>()->enabled(); }
    glm::vec3 cameraAt() { return e->find("Camera")->localPosition(); }
};

// Compares each axis separately with a tolerance of 0.0001, and prints both points on failure
// because a combined true or false would hide which axis is off.
void expectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f)))
        << what << ": (" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", " << b.z << ")";
}

}  // namespace

TEST_F(MainMenuTest, FreshInstallShowsTheFirstItemsTheHintAndAsksForTheBannerLast) {
    openMenu();
    // No choice is stored yet, so the indexes read as 0 and the first model of each kind is shown,
    // although the scene saves the models hidden.
    EXPECT_EQ(wardrobe(), "#.. #.... #... #.. #..");
    EXPECT_TRUE(hintOn());
    // The exact list also fixes the order: the five choices are handled first, and the advertising
    // requests follow.
    EXPECT_EQ(testsupport::logLines(), (std::vector<std::string>{"owner 0", "cat 0", "flag 0", "coller 0", "glasses 0",
                                                                 "ads: banner show", "ads: rectangle hide"}));
    // The screens are still off: their first frames come when the menu switches them on.
    EXPECT_FALSE(BuilderSelection::instance->enabled());
    EXPECT_FALSE(FLAGSELECTION::instance->enabled());
}

TEST_F(MainMenuTest, TheSavedChoicesAreShown) {
    setInt(keys::Owner, 2);
    setInt(keys::Cat, 3);
    setInt(keys::Flag, 1);
    setInt(keys::Coller, 2);
    setInt(keys::Glasses, 1);
    openMenu();
    EXPECT_EQ(wardrobe(), "..# ...#. .#.. ..# .#.");
    // The owner's line is at position 0, so the cat's is at 1, and it carries the stored index.
    EXPECT_EQ(testsupport::logLines().at(1), "cat 3");
}

TEST_F(MainMenuTest, AStoredIndexOutsideItsListShowsNothingForThatItemWithOneWarning) {
    struct Row {
        const char* key;
        int value;
        const char* expected;
    };
    // The lists hold 3 owners, 5 cats, 4 flags, 3 collars and 3 glasses. Owner 3 and Cat 5 are
    // therefore the first indexes past the end, 99 lies far beyond it, and -1 and -2 lie below the
    // start. In each row only the affected group is blank.
    const Row rows[] = {
        {"Owner", 3, "... #.... #... #.. #.."},    {"Cat", 5, "#.. ..... #... #.. #.."},
        {"Flag", -1, "#.. #.... .... #.. #.."},    {"Coller", 99, "#.. #.... #... ... #.."},
        {"Glasses", -2, "#.. #.... #... #.. ..."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        // Puts the previous row's bad value back to 0; left in place it would blank a second group
        // and add a second warning.
        for (const char* k : {"Owner", "Cat", "Flag", "Coller", "Glasses"}) setInt(k, 0);
        setInt(r.key, r.value);
        openMenu();
        EXPECT_EQ(wardrobe(), r.expected);
        EXPECT_EQ(testsupport::warningCount(), 1);
        // The warning must name the key and the value found, for example "Cat" holds 5 with the
        // key in quotes.
        EXPECT_EQ(wh::Log::count("\"" + std::string(r.key) + "\" holds " + std::to_string(r.value)), 1);
        // The rest of the first frame ran: the advertising requests come last.
        EXPECT_EQ(wh::ads()->calls(), (std::vector<std::string>{"ads: banner show", "ads: rectangle hide"}));
    }
}

TEST_F(MainMenuTest, AStoredIndexOutsideItsListIsNotHiddenOnEnteringTheCloseUp) {
    setInt(keys::Cat, 7);
    openMenu();
    // The menu's first frame has already warned about index 7, so the log is emptied to count the
    // close-up's own warning alone.
    wh::Log::clear();
    call("Animals");
    EXPECT_EQ(testsupport::warningCount(), 1);
    // With 7 stored, the close-up has no model to hide and still puts the first cat on display.
    EXPECT_EQ(display("Kitty", 5), "#....");
    EXPECT_TRUE(BuilderSelection::instance->enabled());
    e->runFrames(1);  // the cat screen's first frame
    EXPECT_EQ(display("Kitty", 5), "#....");
}

TEST_F(MainMenuTest, AdventureSwitchesTheHintOffForGood) {
    openMenu();
    call("ADVENTURE");
    // The choice is stored during the call, while the canvas follows a frame later; that gap is
    // what the next checks rely on.
    EXPECT_EQ(getInt(keys::tutorial), 1);
    EXPECT_TRUE(hintOn()) << "the canvas goes off in the next frame";
    e->runFrames(1);
    EXPECT_FALSE(hintOn());
    // The next visit of the menu has the hint off from its first frame.
    openMenu();
    // The stored value outlives the reload, whereas the scene itself brings the canvas back
    // switched on. The one frame inside openMenu() is enough to turn it off.
    EXPECT_FALSE(hintOn());
}

TEST_F(MainMenuTest, EveryCameraMoveEndsAtItsViewpointAfterOneSecond) {
    // Several operations share a viewpoint: Play, Backtocharacter and backtoADVENTURE end at the
    // same place, as do Freemode, Levelmode and Backtolevel. Changing one of these views means
    // changing each of its entries.
    const std::map<std::string, glm::vec3> views = {
        {"Play", {-2.23f, 3.04f, 28.83f}},
        {"ADVENTURE", {-16.7f, 7.03f, 52.1f}},
        {"Animals", {-3.0f, 1.92f, 31.85f}},
        {"Owner", {-0.53f, 2.83f, 30.23f}},
        {"Flag", {-5.6f, 3.99f, 32.07f}},
        {"Coller", {-3.0f, 1.61f, 32.43f}},
        {"Glasses", {-3.0f, 1.57f, 32.48f}},
        {"Hair", {-0.8f, 2.72f, 31.46f}},
        {"Shirt", {-0.81f, 2.17f, 31.45f}},
        {"Pent", {-0.74f, 1.15f, 31.45f}},
        {"AnimalCamera", {-16.7f, 7.03f, 52.1f}},
        {"CharacterCamera", {-16.7f, 7.03f, 52.1f}},
        {"Freemode", {16.62f, 7.03f, 66.06f}},
        {"Levelmode", {16.62f, 7.03f, 66.06f}},
        {"stagemode", {-87.62f, 7.03f, 66.6f}},
        {"Backtomain", {-1.68f, 5.77f, 13.07f}},
        {"Backtocharacter", {-2.23f, 3.04f, 28.83f}},
        {"Backtomode", {-16.7f, 7.03f, 52.1f}},
        {"Backtochapter", {-16.7f, 7.03f, 52.1f}},
        {"Backtolevel", {16.62f, 7.03f, 66.06f}},
        {"backtoADVENTURE", {-2.23f, 3.04f, 28.83f}},
    };
    // Each operation gets a newly loaded menu, so a screen switched on by one doesn't affect the
    // next. The map runs in alphabetical order, not in the order written above.
    for (const auto& [op, view] : views) {
        SCOPED_TRACE(op);
        openMenu();
        e->find("Camera")->setLocalPosition(kStart);
        call(op.c_str());
        expectNear(cameraAt(), kStart, "the move starts at the press and the call returns at once");
        // Thirty frames are half of the one-second move, and thirty more complete it.
        e->runFrames(30);
        // The expected point is the start plus the eased share of the way. For Play the x value is
        // 1 + (-2.23 - 1) * s = 1 - 3.23 * s, where s is the default easing at 0.5. A move with
        // another curve or length would miss this point even if it ended in the right place.
        expectNear(cameraAt(), kStart + (view - kStart) * wh::easeValue(wh::Ease::Default, 0.5f), "halfway, eased");
        e->runFrames(30);
        expectNear(cameraAt(), view, "after one second");
        // The move must be finished by the sixtieth frame, not merely close to its end.
        EXPECT_FALSE(wh::isTweening(e->find("Camera")));
    }
}

TEST_F(MainMenuTest, CloseUpsSwitchTheirScreenOnAndHideTheStoredItem) {
    setInt(keys::Cat, 2);
    setInt(keys::Owner, 1);
    setInt(keys::Coller, 1);
    setInt(keys::Glasses, 2);
    openMenu();
    // Drops the lines of the first frame, so the counts of "2.2" and of warnings below cover the
    // close-ups alone.
    wh::Log::clear();

    call("Animals");
    EXPECT_TRUE(BuilderSelection::instance->enabled());
    // The stored cat 2 gives way to cat 0: the display goes from "..#.." to "#....", because a
    // close-up starts at the first item whatever is saved.
    EXPECT_EQ(display("Kitty", 5), "#....");

    call("Owner");
    EXPECT_TRUE(OwnerSelection::instance->enabled());
    // Owner 1 was on display before; the close-up leaves the first owner standing alone.
    EXPECT_EQ(display("Person", 3), "#..");
    EXPECT_EQ(wh::Log::count("2.2"), 2) << "once before each hiding: one per owner after the first";

    call("Coller");
    EXPECT_TRUE(CollerSelection::instance->enabled());
    EXPECT_EQ(display("Collar", 3), "#..");

    call("Glasses");
    EXPECT_TRUE(GlassesSelection::instance->enabled());
    EXPECT_EQ(display("Specs", 3), "#..");

    call("Flag");
    EXPECT_TRUE(FLAGSELECTION::instance->enabled());
    // No flag was stored, so index 0 is both the saved item and the first one, and it must still
    // be visible after the close-up opens.
    EXPECT_EQ(display("Banner", 4), "#...");
    EXPECT_EQ(testsupport::warningCount(), 0);
}

TEST_F(MainMenuTest, LeavingTheWardrobeResetsTheScreensAndShowsTheSavedItemsAgain) {
    setInt(keys::Cat, 1);
    setInt(keys::Flag, 2);
    openMenu();
    call("Animals");
    e->runFrames(1);  // the cat screen's first frame
    // Three steps from cat 0 lead to cat 3. Browsing stores nothing, so the saved cat remains 1
    // and the reset has a visible difference to undo.
    for (int i = 0; i < 3; ++i) BuilderSelection::instance->RightClickMethod();
    ASSERT_EQ(BuilderSelection::instance->catcounter, 3);
    ASSERT_EQ(display("Kitty", 5), "...#.");
    // Noted before leaving, because the flag screen was not opened in this test and the reset must
    // leave its counter as it was.
    const int flagCounter = FLAGSELECTION::instance->Flagcounter;

    e->find("Camera")->setLocalPosition(kStart);
    // The display is checked straight after the call, before another frame runs, so the reset and
    // the return of the saved items belong to the press and don't wait for the camera.
    call("backtoADVENTURE");
    EXPECT_EQ(display("Kitty", 5), ".#...") << "every cat hidden, the saved cat shown";
    // The counter goes back to the first cat, not to the saved cat 1 that is on display, so the
    // left arrow is hidden again as well.
    EXPECT_EQ(BuilderSelection::instance->catcounter, 0);
    EXPECT_FALSE(BuilderSelection::instance->CatLeftButton->activeSelf());
    EXPECT_EQ(display("Banner", 4), "..#.") << "the flag screen is not touched; the saved flag is shown";
    EXPECT_EQ(FLAGSELECTION::instance->Flagcounter, flagCounter);
    EXPECT_FALSE(FLAGSELECTION::instance->enabled());
    EXPECT_TRUE(BuilderSelection::instance->enabled()) << "screens stay on after the reset";
    // The 0.05 s on top of the one-second move leaves room for the frame in which it ends.
    e->runFor(1.05);
    expectNear(cameraAt(), {-2.23f, 3.04f, 28.83f}, "character view");
}

TEST_F(MainMenuTest, PlayHidesTheRectangleAfterStartingTheMove) {
    openMenu();
    // The menu's first frame has already asked to hide the rectangle; without this the check below
    // could not tell that request from the one Play makes.
    wh::ads()->clearCalls();
    call("Play");
    // No frame has run since the press, so the move was started within the call itself.
    EXPECT_TRUE(wh::isTweening(e->find("Camera")));
    EXPECT_EQ(wh::ads()->calls(), (std::vector<std::string>{"ads: rectangle hide"}));
}

TEST_F(MainMenuTest, RateAndMoreOpenTheSetAddressesRewardOnlyLogsQuitAsksToQuit) {
    openMenu();
    // Removes the lines of the first frame, so the list below holds nothing but the output of the
    // four calls.
    wh::Log::clear();
    call("Rate");
    call("More");
    call("Reward");
    call("gameplay");
    // Four operations give three lines: gameplay can be called but writes nothing here. Both
    // addresses come from the fields set on the menu in the scene.
    EXPECT_EQ(testsupport::logLines(),
              (std::vector<std::string>{"open url: https://example.org/rate-us",
                                        "open url: https://example.org/more-games", "REWARD"}));
    EXPECT_FALSE(e->quitRequested());
    call("Quit");
    // Quit raises a request on the engine and returns, which lets the test read the flag
    // afterwards.
    EXPECT_TRUE(e->quitRequested());
}
