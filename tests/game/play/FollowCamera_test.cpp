// The follow camera in the places where cameras go wrong: a corner, a wall at the cat's back, under a
// table, on a slope. While the player sweeps the camera all the way round, it must never stand inside a
// collider and must always see the cat. And the camera no longer chases the cat's own turning.
#include "game/play/FollowCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/play/movescript.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

namespace {

const std::string kAssets = std::string(WH_SOURCE_DIR) + "/assets";

// The shipped cat rig on a floor with a walled corner at +X +Z, a high table and a 25 degree slope, and
// the camera as the play scenes have it.
const char* kScene = R"({ "objects": [
  { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [80, 1, 80] } ] },
  { "name": "WallEast", "position": [6.1, 1.5, 0], "components": [ { "type": "BoxCollider", "size": [0.2, 3, 14] } ] },
  { "name": "WallNorth", "position": [0, 1.5, 6.1], "components": [ { "type": "BoxCollider", "size": [14, 3, 0.2] } ] },
  { "name": "TableTop", "position": [-10, 1.45, 0], "components": [ { "type": "BoxCollider", "size": [4, 0.1, 4] } ] },
  { "name": "TableLeg", "position": [-11.9, 0.7, -1.9], "components": [ { "type": "BoxCollider", "size": [0.1, 1.4, 0.1] } ] },
  { "name": "Slope", "position": [0, 0, -14], "rotation": [-25, 0, 0],
    "components": [ { "type": "BoxCollider", "size": [10, 1, 14] } ] },
  { "name": "Crate", "position": [20, 0.5, 20], "components": [ { "type": "BoxCollider", "size": [1.6, 1.6, 1.6] } ] },
  { "prefab": "pumpkin", "name": "Pumpkin", "position": [40, 0, 40] },
  { "prefab": "catrig", "id": "rig", "position": [0, 0, 0] },
  { "name": "Main Camera", "tag": "MainCamera",
    "components": [ { "type": "Camera", "main": true, "near": 0.1 }, { "type": "FollowCamera", "target": "#rig" } ] }
] })";

glm::quat facing(float yawDeg) { return glm::angleAxis(glm::radians(yawDeg), glm::vec3(0.0f, 1.0f, 0.0f)); }
float headingDeg(glm::vec3 forward) { return glm::degrees(std::atan2(forward.x, forward.z)); }
float angleBetween(float a, float b) {
    float d = std::fmod(a - b + 540.0f, 360.0f) - 180.0f;
    return std::fabs(d);
}

class FollowCameraTest : public gametest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        wh::loadSceneText(*e, kScene, "Fixture", wh::SceneSource::folder(kAssets));
        cat = wh::findWithTag("Player");
        camObj = wh::find("Main Camera");
        ASSERT_TRUE(cat && camObj);
        e->runFrames(5);
    }

    void place(glm::vec3 at, float yawDeg) {
        cat->setPosition(at);
        cat->setRotation(facing(yawDeg));
        cat->getComponent<wh::Rigidbody>()->setVelocity(glm::vec3(0.0f));
        camera().snap();
        e->runFrames(3);
    }
    void drive(float h, float v, float lookX = 0.0f) {
        wh::input::onScreen().setStick(h, v);
        wh::input::onScreen().setAxis(wh::input::kLookX, lookX);
    }
    game::FollowCamera& camera() { return *camObj->getComponent<game::FollowCamera>(); }
    // Something in the way moved the camera from its place behind the cat: nearer, raised or swung.
    bool pushed() {
        return camera().currentDistance() < camera().distance - 0.5f || camera().lift() > 5.0f ||
               std::fabs(camera().swing()) > 5.0f;
    }
    glm::vec3 pivot() const { return cat->position() + glm::vec3(0.0f, 0.6f, 0.0f); }

    // A point strictly inside a box collider (the camera's near plane is 0.1 m from it).
    std::string insideOf(glm::vec3 p) const {
        for (const wh::Ref<wh::BoxCollider>& box : e->findComponents<wh::BoxCollider>()) {
            const glm::mat4 m = box->obj().localToWorld();
            const glm::vec3 local = glm::inverse(m) * glm::vec4(p, 1.0f);
            const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                  glm::length(glm::vec3(m[2])));
            const glm::vec3 d = (glm::abs(local - box->center()) - box->size() * 0.5f) * scale;
            if (d.x < -0.02f && d.y < -0.02f && d.z < -0.02f) return box->obj().name();
        }
        return "";
    }
    // What stands between the camera and the cat; "" when the line is clear. A leg no bigger than a
    // prop is looked through (a scene draws it see-through).
    std::string blocking(glm::vec3 from) const {
        const glm::vec3 to = pivot() - from;
        const auto hit = wh::physics().rayCast(from, to, glm::length(to));
        if (!hit || hit->object->isUnder(cat) || hit->object->name() == "TableLeg") return "";
        return hit->object->name();
    }

    wh::ObjectRef cat, camObj;
};

TEST_F(FollowCameraTest, NeverInsideAColliderAndAlwaysSeesTheCatWhileTurnedFullCircle) {
    struct Case {
        const char* where;
        glm::vec3 at;
        float yaw;  // the cat faces away from the obstacle, so the camera's wanted place is behind it
        float h, v;
    };
    const Case cases[] = {
        {"backed into the corner", {5.5f, 0.0f, 5.5f}, -135.0f, 0.0f, -1.0f},
        {"against a wall", {5.6f, 0.0f, 0.0f}, -90.0f, 0.0f, 0.0f},
        {"under the table", {-10.0f, 0.0f, 0.0f}, 0.0f, 0.0f, 0.0f},
        {"on the slope, facing downhill", {0.0f, 1.2f, -11.5f}, 180.0f, 0.0f, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        place(c.at, c.yaw);
        drive(c.h, c.v, 1.0f);  // about 2.5 turns in the next 6 seconds
        int checked = 0, pulledIn = 0;
        for (int frame = 0; frame < 360; ++frame) {
            e->runFrames(1);
            const glm::vec3 p = camObj->position();
            const std::string inside = insideOf(p);
            const std::string blocker = blocking(p);
            ASSERT_EQ(inside, "") << "frame " << frame << " camera at " << p.x << ", " << p.y << ", " << p.z;
            ASSERT_EQ(blocker, "") << "frame " << frame << " camera at " << p.x << ", " << p.y << ", " << p.z;
            ++checked;
            if (camera().currentDistance() < camera().distance - 0.5f) ++pulledIn;
        }
        EXPECT_EQ(checked, 360);
        EXPECT_GT(pulledIn, 0) << "the obstacle never came between the camera and the cat";
        drive(0.0f, 0.0f);
    }
}

TEST_F(FollowCameraTest, KeepsItsDistanceAtAWallAndSettlesBackWithinASecondWhileTheCatStandsStill) {
    place({5.6f, 0.0f, 0.0f}, -90.0f);
    // Backed against the wall it rises or swings round rather than closing in on the cat.
    EXPECT_GE(camera().currentDistance(), camera().minDistance - 0.01f);
    EXPECT_GT(camera().lift() + std::fabs(camera().swing()), 10.0f);
    // The wall goes; the cat stays where it is.
    wh::find("WallEast")->setPosition({40.0f, 1.5f, -30.0f});
    float last = camera().currentDistance(), biggestStep = 0.0f;
    for (int frame = 0; frame < 60; ++frame) {
        e->runFrames(1);
        biggestStep = std::max(biggestStep, glm::distance(camObj->position(), pivot()) - last);
        last = glm::distance(camObj->position(), pivot());
    }
    EXPECT_NEAR(camera().currentDistance(), camera().distance, 0.25f);
    EXPECT_LT(camera().lift() + std::fabs(camera().swing()), 5.0f);
    EXPECT_LT(biggestStep, 0.5f) << "the camera jumped back out";
}

TEST_F(FollowCameraTest, ASmallPropInTheWayIsSeenThroughAndGetsItsOwnColourBack) {
    place({-20.0f, 0.0f, 20.0f}, 0.0f);
    const wh::ObjectRef pumpkin = wh::find("Pumpkin");
    const wh::Ref<wh::ShapeRenderer> drawn = pumpkin->getComponentInChildren<wh::ShapeRenderer>();
    const glm::vec4 own = drawn->color;
    pumpkin->setPosition(cat->position() + glm::vec3(0.0f, 0.0f, -0.9f));
    e->runFor(0.5);
    EXPECT_NEAR(camera().currentDistance(), camera().distance, 0.05f) << "a pumpkin pulled the camera in";
    EXPECT_LT(drawn->color.a, 0.5f * own.a);
    EXPECT_EQ(glm::vec3(drawn->color), glm::vec3(own));
    pumpkin->setPosition({40.0f, 0.0f, 40.0f});
    e->runFor(1.0);
    EXPECT_EQ(drawn->color, own);
    EXPECT_EQ(camera().propsFaded(), 0u);
}

TEST_F(FollowCameraTest, AnItemTheTongueDragsAlongDoesNotPushTheCameraIn) {
    place({-20.0f, 0.0f, 20.0f}, 0.0f);
    const wh::ObjectRef crate = wh::find("Crate");
    // Right between the camera and the cat: on its own it pulls the camera in.
    crate->setPosition(cat->position() + glm::vec3(0.0f, 1.2f, -2.0f));
    e->runFrames(2);
    EXPECT_TRUE(pushed());
    // Dragged along, it trails the cat in the same place and the camera looks past it.
    ASSERT_TRUE(game::movescript::attachTo(crate));
    e->runFor(2.0);
    EXPECT_FALSE(pushed());
}

// Water keeps the cat on the shore with a collider, but the camera behind a cat on the shore looks
// out over the pond instead of closing in on the cat's back.
TEST_F(FollowCameraTest, WaterBehindTheCatDoesNotPushTheCameraIn) {
    place({-20.0f, 0.0f, 20.0f}, 0.0f);
    const wh::ObjectRef pond = wh::find("Crate");
    pond->setPosition(cat->position() + glm::vec3(0.0f, 1.2f, -2.0f));
    e->runFrames(2);
    EXPECT_TRUE(pushed()) << "a crate there moves the camera";
    pond->setTag("Water");
    e->runFor(2.0);
    EXPECT_FALSE(pushed());
}

TEST_F(FollowCameraTest, SidewaysOrBackwardsTheCatSettlesOnAHeadingAndTheCameraHoldsStill) {
    struct Case {
        const char* stick;
        float h, v;
        float headingFromCamera;  // where the cat ends up heading, relative to the camera's view
    };
    for (const Case& c :
         {Case{"right", 1.0f, 0.0f, 90.0f}, Case{"left", -1.0f, 0.0f, -90.0f}, Case{"back", 0.0f, -1.0f, 180.0f}}) {
        SCOPED_TRACE(c.stick);
        place({-20.0f, 0.0f, 20.0f}, 0.0f);
        const float camYaw = camera().yaw();
        drive(c.h, c.v);
        e->runFor(2.0);
        float turned = 0.0f, last = headingDeg(cat->forward());
        float nearest = 1e9f, farthest = 0.0f;
        for (int frame = 0; frame < 60; ++frame) {
            e->runFrames(1);
            const float now = headingDeg(cat->forward());
            turned += angleBetween(now, last);
            last = now;
            const float d = glm::distance(camObj->position(), pivot());
            nearest = std::min(nearest, d);
            farthest = std::max(farthest, d);
        }
        EXPECT_LT(turned, 3.0f) << "the cat kept turning in the last second";
        EXPECT_NEAR(camera().yaw(), camYaw, 0.01f) << "the camera turned by itself";
        EXPECT_LT(angleBetween(last, camYaw + c.headingFromCamera), 5.0f);
        EXPECT_LT(farthest - nearest, 0.05f) << "the camera shook";
        drive(0.0f, 0.0f);
    }
}

TEST_F(FollowCameraTest, TheRightStickTurnsTheViewAndTheStickFollowsIt) {
    place({-20.0f, 0.0f, 20.0f}, 0.0f);
    drive(0.0f, 0.0f, 1.0f);
    e->runFor(0.6);  // 150 degrees a second at full stick
    drive(0.0f, 0.0f);
    e->runFor(0.5);
    EXPECT_NEAR(camera().yaw(), 90.0f, 3.0f);
    // "Ahead" on the stick is now the camera's view: the cat turns to +X and goes there.
    const glm::vec3 from = cat->position();
    drive(0.0f, 1.0f);
    e->runFor(2.0);
    const glm::vec3 moved = cat->position() - from;
    EXPECT_GT(moved.x, 2.0f);
    EXPECT_LT(std::fabs(moved.z), 0.6f);
}

}  // namespace
