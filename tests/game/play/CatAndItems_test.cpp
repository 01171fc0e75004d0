// The cat against the items of the shipped play scenes, as a player meets them: an attack pressed
// against an item breaks that item, and an item dragged by the tongue never stops the cat that drags it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/free/FreeLinerenderer.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

class CatAndItemsTest : public gametest::ShippedSceneTest {
protected:
    void load(const char* scene) {
        wh::Log::clear();
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    /// A finger's tap on the named control, through the screen's hit test.
    void tapOn(const char* name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(e->time().frameCount + 1), name));
        e->runFrames(3);
    }
    glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
};

struct Press {
    const char* scene;
    int level;  // stored for the level scene; 0 for free roam
    const char* item;
    float yaw;  // the side the cat comes from (0: from the south, looking north)
};

// Every kind of item, pressed against in free roam; in the level, the barrel with another barrel 2.7 m
// behind it (the one that broke when the rays started inside the touched barrel).
const Press kPresses[] = {
    {"FreeENVIORMENT1", 0, "Ball_ball_A", 0},      {"FreeENVIORMENT1", 0, "Barrell_barrel_A", 0},
    {"FreeENVIORMENT1", 0, "Bench_bench_A", 0},    {"FreeENVIORMENT1", 0, "Pumpkin_A", 0},
    {"FreeENVIORMENT1", 0, "WoodenBox_wood_A", 0}, {"FreeENVIORMENT1", 0, "yellowVase_A", 0},
    {"FreeENVIORMENT1", 0, "greenVase_A", 90},     {"ENVIORMENT1", 1, "Barrell_barrel_B", 90},
};

TEST_F(CatAndItemsTest, AttackPressedAgainstAnItemBreaksThatItem) {
    for (const Press& p : kPresses) {
        SCOPED_TRACE(std::string(p.scene) + " " + p.item);
        if (p.level) wh::prefs().setInt("Enviorment1", p.level);
        load(p.scene);
        const wh::ObjectRef item = wh::find(p.item);
        ASSERT_TRUE(item);
        standBefore(item, 1.5f, p.yaw);
        // Walk into it and press on: the cat stands against the item. (It slides along a face met at an
        // angle, so the press is kept short of carrying it past the item's end.)
        ASSERT_TRUE(walkUntil([&] { return item->tag() != "PushObjects"; }, 3.0)) << "the cat reached it";
        wh::input::onScreen().setStick(0.0f, 1.0f);
        e->runFor(0.1);
        tapOn("Fire");
        wh::input::onScreen().setStick(0.0f, 0.0f);
        EXPECT_EQ(item->tag(), "break");
        EXPECT_EQ(wh::findAllWithTag("break").size(), 1u) << "only the touched item";
    }
}

// Records the begins the cat's rig hears.
struct Begins : wh::Behaviour {
    std::vector<wh::ObjectRef> with;
    void onCollisionBegin(const wh::Collision& c) override { with.push_back(c.other); }
    int count(wh::ObjectRef o) const { return static_cast<int>(std::count(with.begin(), with.end(), o)); }
};

// Walk into each kind of item, slide along it pressing diagonally, then rest against it: one touch,
// one begin.
TEST_F(CatAndItemsTest, ApproachSlideAndRestIsOneBeginForEveryKind) {
    wh::registerClass<Begins>("TestBegins");
    const char* const items[] = {"Ball_ball_A", "Barrell_barrel_A", "Bench_bench_A",
                                 "Pumpkin_A",   "WoodenBox_wood_A", "yellowVase_A",
                                 "greenVase_A", "GardenTable",      "WheatBundle_B"};
    load("FreeENVIORMENT1");
    const wh::Ref<Begins> begins = cat()->addComponent<Begins>();
    for (const char* name : items) {
        SCOPED_TRACE(name);
        const wh::ObjectRef item = wh::find(name);
        ASSERT_TRUE(item);
        standBefore(item, 1.6f);
        begins->with.clear();
        ASSERT_TRUE(walkUntil([&] { return begins->count(item) > 0; }, 3.0)) << "the cat reached it";
        wh::input::onScreen().setStick(0.0f, 1.0f);
        e->runFor(0.2);
        // Nothing holds the cat against a side it presses on at an angle, so the slide is kept short of
        // carrying it round a barrel or off the end of a box.
        wh::input::onScreen().setStick(0.6f, 0.8f);
        e->runFor(0.25);
        wh::input::onScreen().setStick(-0.6f, 0.8f);
        e->runFor(0.25);
        wh::input::onScreen().setStick(0.0f, 0.0f);
        e->runFor(1.5);
        EXPECT_EQ(begins->count(item), 1);
    }
}

TEST_F(CatAndItemsTest, ADraggedBallNeverStopsTheCatThatDragsIt) {
    load("FreeENVIORMENT1");
    const wh::ObjectRef ball = wh::find("Ball_ball_A");
    standBefore(ball, 0.9f);
    tapOn("TongueButton");
    const game::FreeLinerenderer& tongue = *cat()->getComponent<game::FreeLinerenderer>();
    ASSERT_EQ(tongue.go2, ball);

    // The cat walks back the way it came with the ball trailing, then turns round towards it.
    wh::input::onScreen().setStick(0.0f, -1.0f);
    e->runFor(2.0);
    const glm::vec3 from = cat()->position();
    wh::input::onScreen().setStick(0.0f, 1.0f);
    e->runFor(4.0);
    wh::input::onScreen().setStick(0.0f, 0.0f);
    EXPECT_GT(glm::length(flat(cat()->position() - from)), 5.0f) << "walked on, through the dragged ball";
    EXPECT_LT(glm::distance(ball->position(), cat()->position()), 7.0f)
        << "the ball trails within the follower's reach";
    EXPECT_EQ(tongue.go2, ball);
}

}  // namespace
