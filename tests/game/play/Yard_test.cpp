// The back yard's scenery is solid where a cat could not go: walking at the house, the shed, the kennel,
// a tree or a raised bed stops the cat at its side, in both yard scenes.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

struct Wall {
    const char* what;
    glm::vec3 from;  // where the cat stands, on open lawn
    float yaw;       // the way it walks (0: north, +Z)
    float stopsAt;   // how far along that way the cat's middle may get from `from`
};

// Measured from the colliders' faces, less the cat's own half length, with room for contact margins.
const Wall kWalls[] = {
    {"the house's back wall", {0.2f, 0, 10}, 0, 14.95f - 10 - 0.2f},
    {"the shed's front", {15.5f, 0, 9}, 0, 13.45f - 9 - 0.2f},
    {"the kennel", {5, 0, -13}, 180, 17.1f - 13 - 0.2f},
    {"the apple tree's trunk", {12, 0, -10}, 180, 14 - 0.3f - 10 - 0.2f},
    {"the vegetable patch", {-14, 0, 8}, 0, 11 - 8 - 0.2f},
    {"a flower bed by the house", {-6.5f, 0, 11}, 0, 13.95f - 11 - 0.2f},
};

class YardTest : public gametest::ShippedSceneTest {};

TEST_F(YardTest, WalkingAtTheHouseShedKennelTreesAndBedsStopsAtTheirSide) {
    for (const char* scene : {"ENVIORMENT1", "FreeENVIORMENT1"}) {
        wh::prefs().setInt("Enviorment1", 0);  // no level's items stand in the way
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
        for (const Wall& w : kWalls) {
            SCOPED_TRACE(std::string(scene) + ": " + w.what);
            const glm::quat facing = glm::angleAxis(glm::radians(w.yaw), glm::vec3(0, 1, 0));
            wh::SceneObject& mark = *e->createObject("Mark");
            mark.setPosition(w.from + facing * glm::vec3(0, 0, 1));
            standBefore(mark.self(), 1.0f, w.yaw);
            wh::input::onScreen().setStick(0.0f, 1.0f);
            e->runFor(4.0);
            wh::input::onScreen().setStick(0.0f, 0.0f);
            e->runFrames(2);
            const glm::vec3 at = cat()->position();
            const float along = glm::dot(at - w.from, facing * glm::vec3(0, 0, 1));
            EXPECT_GT(along, 1.0f) << "the cat walked";
            EXPECT_LT(along, w.stopsAt) << "and stopped at the side, not inside";
            EXPECT_LT(at.y, 0.5f) << "on the ground, not on top";
            wh::destroy(mark.self());
        }
    }
}

}  // namespace
