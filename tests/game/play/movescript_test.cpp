// The follower in a small scene with the cat's rig: the jump when it fell far behind, the stay
// within its trailing distance, the approach by frame time x smoothTime along the spherical
// interpolation about the world origin, the drift down to the floor, and taking it off and on.
#include "game/play/movescript.h"
#include "tests/game/GameTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

namespace {

using game::movescript;

std::string v3(glm::vec3 v) {
    return "[" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + "]";
}

// The cat's rig (tag "Player", unless `withPlayer` is false) and one crate with a follower.
std::string followerScene(glm::vec3 cat, glm::vec3 crate, glm::vec3 crateRotation, const std::string& fields,
                          bool withPlayer = true) {
    return R"({ "objects": [
      { "name": "CatRig", "tag": ")" +
           std::string(withPlayer ? "Player" : "Untagged") + R"(", "position": )" + v3(cat) + R"( },
      { "name": "Crate", "position": )" +
           v3(crate) + R"(, "rotation": )" + v3(crateRotation) + R"(, "components": [ { "type": "movescript")" +
           fields + R"( } ] } ] })";
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class movescriptTest : public gametest::GameTest {
protected:
    void load(glm::vec3 cat, glm::vec3 crate, glm::vec3 crateRotation = glm::vec3(0.0f), const std::string& fields = "",
              bool withPlayer = true) {
        wh::loadSceneText(*e, followerScene(cat, crate, crateRotation, fields, withPlayer));
    }
    // One frame of exactly `dt` seconds of game time (at time scale 1).
    void step(float dt) {
        e->virtualClock()->advance(dt);
        e->frame();
    }

    wh::ObjectRef cat() { return wh::find("CatRig"); }
    wh::ObjectRef crate() { return wh::find("Crate"); }
    movescript& follower() { return *movescript::of(crate()); }
};

TEST_F(movescriptTest, FindsThePlayerRigOnCreation) {
    load({0, 0, 5}, {0, 0, 4});
    EXPECT_EQ(follower().target, cat());
    EXPECT_FLOAT_EQ(follower().targetDistance, 2.0f);
    EXPECT_FLOAT_EQ(follower().smoothTime, 2.0f);
    EXPECT_FLOAT_EQ(follower().distance, 5.0f);
}

struct JumpCase {
    const char* name;
    glm::vec3 cat, crate, rotation;
};

class movescriptJump : public movescriptTest, public ::testing::WithParamInterface<JumpCase> {};

// Beyond 7 units it lands one unit from the cat, against its own forward direction, in one frame.
TEST_P(movescriptJump, LandsOneUnitBehindTheCat) {
    const JumpCase& c = GetParam();
    load(c.cat, c.crate, c.rotation);
    const glm::quat rotation = crate()->rotation();
    const glm::vec3 forward = crate()->forward();

    step(0.02f);

    EXPECT_NEAR(follower().distance, glm::distance(c.crate, c.cat), 1e-4f);
    expectNear(crate()->position(), c.cat - forward);
    EXPECT_NEAR(glm::distance(crate()->position(), c.cat), 1.0f, 1e-4f);
    EXPECT_EQ(crate()->rotation(), rotation);  // the follower never turns
}

INSTANTIATE_TEST_SUITE_P(movescript, movescriptJump,
                         ::testing::Values(JumpCase{"TurnedSideways", {4, 0.5f, 4}, {-6, 0, 4}, {0, 90, 0}},
                                           JumpCase{
                                               "TiltedForwardLeavesTheCatsHeight", {0, 0, 0}, {8, 0, 0}, {30, 45, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(movescriptTest, TenBehindWithAHorizontalForwardLandsAtTheCatsHeight) {
    load({2, 3, 0}, {-8, 3, 0}, {0, 90, 0});  // forward +X
    step(0.02f);
    EXPECT_FLOAT_EQ(follower().distance, 10.0f);
    expectNear(crate()->position(), {1, 3, 0});
}

struct StayCase {
    const char* name;
    glm::vec3 cat, crate;
    std::string fields;
};

class movescriptStay : public movescriptTest, public ::testing::WithParamInterface<StayCase> {};

TEST_P(movescriptStay, DoesNotMoveWithinTargetDistance) {
    const StayCase& c = GetParam();
    load(c.cat, c.crate, {0, 0, 0}, c.fields);
    for (int i = 0; i < 30; ++i) step(0.02f);
    EXPECT_EQ(crate()->position(), c.crate);
    EXPECT_NEAR(follower().distance, glm::distance(c.cat, c.crate), 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    movescript, movescriptStay,
    ::testing::Values(StayCase{"OneAndAHalfOfTheDefaultTwo", {0, 0, 5}, {0, 0, 3.5f}, ""},
                      StayCase{"ExactlyTargetDistance", {0, 0, 5}, {0, 0, 3}, ""},
                      StayCase{"AboveTheFloorWithinReach", {1, 1, 1}, {1, 0, 0}, ""},
                      StayCase{"ALongerTargetDistance", {0, 0, 8}, {3, 0, 8}, R"(, "targetDistance": 4)"}),
    [](const auto& info) { return std::string(info.param.name); });

struct ApproachCase {
    const char* name;
    glm::vec3 cat, crate;
    float smoothTime, dt;
    glm::vec3 expected;
};

class movescriptApproach : public movescriptTest, public ::testing::WithParamInterface<ApproachCase> {};

// The goal is the floor point targetDistance behind the cat; the crate covers the fraction
// dt x smoothTime (clamped to 1) of the spherical interpolation about the world origin towards it.
TEST_P(movescriptApproach, CoversFrameTimeTimesSmoothTime) {
    const ApproachCase& c = GetParam();
    load(c.cat, c.crate, {0, 0, 0}, R"(, "smoothTime": )" + std::to_string(c.smoothTime));
    step(c.dt);
    expectNear(crate()->position(), c.expected);
    EXPECT_NEAR(follower().distance, glm::distance(c.cat, c.crate), 1e-5f);
}

constexpr float kDeg = 3.14159265358979f / 180.0f;

// Crate at (3, 0, 0), cat at (0, 0, 5), forward +Z: the goal (0, 0, 3) is a quarter turn away at the
// same length, so a fraction t puts the crate at angle t x 90 degrees on the circle of radius 3.
INSTANTIATE_TEST_SUITE_P(
    movescript, movescriptApproach,
    ::testing::Values(
        ApproachCase{"FourPercentInAStepOfTwoHundredths",
                     {0, 0, 5},
                     {3, 0, 0},
                     2.0f,
                     0.02f,
                     {3 * std::cos(3.6f * kDeg), 0, 3 * std::sin(3.6f * kDeg)}},
        ApproachCase{"HalfTurnsHalfTheAngleNotHalfTheChord",
                     {0, 0, 5},
                     {3, 0, 0},
                     25.0f,
                     0.02f,
                     {3 * std::cos(45 * kDeg), 0, 3 * std::sin(45 * kDeg)}},
        ApproachCase{"AWholeFractionLandsOnTheGoal", {0, 0, 5}, {3, 0, 0}, 50.0f, 0.02f, {0, 0, 3}},
        ApproachCase{"MoreThanAWholeFractionStopsOnTheGoal", {0, 0, 5}, {3, 0, 0}, 15.0f, 0.1f, {0, 0, 3}},
        // Same direction from the origin: only the length moves, 2 -> 4 by 0.04.
        ApproachCase{"LengthGoesLinearly", {0, 0, 6}, {0, 0, 2}, 2.0f, 0.02f, {0, 0, 2.08f}},
        ApproachCase{
            "FourUnitsAwayHeadsForTheFloorPointTwoFromTheCat", {0, 0, 8}, {0, 0, 4}, 2.0f, 0.02f, {0, 0, 4.08f}},
        ApproachCase{"NoFrameTimeNoMove", {0, 0, 5}, {3, 0, 0}, 2.0f, 0.0f, {3, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(movescriptTest, ExactlySevenApproachesRatherThanJumps) {
    load({0, 0, 5}, {7, 0, 5});
    step(0.02f);
    EXPECT_FLOAT_EQ(follower().distance, 7.0f);
    EXPECT_GT(glm::distance(crate()->position(), glm::vec3(0, 0, 4)), 5.0f);  // not one unit behind the cat
    EXPECT_LT(glm::distance(crate()->position(), glm::vec3(7, 0, 5)), 0.5f);  // a small step from where it was
}

// Approaching pulls the crate down to the floor, whatever the cat's height; it stops on the goal.
TEST_F(movescriptTest, HeightDriftsToTheFloorWhileApproaching) {
    load({0, 1, 5}, {3, 1, 0});
    const glm::quat rotation = crate()->rotation();
    float lastY = 1.0f;
    for (int i = 0; i < 30; ++i) {
        step(0.02f);
        EXPECT_LT(crate()->position().y, lastY);
        lastY = crate()->position().y;
    }
    for (int i = 0; i < 600; ++i) step(1.0f / 60);
    expectNear(crate()->position(), {0, 0, 3}, 1e-3f);
    EXPECT_EQ(crate()->rotation(), rotation);
}

TEST_F(movescriptTest, WithoutAPlayerItHasNoTargetAndDoesNothing) {
    load({0, 0, 5}, {0, 0, -10}, {0, 0, 0}, "", /*withPlayer=*/false);
    EXPECT_FALSE(follower().target);
    wh::Log::clear();
    for (int i = 0; i < 600; ++i) step(0.02f);
    EXPECT_EQ(crate()->position(), glm::vec3(0, 0, -10));
    EXPECT_FLOAT_EQ(follower().distance, 5.0f);
    // Ten seconds of doing nothing say so once, not every frame.
    EXPECT_EQ(wh::Log::lines().size(), 1u);
    EXPECT_EQ(wh::Log::count("MissingReference in movescript.onAfterUpdates"), 1);
}

// Taking the follower off leaves the crate where it was dragged; putting one on again gives a fresh
// follower (default settings, the rig found again), and an item that carries one gets no second.
TEST_F(movescriptTest, TakenOffAndPutBackOn) {
    load({0, 0, 5}, {0, 0, 2}, {0, 0, 0}, R"(, "targetDistance": 1)");
    EXPECT_FALSE(movescript::attachTo(crate()));  // it carries one already
    step(0.02f);
    const glm::vec3 dragged = crate()->position();
    EXPECT_NE(dragged, glm::vec3(0, 0, 2));

    movescript::removeFrom(crate());
    EXPECT_FALSE(movescript::of(crate()));
    cat()->setPosition({0, 0, 30});
    for (int i = 0; i < 10; ++i) step(0.02f);
    EXPECT_EQ(crate()->position(), dragged);
    movescript::removeFrom(crate());  // nothing left to take off

    EXPECT_TRUE(movescript::attachTo(crate()));
    EXPECT_FLOAT_EQ(follower().targetDistance, 2.0f);
    EXPECT_EQ(follower().target, cat());
    step(0.02f);
    expectNear(crate()->position(), glm::vec3(0, 0, 29));  // 25 away: the jump
    EXPECT_EQ(crate()->getComponents<movescript>().size(), 1u);
}

TEST_F(movescriptTest, PutOnAnItemAtRunTimeItFollows) {
    wh::loadSceneText(*e, R"({ "objects": [ { "name": "CatRig", "tag": "Player", "position": [0, 0, 20] },
                                            { "name": "Crate" } ] })");
    EXPECT_TRUE(movescript::attachTo(crate()));
    EXPECT_EQ(follower().target, cat());
    for (int i = 0; i < 3; ++i) step(0.02f);
    expectNear(crate()->position(), {0, 0, 19});
}

}  // namespace
