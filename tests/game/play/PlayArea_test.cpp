// The play scenes are closed for the cat: a running jump at any border lands inside, and the safety
// net under the world puts back a cat or an item that fell anyway, keeping the level's progress.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/play/SafetyNet.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

struct Area {
    const char* scene;
    float halfX, halfZ;  // the fences stand at these distances from the middle
};
const Area kAreas[] = {
    {"ENVIORMENT1", 20, 20}, {"FreeENVIORMENT1", 20, 20}, {"ENVIORMENT2", 26, 18}, {"FreeENVIORMENT2", 26, 18}};

class PlayAreaTest : public gametest::ShippedSceneTest {
protected:
    void load(const char* scene) {
        wh::prefs().setInt("Enviorment1", 1);
        wh::prefs().setInt("Enviorment2", 1);
        wh::Log::clear();
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    void jump() {
        wh::input::onScreen().setButton("Jump", true);
        e->runFrames(1);
        wh::input::onScreen().setButton("Jump", false);
    }
};

// From 4 m inside each border, on either side of its middle, the cat runs at the fence and jumps just
// before it, then keeps running: it stays inside, on the ground.
TEST_F(PlayAreaTest, ARunningJumpAtAnyBorderLandsInside) {
    wh::prefs().setInt("speed", 1);
    int runs = 0;
    for (const Area& a : kAreas) {
        load(a.scene);
        struct Side {
            glm::vec3 at;
            float yaw;
        };
        const Side sides[] = {{{0, 0, a.halfZ - 4}, 0},
                              {{0, 0, -a.halfZ + 4}, 180},
                              {{a.halfX - 4, 0, 0}, 90},
                              {{-a.halfX + 4, 0, 0}, -90}};
        for (const Side& s : sides)
            for (const float lateral : {-6.0f, 6.0f}) {
                SCOPED_TRACE(std::string(a.scene) + " yaw " + std::to_string(s.yaw) + " at " + std::to_string(lateral));
                const glm::quat facing = glm::angleAxis(glm::radians(s.yaw), glm::vec3(0, 1, 0));
                const glm::vec3 start = s.at + facing * glm::vec3(lateral, 0, 0);
                // A spot under a house or shed is no place to start from.
                const auto below = wh::physics().rayCast(start + glm::vec3(0, 30, 0), {0, -1, 0}, 40.0f);
                if (!below || below->point.y > 0.05f) continue;
                ++runs;
                // standBefore puts the cat `distance` short of the point, facing it: here, at `start`.
                wh::SceneObject& mark = *e->createObject("Mark");
                mark.setPosition(start + facing * glm::vec3(0, 0, 1));
                standBefore(mark.self(), 1.0f, s.yaw);
                wh::input::onScreen().setStick(0.0f, 1.0f);
                e->runFor(0.5);
                jump();
                e->runFor(3.0);
                jump();  // and once more against the border
                e->runFor(2.0);
                wh::input::onScreen().setStick(0.0f, 0.0f);
                const glm::vec3 p = cat()->position();
                EXPECT_LT(std::abs(p.x), a.halfX);
                EXPECT_LT(std::abs(p.z), a.halfZ);
                EXPECT_GT(p.y, -0.3f);
                wh::destroy(mark.self());
            }
    }
    EXPECT_GE(runs, 20);
}

// Under the ground the net catches what fell: the cat goes back to the level's start point and an item
// to where it stood, each with one log line; counters, tags and the scene stay as they were.
TEST_F(PlayAreaTest, TheSafetyNetPutsBackWhatFellAndKeepsProgress) {
    for (const Area& a : kAreas) {
        SCOPED_TRACE(a.scene);
        load(a.scene);
        const glm::vec3 start = cat()->position();
        const wh::ObjectRef item = wh::findWithTag("PushObjects");
        ASSERT_TRUE(item);
        const glm::vec3 stood = item->position();
        item->setTag("PushObjectsCircle");  // progress of a sort: a first touch
        game::ItemsBreak* counters = game::ItemsBreak::instance ? &*game::ItemsBreak::instance : nullptr;
        if (counters) counters->touchbenchcounter = 2;

        cat()->setPosition({start.x + 3, -40, start.z});
        item->setPosition({stood.x, -25, stood.z});
        e->runFrames(3);
        EXPECT_LT(glm::distance(cat()->position(), start), 0.05f);
        EXPECT_LT(glm::distance(item->position(), stood), 1e-4f);
        EXPECT_EQ(wh::Log::count("safety net: "), 2);
        EXPECT_EQ(wh::Log::count("safety net: Player fell below the world"), 1);
        EXPECT_EQ(item->tag(), "PushObjectsCircle");
        if (counters) {
            EXPECT_EQ(counters->touchbenchcounter, 2);
        }
        e->runFor(1.0);
        EXPECT_EQ(wh::Log::count("safety net: "), 2) << "once each, and then it stays quiet";
        EXPECT_NEAR(cat()->position().y, start.y, 0.05f);
    }
}

}  // namespace
namespace {

// A full jump, standing or running, comes down onto the ground and not into it.
TEST_F(PlayAreaTest, AFullJumpLandsWithoutSinking) {
    for (const int gait : {0, 1}) {
        SCOPED_TRACE(gait ? "running" : "standing");
        wh::prefs().setInt("speed", 1);
        load("FreeENVIORMENT1");
        e->runFor(0.5);
        wh::input::onScreen().setStick(0.0f, static_cast<float>(gait));
        e->runFor(0.5);
        jump();
        float lowest = 1.0f, highest = 0.0f;
        for (int i = 0; i < 120; ++i) {
            e->runFrames(1);
            lowest = std::min(lowest, cat()->position().y);
            highest = std::max(highest, cat()->position().y);
        }
        wh::input::onScreen().setStick(0.0f, 0.0f);
        EXPECT_GT(highest, 3.0f) << "a full jump";
        EXPECT_GT(lowest, -0.02f);
    }
}

}  // namespace
