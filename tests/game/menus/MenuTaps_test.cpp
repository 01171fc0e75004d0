// The shipped menu scene played with taps at screen points, as a finger plays it: each view's panel
// takes taps only while the camera stands at its viewpoint, each tap reaches the element the player sees
// there (one log line), the level selection lets level 1 be played from a fresh install, and the
// wardrobe arrows browse the screen whose close-up is open.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/menus/BuilderSelection.h"
#include "game/menus/GlassesSelection.h"
#include "game/state/Keys.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"
#include "tests/support/log_lines.h"

using namespace game;

namespace {

// Where the buttons of each view are on a 1280 x 720 screen while the camera stands at that view.
constexpr glm::vec2 kPlay{640, 210}, kRate{380, 102}, kMore{640, 102};
constexpr glm::vec2 kAdventure{640, 110}, kAnimals{150, 350}, kCollar{1130, 350}, kGlasses{1130, 280}, kHair{1130, 210},
    kBackToMain{120, 670};
constexpr glm::vec2 kLevelMode{380, 360}, kFreeMode{640, 360}, kStageMode{900, 360}, kBackFromMode{120, 670};
constexpr glm::vec2 kEnv1Level1{320, 480}, kEnv1Level2{480, 480}, kEnv2Level1{320, 320}, kBackToMode{120, 670};
constexpr glm::vec2 kLeftArrow{120, 360}, kRightArrow{1160, 360}, kSelectOrBuy{640, 90}, kDone{140, 50},
    kDialogueOk{640, 270};
constexpr glm::vec2 kBackFromCloseUp{120, 670};

class MenuTapsTest : public gametest::ShippedSceneTest {
protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
        e->runFrames(1);  // the menu's first frame
    }

    /// One tap at a screen point in the next frame, through the input timeline; what its log line says
    /// it reached.
    std::string tap(glm::vec2 at) {
        wh::input::setScript(wh::input::Script().tap(wh::input::atFrame(0), at));
        wh::Log::clear();
        e->runFrames(1);
        return testsupport::tapReached();
    }
    /// A tap, then the camera's one-second move.
    std::string tapAndSettle(glm::vec2 at) {
        const std::string reached = tap(at);
        e->runFrames(62);
        return reached;
    }
    bool shown(const char* name) { return e->find(name) && e->find(name)->activeInHierarchy(); }
};

}  // namespace

TEST_F(MenuTapsTest, EachViewTakesTapsOnlyWhileTheCameraStandsThere) {
    struct Step {
        glm::vec2 at;
        const char* reached;
    };
    // Each row is one tap, then the camera's move; between views, points of the other panels reach
    // nothing, since those panels are out of the camera's view.
    const Step walk[] = {
        {kHair, "nothing"},  // a character view's button, not seen from the main view
        {kAnimals, "nothing"},
        {kRate, "RateButton"},
        {kMore, "MoreButton"},
        {kPlay, "PlayButton"},
        {kPlay, "nothing"},  // the main view is behind the camera now
        {kAdventure, "AdventureButton"},
        {kRate, "nothing"},
        {kStageMode, "StageModeButton"},
        {{640, 360}, "Stage1Button"},
        {{770, 240}, "BackToChapterButton"},
        {kLevelMode, "LevelModeButton"},
        {kBackToMode, "BackToModeButton"},
        {kFreeMode, "FreeModeButton"},
        {kBackToMode, "BackToModeButton"},
        {kBackFromMode, "BackFromModeButton"},
        {kHair, "HairButton"},
        {kBackFromCloseUp, "BackFromHairButton"},
        {kBackToMain, "BackToMainButton"},
        {kPlay, "PlayButton"},
    };
    for (const Step& s : walk) {
        SCOPED_TRACE(std::to_string(s.at.x) + "," + std::to_string(s.at.y));
        EXPECT_EQ(tapAndSettle(s.at), s.reached);
    }
    // Mid-move no panel is in view.
    EXPECT_EQ(tap(kAdventure), "AdventureButton");
    e->runFrames(30);
    EXPECT_EQ(tap(kLevelMode), "nothing");
    EXPECT_EQ(tap(kAdventure), "nothing");
}

TEST_F(MenuTapsTest, LevelOneOfEachEnvironmentCanBeStartedFromAFreshInstall) {
    for (glm::vec2 at : {kPlay, kAdventure, kLevelMode}) tapAndSettle(at);
    EXPECT_EQ(tap(kEnv1Level2), "Env1Lock2") << "level 2 is still locked and its lock takes the tap";
    EXPECT_FALSE(shown("Loading"));
    EXPECT_EQ(tap(kEnv2Level1), "Env2Level1");
    EXPECT_TRUE(shown("Loading"));
    EXPECT_EQ(getInt(keys::Enviorment2), 1);
    EXPECT_EQ(tap(kEnv1Level1), "Loading") << "the loading screen covers the menu while it is up";
    // Its bar fills over the wait: about half way after three of the six seconds.
    e->runFor(3.0);
    EXPECT_NEAR(e->find("LoadingBar")->getComponent<wh::Bar>()->normalizedValue(), 0.5f, 0.05f);
    e->runFor(3.1);
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT2");
    EXPECT_EQ(getInt(keys::UnlockEnviorment2), 0) << "nothing is written by the lock display";
}

TEST_F(MenuTapsTest, TheArrowsBrowseOnlyTheScreenWhoseCloseUpIsOpen) {
    setInt(keys::Coin, 150);
    for (glm::vec2 at : {kPlay, kAnimals}) tapAndSettle(at);
    EXPECT_TRUE(shown("CatChosen")) << "the first cat is the one in use";
    EXPECT_EQ(tap(kLeftArrow), "nothing") << "the left arrow is hidden on the first cat";
    EXPECT_EQ(tap(kRightArrow), "CatRightButton");
    EXPECT_FALSE(shown("CatChosen"));
    EXPECT_EQ(BuilderSelection::instance->catcounter, 1);
    EXPECT_EQ(GlassesSelection::instance->Glassescounter, 0);
    EXPECT_EQ(tap(kSelectOrBuy), "CatBuyButton");
    EXPECT_EQ(getInt(keys::Coin), 50);
    EXPECT_EQ(tap({640, 400}), "CatPurchasedDialogue");
    EXPECT_EQ(tap(kDialogueOk), "CatPurchasedDialogueOk");
    EXPECT_FALSE(shown("CatChosen")) << "bought, not yet chosen";
    EXPECT_EQ(tap(kSelectOrBuy), "CatSelectButton");
    EXPECT_EQ(getInt(keys::Cat), 1);
    EXPECT_TRUE(shown("CatChosen")) << "Select shows that it took";
    EXPECT_EQ(tap(kLeftArrow), "CatLeftButton");
    EXPECT_FALSE(shown("CatChosen")) << "the first cat is no longer in use";
    EXPECT_EQ(tap(kRightArrow), "CatRightButton");
    EXPECT_EQ(tapAndSettle(kDone), "CatDoneButton");

    // The glasses screen sits where the cat screen's buttons were; the cat screen takes no tap now.
    EXPECT_EQ(tapAndSettle(kGlasses), "GlassesButton");
    EXPECT_EQ(tap(kRightArrow), "GlassesRightButton");
    EXPECT_EQ(GlassesSelection::instance->Glassescounter, 1);
    EXPECT_EQ(BuilderSelection::instance->catcounter, 0);
    EXPECT_EQ(tapAndSettle(kDone), "GlassesDoneButton");
    // The collar close-up stands 6 cm from the glasses one: only its own screen answers there.
    EXPECT_EQ(tapAndSettle(kCollar), "CollerButton");
    EXPECT_EQ(tap(kRightArrow), "CollerRightButton");
    EXPECT_EQ(GlassesSelection::instance->Glassescounter, 0) << "the glasses screen was reset on leaving";
}

// The pointing hand is seen only in the character view, its fingertip on Adventure, and a tap there
// goes through it to the button; once Adventure was pressed it is gone from that view too.
TEST_F(MenuTapsTest, TheHintPointsAtAdventureOnlyInTheCharacterViewAndTakesNoTap) {
    wh::ScreenQuad hand, adventure;
    EXPECT_FALSE(wh::screenQuad(*e->find("Hand"), hand)) << "not in the main view";
    tapAndSettle(kPlay);
    ASSERT_TRUE(wh::screenQuad(*e->find("Hand"), hand));
    ASSERT_TRUE(wh::screenQuad(*e->find("AdventureButton"), adventure));
    // The finger points up from the picture's top edge, a little left of its middle.
    const glm::vec2 tip = glm::mix(hand.corners[3], hand.corners[2], 0.45f) + glm::vec2(0, -4);
    EXPECT_TRUE(adventure.contains(tip)) << tip.x << "," << tip.y;
    EXPECT_EQ(tapAndSettle(tip), "AdventureButton");
    tapAndSettle(kBackFromMode);
    EXPECT_FALSE(wh::screenQuad(*e->find("Hand"), hand)) << "the hint is off for good";
}
