// The level tongue in a small scene: grab on "haan" (the first item stays held), the line from the
// cat's mouth to the held item, release on "nai", an item that already carried a follower, and a
// held item that is removed from the scene.
#include "game/level/Linerendertest.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "game/level/Gamemanager.h"
#include "game/play/movescript.h"
#include "game/game.h"
#include "game/state/Keys.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

namespace {

using game::Gamemanager;
using game::Linerendertest;
using game::movescript;

// The manager's own loop is off: the tests write "Zuban" and `Temp` as its look-ahead would. The line
// starts hidden, in local space, with three points and other widths, so each step of a redraw shows.
// The table carries a follower of its own from the scene.
const char* const kScene = R"({ "objects": [
  { "name": "Manager", "components": [ { "type": "Gamemanager", "enabled": false } ] },
  { "id": "cat", "name": "CatRig", "tag": "Player", "children": [
    { "id": "mouth", "name": "Mouth", "position": [0, 0.4, 0.3] } ] },
  { "name": "Tongue", "position": [5, 5, 5], "components": [
    { "type": "LineRenderer", "enabled": false, "useWorldSpace": false, "startWidth": 0.5, "endWidth": 0.3,
      "positions": [ [0, 0, 0], [1, 1, 1], [2, 2, 2] ] },
    { "type": "Linerendertest", "go1": "#mouth" } ] },
  { "name": "Barrell", "tag": "PushObjects", "position": [0, 0, 1.5] },
  { "name": "Table", "tag": "table", "position": [1, 0, 1.5], "components": [ { "type": "movescript" } ] } ] })";

class LinerendertestTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        wh::loadSceneText(*e, kScene);
        e->runFrames(1);
        wh::Log::clear();
    }

    // The bound operation, as the scene's control calls it, with "Zuban" and `Temp` as given.
    void zuban(const std::string& say, wh::ObjectRef ahead) {
        game::setString(game::keys::Zuban, say);
        Gamemanager::Instance->Temp = ahead;
        ASSERT_TRUE(wh::callOperation(tongue(), "zuban"));
    }
    void grab(wh::ObjectRef item) { zuban("haan", item); }
    void release() { zuban("nai", {}); }

    Linerendertest& tongue() { return *wh::find("Tongue")->getComponent<Linerendertest>(); }
    wh::LineRenderer& line() { return *wh::find("Tongue")->getComponent<wh::LineRenderer>(); }
    wh::ObjectRef named(const char* name) { return wh::find(name); }
    int lines() { return static_cast<int>(wh::Log::lines().size()); }
};

TEST_F(LinerendertestTest, FindsItsOwnLineOnTheFirstFrame) {
    EXPECT_EQ(tongue().line, wh::find("Tongue")->getComponent<wh::LineRenderer>());
    EXPECT_FALSE(tongue().go2);
}

TEST_F(LinerendertestTest, HaanGrabsTheItemAheadAndShowsTheLine) {
    grab(named("Barrell"));
    EXPECT_EQ(tongue().go2, named("Barrell"));
    EXPECT_TRUE(movescript::of(named("Barrell")));
    EXPECT_TRUE(line().enabled());
    EXPECT_EQ(wh::Log::count("0300"), 1);
    EXPECT_EQ(lines(), 1);
}

TEST_F(LinerendertestTest, SecondHaanKeepsTheFirstItemAndWritesNothing) {
    grab(named("Barrell"));
    wh::Log::clear();
    grab(named("Table"));
    EXPECT_EQ(tongue().go2, named("Barrell"));
    EXPECT_EQ(lines(), 0);
}

// Every frame while holding: exactly the mouth then the item, in world space, 0.1 wide at both ends.
TEST_F(LinerendertestTest, LineFollowsBothEndsEveryFrame) {
    grab(named("Barrell"));
    e->runFrames(1);
    EXPECT_EQ(line().positions(), (std::vector<glm::vec3>{{0, 0.4f, 0.3f}, {0, 0, 1.5f}}));
    EXPECT_TRUE(line().useWorldSpace);
    EXPECT_FLOAT_EQ(line().startWidth(), 0.1f);
    EXPECT_FLOAT_EQ(line().endWidth(), 0.1f);

    // Cat and barrel moved together stay within the follower's reach: only the line's ends move.
    named("CatRig")->setPosition({3, 0, 0});
    named("Barrell")->setPosition({3, 0, 1.5f});
    e->runFrames(1);
    EXPECT_EQ(line().positions(), (std::vector<glm::vec3>{{3, 0.4f, 0.3f}, {3, 0, 1.5f}}));
}

TEST_F(LinerendertestTest, HeldItemIsDraggedAfterTheCat) {
    grab(named("Barrell"));
    named("CatRig")->setPosition({0, 0, 8});
    e->runFor(5.0);
    const glm::vec3 barrel = named("Barrell")->position();
    EXPECT_NEAR(glm::distance(barrel, glm::vec3(0, 0, 8)), 2.0f, 0.05f);
    // The line is drawn in the frame's update, before the follower's step: it trails by that step.
    EXPECT_LT(glm::distance(line().worldPosition(1), barrel), 1e-3f);
}

TEST_F(LinerendertestTest, NaiReleasesTheHeldItemWhereItWasDragged) {
    grab(named("Barrell"));
    named("CatRig")->setPosition({0, 0, 6});
    e->runFor(1.0);
    wh::Log::clear();

    release();
    EXPECT_FALSE(line().enabled());
    EXPECT_FALSE(tongue().go2);
    EXPECT_FALSE(movescript::of(named("Barrell")));
    ASSERT_EQ(lines(), 2);
    EXPECT_EQ(wh::Log::lines()[0].text, "9808");
    EXPECT_EQ(wh::Log::lines()[1].text, "450");

    const glm::vec3 dropped = named("Barrell")->position();
    const std::vector<glm::vec3> lastLine = line().positions();
    named("CatRig")->setPosition({0, 0, 20});
    e->runFrames(10);
    EXPECT_EQ(named("Barrell")->position(), dropped);
    EXPECT_EQ(line().positions(), lastLine);  // idle: no redraw

    grab(named("Barrell"));  // grabbed again: a follower again and the line shown
    EXPECT_TRUE(movescript::of(named("Barrell")));
    EXPECT_TRUE(line().enabled());
}

TEST_F(LinerendertestTest, NaiWhileIdleStillHidesTheLineAndWrites450) {
    line().setEnabled(true);
    release();
    EXPECT_FALSE(line().enabled());
    EXPECT_FALSE(tongue().go2);
    ASSERT_EQ(lines(), 1);
    EXPECT_EQ(wh::Log::lines()[0].text, "450");
}

// The table came with a follower: the grab holds it but leaves the line as it was, and puts on no
// second follower; the line is still redrawn while it is held.
TEST_F(LinerendertestTest, ItemWithAFollowerIsHeldWithoutShowingTheLine) {
    grab(named("Table"));
    EXPECT_EQ(tongue().go2, named("Table"));
    EXPECT_FALSE(line().enabled());
    EXPECT_EQ(named("Table")->getComponents<movescript>().size(), 1u);
    EXPECT_EQ(wh::Log::count("0300"), 1);
    e->runFrames(1);
    EXPECT_EQ(line().positions(), (std::vector<glm::vec3>{{0, 0.4f, 0.3f}, {1, 0, 1.5f}}));
}

struct IgnoredCase {
    const char* name;
    const char* say;
    bool itemAhead;
};

class LinerendertestIgnored : public LinerendertestTest, public ::testing::WithParamInterface<IgnoredCase> {};

TEST_P(LinerendertestIgnored, ChangesNothing) {
    line().setEnabled(true);
    zuban(GetParam().say, GetParam().itemAhead ? named("Barrell") : wh::ObjectRef{});
    EXPECT_FALSE(tongue().go2);
    EXPECT_TRUE(line().enabled());
    EXPECT_FALSE(movescript::of(named("Barrell")));
    EXPECT_EQ(lines(), 0);
}

INSTANTIATE_TEST_SUITE_P(Linerendertest, LinerendertestIgnored,
                         ::testing::Values(IgnoredCase{"HaanWithNothingAhead", "haan", false},
                                           IgnoredCase{"NeverWritten", "", true},
                                           IgnoredCase{"AnyOtherValue", "Haan", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Broken while held: the line stops being redrawn, "nai" lets go without "9808", and the next "haan"
// grabs what is ahead then.
TEST_F(LinerendertestTest, HeldItemRemovedFromTheScene) {
    grab(named("Barrell"));
    e->runFrames(1);
    wh::destroy(named("Barrell"));
    e->runFrames(1);
    const std::vector<glm::vec3> lastLine = line().positions();
    named("CatRig")->setPosition({4, 0, 0});
    e->runFrames(5);
    EXPECT_EQ(line().positions(), lastLine);
    EXPECT_FALSE(tongue().go2);

    wh::Log::clear();
    release();
    EXPECT_EQ(wh::Log::count("9808"), 0);
    EXPECT_EQ(wh::Log::count("450"), 1);
    EXPECT_FALSE(tongue().go2);

    grab(named("Table"));
    EXPECT_EQ(tongue().go2, named("Table"));
    EXPECT_EQ(wh::Log::count("0300"), 1);
}

// Broken (tagged "break" until it is hidden two seconds later) or hidden while held: the tongue lets go
// at once, as of a removed item. The line goes, the item stays where it broke, "nai" writes "450"
// alone and the next "haan" grabs what is ahead.
TEST_F(LinerendertestTest, HeldItemBrokenOrHiddenCountsAsRemoved) {
    const std::function<void(wh::ObjectRef)> gone[] = {[](wh::ObjectRef o) { o->setTag("break"); },
                                                       [](wh::ObjectRef o) { o->setActive(false); }};
    for (const auto& takeAway : gone) {
        wh::ObjectRef barrel = named("Barrell");
        grab(barrel);
        e->runFrames(1);
        takeAway(barrel);
        e->runFrames(1);
        EXPECT_FALSE(tongue().go2);
        EXPECT_FALSE(line().enabled());
        EXPECT_FALSE(movescript::of(barrel));
        const glm::vec3 where = barrel->position();
        named("CatRig")->setPosition({0, 0, 7});
        e->runFrames(30);
        EXPECT_EQ(barrel->position(), where);

        wh::Log::clear();
        release();
        ASSERT_EQ(lines(), 1);
        EXPECT_EQ(wh::Log::lines()[0].text, "450");
        grab(named("Table"));
        EXPECT_EQ(tongue().go2, named("Table"));
        release();
        barrel->setActive(true);
        barrel->setTag("PushObjects");
        named("CatRig")->setPosition({0, 0, 0});
    }
}

TEST_F(LinerendertestTest, HaanAfterTheHeldItemWasRemovedGrabsTheNextOne) {
    grab(named("Barrell"));
    wh::destroy(named("Barrell"));
    e->runFrames(1);
    grab(named("Table"));
    EXPECT_EQ(tongue().go2, named("Table"));
    e->runFrames(1);
    EXPECT_EQ(line().positions().back(), glm::vec3(1, 0, 1.5f));
}

}  // namespace
