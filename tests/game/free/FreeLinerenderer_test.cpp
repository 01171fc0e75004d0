// The free-roam tongue in a small free-roam scene with no level manager: it grabs what the free-roam
// manager's look-ahead found, holds the first item, draws the line, lets go on "nai", and copes with
// a held item that is removed.
#include "game/free/FreeLinerenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/free/FreeGamemanager.h"
#include "game/play/movescript.h"
#include "game/state/Keys.h"
#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/free/FreeFixture.h"

namespace {

using game::FreeGamemanager;
using game::FreeLinerenderer;
using game::movescript;

// The line starts hidden, in local space, with three points and other widths, so each step of a redraw
// shows. A barrel stands straight ahead of the cat, a table off to the side.
const char* const kScene = R"({ "objects": [
  { "id": "cat", "name": "CatRig", "tag": "Player", "children": [
    { "id": "cat0", "name": "CatGinger", "active": false },
    { "id": "mouth", "name": "Mouth", "position": [0, 0.4, 0.3] },
    { "id": "p1", "name": "point1", "position": [0, 0.5, 0] },
    { "id": "p2", "name": "point2", "position": [0, 0.5, 0], "rotation": [0, 30, 0] },
    { "id": "p3", "name": "point3", "position": [0, 0.5, 0], "rotation": [0, -30, 0] } ] },
  { "name": "COLLER", "children": [ { "name": "Coller0", "active": false } ] },
  { "name": "GLASSES", "children": [ { "name": "Glasses0", "active": false } ] },
  { "name": "FreeManager", "components": [ { "type": "FreeGamemanager",
      "point1": "#p1", "point2": "#p2", "point3": "#p3", "CatList": [ { "Cat": "#cat0" } ] } ] },
  { "name": "Tongue", "position": [5, 5, 5], "components": [
    { "type": "LineRenderer", "enabled": false, "useWorldSpace": false, "startWidth": 0.5, "endWidth": 0.3,
      "positions": [ [0, 0, 0], [1, 1, 1], [2, 2, 2] ] },
    { "type": "FreeLinerenderer", "go1": "#mouth" } ] },
  { "name": "Barrell", "tag": "PushObjects", "position": [0, 0.5, 1.5],
    "components": [ { "type": "BoxCollider", "size": [0.6, 0.6, 0.6] } ] },
  { "name": "Table", "tag": "table", "position": [6, 0.5, 0] } ] })";

class FreeLinerendererTest : public freetest::FreeTest {
protected:
    void SetUp() override {
        FreeTest::SetUp();
        start(kScene);
        e->runFrames(2);  // the look-ahead has seen the barrel
        ASSERT_EQ(warnings(), 0);
        wh::Log::clear();
    }

    // The bound operation, as the scene's control calls it.
    void zuban() { ASSERT_TRUE(wh::callOperation(tongue(), "zuban")); }
    // "Zuban" and the free-roam manager's `Temp` as a later look-ahead would leave them, then the call.
    void zuban(const std::string& say, wh::ObjectRef ahead) {
        game::setString(game::keys::Zuban, say);
        FreeGamemanager::Instance->Temp = ahead;
        zuban();
    }

    FreeLinerenderer& tongue() { return *wh::find("Tongue")->getComponent<FreeLinerenderer>(); }
    wh::LineRenderer& line() { return *wh::find("Tongue")->getComponent<wh::LineRenderer>(); }
    wh::ObjectRef named(const char* name) { return wh::find(name); }
};

TEST_F(FreeLinerendererTest, GrabsWhatTheFreeRoamLookAheadFoundAndDrawsTheLine) {
    ASSERT_EQ(game::getString(game::keys::Zuban), "haan");
    ASSERT_EQ(FreeGamemanager::Instance->Temp, named("Barrell"));
    EXPECT_EQ(tongue().line, wh::find("Tongue")->getComponent<wh::LineRenderer>());

    zuban();
    EXPECT_EQ(tongue().go2, named("Barrell"));
    EXPECT_TRUE(movescript::of(named("Barrell")));
    EXPECT_TRUE(line().enabled());
    ASSERT_EQ(wh::Log::lines().size(), 1u);
    EXPECT_EQ(wh::Log::lines()[0].text, "0300");

    named("Barrell")->setPosition({0, 0.5f, 1.8f});  // within the follower's reach: it stays put
    e->runFrames(1);
    EXPECT_EQ(line().positions(), (std::vector<glm::vec3>{{0, 0.4f, 0.3f}, {0, 0.5f, 1.8f}}));
    EXPECT_TRUE(line().useWorldSpace);
    EXPECT_FLOAT_EQ(line().startWidth(), 0.1f);
    EXPECT_FLOAT_EQ(line().endWidth(), 0.1f);
}

TEST_F(FreeLinerendererTest, HoldsTheFirstItemUntilNai) {
    zuban();
    wh::Log::clear();
    zuban("haan", named("Table"));
    EXPECT_EQ(tongue().go2, named("Barrell"));
    EXPECT_TRUE(wh::Log::lines().empty());

    zuban("nai", {});
    EXPECT_FALSE(line().enabled());
    EXPECT_FALSE(tongue().go2);
    EXPECT_FALSE(movescript::of(named("Barrell")));
    ASSERT_EQ(wh::Log::lines().size(), 2u);
    EXPECT_EQ(wh::Log::lines()[0].text, "9808");
    EXPECT_EQ(wh::Log::lines()[1].text, "450");
}

// Broken while held: no more redraws, "nai" lets go without "9808", the next "haan" takes what is ahead.
TEST_F(FreeLinerendererTest, HeldItemRemovedFromTheScene) {
    zuban();
    e->runFrames(1);
    wh::destroy(named("Barrell"));
    e->runFrames(1);
    const std::vector<glm::vec3> lastLine = line().positions();
    named("CatRig")->setPosition({4, 0, 0});
    e->runFrames(3);
    EXPECT_EQ(line().positions(), lastLine);

    wh::Log::clear();
    zuban("nai", {});
    EXPECT_EQ(wh::Log::count("9808"), 0);
    EXPECT_EQ(wh::Log::count("450"), 1);
    zuban("haan", named("Table"));
    EXPECT_EQ(tongue().go2, named("Table"));
}

}  // namespace
