// The cat rig's movement controller, proved by the rig's motion in a small scene with a floor: standing,
// walking and running (1.99 times the ground covered), jumping with the heavier fall, crouching under a
// low ceiling, normalised diagonals, the camera-relative movement with its world-axes fallback, and
// sliding out of a corner along either side.
#include "game/play/ThirdPersonCharacter.h"
#include "tests/game/GameTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game/play/ThirdPersonUserControl.h"
#include "game/game.h"
#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

namespace {

using game::ThirdPersonCharacter;
using game::ThirdPersonUserControl;

constexpr float kRootSpeed = 3.0f;  // the rig's root motion, metres per second at "Forward" 1

// A floor (its top at y = 0), the rig standing on it at the origin facing +Z, the visible cat riding on
// it, and `extra` objects (a camera, a ceiling). The halved capsule (0.6) is still at least twice its
// radius tall, so crouching keeps the feet where they were. The probe is the scene's 0.2: the default
// 0.1 ends exactly at the feet and now and then misses a body resting a hair above the floor.
std::string scene(const std::string& extra = "") {
    return R"({ "objects": [
  { "name": "Floor", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [80, 1, 80] } ] },
  { "id": "rig", "name": "CatRig", "tag": "Player", "components": [
      { "type": "Rigidbody", "mass": 1 },
      { "type": "CapsuleCollider", "radius": 0.25, "height": 1.2, "center": [0, 0.6, 0] },
      { "type": "Animator", "applyRootMotion": true, "rootMotionSpeed": )" +
           std::to_string(kRootSpeed) + R"(, "rootTurnSpeed": 0,
        "floats": [ {"name": "Forward"}, {"name": "Turn"}, {"name": "Jump"}, {"name": "JumpLeg"} ],
        "bools": [ {"name": "OnGround", "value": true}, {"name": "Crouch"} ],
        "layers": [ { "name": "Base", "entry": "Grounded",
          "states": [ {"name": "Grounded", "length": 1.0}, {"name": "Airborne", "length": 0.8},
                      {"name": "Crouching", "length": 1.2} ],
          "rules": [ {"state": "Airborne", "param": "OnGround", "test": "false"},
                     {"state": "Crouching", "param": "Crouch", "test": "true"},
                     {"state": "Grounded", "param": "OnGround", "test": "true"} ] } ] },
      { "type": "ThirdPersonCharacter", "m_GroundCheckDistance": 0.2 },
      { "type": "ThirdPersonUserControl" } ],
    "children": [
      { "name": "Cat", "tag": "Cat", "components": [ { "type": "Animator",
          "layers": [ { "name": "Base", "entry": "Idle",
            "states": [ {"name": "Idle"}, {"name": "A_jump_start", "length": 0.5, "loop": false},
                        {"name": "B_cry", "length": 1.0, "loop": false} ] } ] } ] } ] })" +
           extra + "\n] }";
}

// A low ceiling over z = 2..6: its underside at 0.7, above the crouched rig (0.6) and below the
// standing one (1.2).
const std::string kCeiling = R"(,
  { "name": "Ceiling", "position": [0, 0.95, 4], "components": [ { "type": "BoxCollider", "size": [4, 0.5, 4] } ] })";

class ThirdPersonTest : public gametest::GameTest {
protected:
    // Loads the scene and lets the rig settle on the floor.
    void load(const std::string& extra = "") {
        wh::loadSceneText(*e, scene(extra));
        rig = wh::find("CatRig");
        ASSERT_TRUE(rig);
        e->runFrames(10);
    }
    // An input event `frames` frames from now.
    wh::input::When in(int frames) const { return wh::input::atFrame(e->time().frameCount + frames); }
    void drive(wh::input::Script s) { e->system<wh::Input>()->setScript(std::move(s)); }
    // Ground covered per second over the next `seconds`, along the floor.
    float groundSpeed(double seconds) {
        const glm::vec3 from = pos();
        e->runFor(seconds);
        return glm::length(flat(pos() - from)) / static_cast<float>(seconds);
    }
    // The flat direction the rig moves in over the next `seconds`.
    glm::vec3 heading(double seconds) {
        const glm::vec3 from = pos();
        e->runFor(seconds);
        return glm::normalize(flat(pos() - from));
    }
    // Steps frame by frame until the rig is grounded again (at most `seconds`); false if it is not.
    bool runUntilGrounded(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
            e->runFrames(1);
            if (character().m_IsGrounded) return true;
        }
        return false;
    }

    ThirdPersonCharacter& character() { return *rig->getComponent<ThirdPersonCharacter>(); }
    wh::Animator& rigAnim() { return *rig->getComponent<wh::Animator>(); }
    wh::Animator& catAnim() { return *wh::find("CatRig/Cat")->getComponent<wh::Animator>(); }
    wh::CapsuleCollider& capsule() { return *rig->getComponent<wh::CapsuleCollider>(); }
    wh::Rigidbody& body() { return *rig->getComponent<wh::Rigidbody>(); }
    glm::vec3 pos() { return rig->position(); }
    static glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }

    wh::ObjectRef rig;
};

void expectVec(glm::vec3 actual, glm::vec3 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

TEST_F(ThirdPersonTest, StandingStillStaysPutOnTheGround) {
    load();
    e->runFor(2.0);
    expectVec(pos(), glm::vec3(0.0f), 1e-3f, "position");
    expectVec(rig->forward(), glm::vec3(0, 0, 1), 1e-4f, "facing");
    EXPECT_TRUE(character().m_IsGrounded);
    EXPECT_TRUE(rigAnim().getBool("OnGround"));
    EXPECT_EQ(rigAnim().currentState(), "Grounded");
    EXPECT_FLOAT_EQ(rigAnim().getFloat("Forward"), 0.0f);
    EXPECT_FLOAT_EQ(rigAnim().speed(), 1.0f);
    EXPECT_TRUE(body().freezeRotationX() && body().freezeRotationY() && body().freezeRotationZ());
    EXPECT_FLOAT_EQ(character().m_OrigGroundCheckDistance, 0.2f);  // the scene's probe length
    EXPECT_FLOAT_EQ(character().m_CapsuleHeight, 1.2f);
    EXPECT_EQ(wh::Log::count("Jump") + wh::Log::count("sit1") + wh::Log::count("Run"), 0);
}

TEST_F(ThirdPersonTest, WalkingForwardMovesItAndLettingGoStopsIt) {
    load();
    wh::input::Script s;
    s.axis(in(1), "Vertical", 1.0f).axis(in(121), "Vertical", 0.0f);
    drive(s);
    e->runFor(1.0);
    EXPECT_NEAR(groundSpeed(1.0), kRootSpeed, 0.1f * kRootSpeed);  // root motion carries it
    EXPECT_GT(pos().z, 0.9f * kRootSpeed * 1.5f);
    EXPECT_NEAR(pos().x, 0.0f, 1e-3f);
    EXPECT_NEAR(pos().y, 0.0f, 0.01f);
    EXPECT_TRUE(character().m_IsGrounded);
    EXPECT_NEAR(rigAnim().getFloat("Forward"), 1.0f, 1e-3f);
    EXPECT_NEAR(character().m_ForwardAmount, 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(rigAnim().getFloat("JumpLeg")), 1.0f, 1e-5f);  // the leading leg, either side
    e->runFor(1.0);  // let go: "Forward" falls back and the rig comes to rest
    EXPECT_LT(groundSpeed(0.5), 0.05f);
    EXPECT_NEAR(rigAnim().getFloat("Forward"), 0.0f, 1e-3f);
}

TEST_F(ThirdPersonTest, RunModeCoversTheGroundOneNinetyNineTimesAsFast) {
    struct Case {
        int gait;
        float animSpeedMultiplier;
        float playback;  // while walking forward on the ground
        bool runLines;
    };
    const Case cases[] = {
        {0, 1.0f, 1.0f, false}, {1, 1.0f, 1.99f, true}, {1, 1.5f, 2.985f, true}, {0, 1.5f, 1.0f, false}};
    float walkSpeed = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.gait) + ", multiplier " + std::to_string(c.animSpeedMultiplier));
        wh::Log::clear();
        load();
        character().m_AnimSpeedMultiplier = c.animSpeedMultiplier;
        c.gait == 1 ? character().speedup() : character().speeddown();
        EXPECT_EQ(wh::prefs().getInt("speed"), c.gait);
        wh::input::Script s;
        s.axis(in(1), "Vertical", 1.0f).axis(in(241), "Vertical", 0.0f);
        drive(s);
        e->runFor(1.5);
        const float speed = groundSpeed(2.0);
        EXPECT_FLOAT_EQ(rigAnim().speed(), c.playback);
        EXPECT_EQ(wh::Log::count("Run") > 0, c.runLines);
        if (c.gait == 0 && c.animSpeedMultiplier == 1.0f) walkSpeed = speed;
        if (c.playback == 1.99f) {
            EXPECT_NEAR(speed / walkSpeed, 1.99f, 0.03f);
        }
        e->runFor(1.0);  // standing still always plays at 1
        EXPECT_FLOAT_EQ(rigAnim().speed(), 1.0f);
    }
}

TEST_F(ThirdPersonTest, AnUnknownGaitKeepsTheLastPlaybackSpeed) {
    for (const int before : {0, 1}) {
        SCOPED_TRACE("speed " + std::to_string(before) + " before");
        load();
        wh::prefs().setInt("speed", before);
        wh::input::Script s;
        s.axis(in(1), "Vertical", 1.0f);
        drive(s);
        e->runFor(1.0);
        const float last = rigAnim().speed();
        EXPECT_FLOAT_EQ(last, before == 1 ? 1.99f : 1.0f);
        wh::prefs().setInt("speed", 2);
        wh::Log::clear();
        const float speed = groundSpeed(1.0);
        EXPECT_FLOAT_EQ(rigAnim().speed(), last);
        EXPECT_NEAR(speed, kRootSpeed * last, 0.05f * kRootSpeed * last);
        EXPECT_EQ(wh::Log::count("Run"), 0);
    }
}

TEST_F(ThirdPersonTest, AJumpLeavesTheGroundRisesFallsAndLands) {
    load();
    wh::input::Script s;
    s.tapButton(in(1), "Jump");
    drive(s);
    e->runFrames(5);
    EXPECT_FALSE(character().m_IsGrounded);
    EXPECT_FALSE(rigAnim().applyRootMotion());
    EXPECT_EQ(wh::Log::count("Jump"), 1);
    EXPECT_EQ(catAnim().currentState(), "A_jump_start");

    // Rising it probes 0.01 units, falling the scene's 0.2; gravity acts twice: apex v^2 / (2 * 2g).
    float peak = 0.0f, lastY = pos().y;
    bool rose = false, fell = false, airborneState = false;
    while (!character().m_IsGrounded && e->time().frameCount < 400) {
        e->runFrames(1);
        const float vy = body().velocity().y;
        if (character().m_IsGrounded) break;
        if (vy > 0.0f) {
            rose = rose || pos().y > lastY;
            EXPECT_FLOAT_EQ(character().m_GroundCheckDistance, 0.01f) << "rising at y " << pos().y;
        } else if (vy < -1.0f) {
            fell = fell || pos().y < lastY;
            EXPECT_FLOAT_EQ(character().m_GroundCheckDistance, 0.2f) << "falling at y " << pos().y;
            // "Jump" holds the vertical speed as the step began, before that step's gravity.
            EXPECT_NEAR(rigAnim().getFloat("Jump"), vy, 2.0f * 9.81f * wh::Time::fixedDeltaTime + 1e-3f);
        }
        peak = std::max(peak, pos().y);
        lastY = pos().y;
        airborneState = airborneState || rigAnim().currentState() == "Airborne";
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(fell);
    EXPECT_NEAR(peak, 12.0f * 12.0f / (2.0f * 2.0f * 9.81f), 0.1f);
    EXPECT_TRUE(airborneState);

    ASSERT_TRUE(runUntilGrounded(4.0));
    e->runFor(1.0);
    EXPECT_TRUE(character().m_IsGrounded);
    EXPECT_NEAR(pos().y, 0.0f, 0.02f);
    EXPECT_EQ(rigAnim().currentState(), "Grounded");
    EXPECT_EQ(wh::Log::count("Jump"), 1);
}

TEST_F(ThirdPersonTest, AJumpPressWaitsForTheNextPhysicsStep) {
    // Ten frames in sixty run no physics step; a press in any frame must still jump.
    for (int frame = 1; frame <= 6; ++frame) {
        SCOPED_TRACE("pressed " + std::to_string(frame) + " frames in");
        wh::Log::clear();
        load();
        wh::input::Script s;
        s.tapButton(in(frame), "Jump");
        drive(s);
        e->runFrames(frame + 3);
        EXPECT_EQ(wh::Log::count("Jump"), 1);
        EXPECT_GT(body().velocity().y, 5.0f);
        EXPECT_FALSE(rig->getComponent<ThirdPersonUserControl>()->m_Jump);
    }
}

TEST_F(ThirdPersonTest, AJumpWhileCrouchedOrAirborneDoesNothing) {
    {
        SCOPED_TRACE("crouched");
        load();
        wh::input::Script s;
        s.key(in(1), "c", true).tapButton(in(30), "Jump");
        drive(s);
        e->runFor(1.5);
        EXPECT_TRUE(character().m_Crouching);
        EXPECT_TRUE(character().m_IsGrounded);
        EXPECT_NEAR(pos().y, 0.0f, 0.01f);
        EXPECT_EQ(wh::Log::count("Jump"), 0);
        EXPECT_EQ(catAnim().currentState(), "B_cry");
    }
    {
        SCOPED_TRACE("airborne");
        wh::Log::clear();
        load();
        wh::input::Script s;
        s.tapButton(in(1), "Jump").tapButton(in(20), "Jump").tapButton(in(50), "Jump");
        drive(s);
        float peak = 0.0f;
        for (int i = 0; i < 80; ++i) {
            e->runFrames(1);
            peak = std::max(peak, pos().y);
        }
        EXPECT_EQ(wh::Log::count("Jump"), 1);
        EXPECT_NEAR(peak, 12.0f * 12.0f / (2.0f * 2.0f * 9.81f), 0.1f);  // not lifted again
    }
}

TEST_F(ThirdPersonTest, WithoutTheVisibleCatTheStepStopsAtItsAnimation) {
    struct Case {
        const char* control;
        bool key;
        const char* line;
    };
    const Case cases[] = {{"Jump", false, "Jump"}, {"c", true, "sit1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        wh::Log::clear();
        load();
        wh::destroy(wh::find("CatRig/Cat"));
        wh::input::Script s;
        c.key ? s.key(in(1), c.control, true) : s.tapButton(in(1), c.control);
        drive(s);
        e->runFrames(5);
        if (c.key) {
            // The capsule was halved and "sit1" written before the animation was reached.
            EXPECT_TRUE(character().m_Crouching);
            EXPECT_FLOAT_EQ(capsule().height(), 0.6f);
            EXPECT_EQ(wh::Log::count("sit1"), 1);
        } else {
            // The body was already given its jump speed; "Jump" comes after the animation.
            EXPECT_GT(body().velocity().y, 5.0f);
            EXPECT_EQ(wh::Log::count("Jump"), 0);
        }
        EXPECT_EQ(wh::Log::count("MissingReference in ThirdPersonUserControl.onFixedStep"), 1);
    }
}

TEST_F(ThirdPersonTest, ALowCeilingKeepsItCrouchedAfterTheRequestEnds) {
    load(kCeiling);
    // In the open a crouch ends with the request.
    wh::input::Script s;
    s.key(in(1), "c", true).key(in(30), "c", false);
    drive(s);
    e->runFrames(20);
    EXPECT_TRUE(character().m_Crouching);
    EXPECT_FLOAT_EQ(capsule().height(), 0.6f);
    expectVec(capsule().center(), glm::vec3(0, 0.3f, 0), 1e-6f, "crouched centre");
    EXPECT_EQ(wh::Log::count("sit1"), 1);
    EXPECT_EQ(catAnim().currentState(), "B_cry");
    EXPECT_TRUE(rigAnim().getBool("Crouch"));
    e->runFrames(20);
    EXPECT_FALSE(character().m_Crouching);
    EXPECT_FLOAT_EQ(capsule().height(), 1.2f);
    EXPECT_FALSE(rigAnim().getBool("Crouch"));

    // Crouched, it walks in under the ceiling and lets go of the request there: no room to stand.
    catAnim().play("Idle");
    wh::input::Script under;
    under.key(in(1), "c", true).axis(in(10), "Vertical", 1.0f).axis(in(100), "Vertical", 0.0f).key(in(130), "c", false);
    under.tapButton(in(200), "Jump");
    drive(under);
    e->runFor(4.0);
    EXPECT_GT(pos().z, 2.5f);
    EXPECT_LT(pos().z, 5.5f);
    EXPECT_TRUE(character().m_Crouching);
    EXPECT_FLOAT_EQ(capsule().height(), 0.6f);
    EXPECT_EQ(wh::Log::count("sit1"), 2);  // "B_cry" only on the step that crouched
    EXPECT_EQ(catAnim().currentState(), "B_cry");
    EXPECT_EQ(rigAnim().currentState(), "Crouching");
    EXPECT_EQ(wh::Log::count("Jump"), 0);  // the rig's controller is not in "Grounded"
    EXPECT_NEAR(pos().y, 0.0f, 0.01f);

    // Out from under it, it stands up.
    wh::input::Script out;
    out.axis(in(1), "Vertical", 1.0f);
    drive(out);
    while (pos().z < 6.5f && e->time().frameCount < 2000) e->runFrames(1);
    e->runFrames(2);
    EXPECT_FALSE(character().m_Crouching);
    EXPECT_FLOAT_EQ(capsule().height(), 1.2f);
    expectVec(capsule().center(), glm::vec3(0, 0.6f, 0), 1e-6f, "standing centre");
    EXPECT_EQ(wh::Log::count("sit1"), 2);
}

TEST_F(ThirdPersonTest, DiagonalInputIsNormalised) {
    struct Case {
        float h, v;
        glm::vec3 direction;
    };
    const float d = std::sqrt(0.5f);
    const Case cases[] = {{0.0f, 1.0f, {0, 0, 1}}, {1.0f, 1.0f, {d, 0, d}}, {-1.0f, -1.0f, {-d, 0, -d}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("h " + std::to_string(c.h) + " v " + std::to_string(c.v));
        load();
        wh::input::Script s;
        s.axis(in(1), "Horizontal", c.h).axis(in(1), "Vertical", c.v);
        drive(s);
        e->runFor(3.0);
        expectVec(rig->forward(), c.direction, 0.01f, "facing");
        EXPECT_NEAR(groundSpeed(1.0), kRootSpeed, 0.05f * kRootSpeed);  // not 1.41 times as fast
        EXPECT_LE(rigAnim().getFloat("Forward"), 1.0f + 1e-4f);
    }
}

TEST_F(ThirdPersonTest, MovementFollowsTheCameraOrFallsBackToWorldAxes) {
    // The camera looks down 30 degrees and along +X: its flat forward is +X, its right -Z.
    const std::string camera = R"(,
  { "name": "Main Camera", "position": [-6, 3, 0], "rotation": [30, 90, 0],
    "components": [ { "type": "Camera", "main": true } ] })";
    struct Case {
        bool withCamera;
        const char* axis;
        glm::vec3 direction;
    };
    const Case cases[] = {{false, "Vertical", {0, 0, 1}},
                          {false, "Horizontal", {1, 0, 0}},
                          {true, "Vertical", {1, 0, 0}},
                          {true, "Horizontal", {0, 0, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.withCamera ? "camera, " : "no camera, ") + c.axis);
        wh::Log::clear();
        load(c.withCamera ? camera : "");
        if (c.withCamera) {
            ASSERT_GT(std::abs(wh::find("Main Camera")->forward().y), 0.4f);
        }
        wh::input::Script s;
        s.axis(in(1), c.axis, 1.0f);
        drive(s);
        e->runFor(2.5);
        expectVec(heading(1.0), c.direction, 0.01f, "moving");
        EXPECT_NEAR(groundSpeed(1.0), kRootSpeed, 0.05f * kRootSpeed);  // the flat forward is unit length
        int warnings = 0;
        for (const wh::LogLine& l : wh::Log::lines())
            if (l.level == wh::LogLevel::Warning && l.text.find("no main camera found") != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, c.withCamera ? 0 : 1);
    }
}

}  // namespace

// Standing on the very edge of a crate, its middle just past the rim, the cat has footing: it stands
// there grounded and walks off, instead of hanging on the rim for good, neither standing nor falling.
TEST_F(ThirdPersonTest, OnACratesRimItStandsAndWalksOff) {
    load(R"(,
  { "name": "Crate", "position": [0, 0, 3], "components": [ { "type": "BoxCollider", "size": [0.7, 0.9, 0.7], "center": [0, 0.45, 0] } ] })");
    for (const float past : {0.01f, 0.05f, 0.1f}) {
        SCOPED_TRACE("the middle " + std::to_string(past) + " m past the rim");
        rig->setPosition({0.2f, 0.92f, 3.0f - 0.35f - past});
        body().setVelocity(glm::vec3(0.0f));
        e->runFor(1.0);
        EXPECT_TRUE(character().m_IsGrounded) << "at " << pos().y;
        drive(wh::input::Script().axis(in(1), "Vertical", -1.0f).axis(in(60), "Vertical", 0.0f));
        e->runFor(2.0);
        EXPECT_NEAR(pos().y, 0.0f, 0.02f) << "down on the floor";
        EXPECT_LT(pos().z, 1.5f) << "walked off, away from the crate";
    }
}

// Two crates meeting in a corner: pressed into it, the cat leaves along either side however steeply the
// stick leans into that side, and straight out when it points away from both; never into either crate.
TEST_F(ThirdPersonTest, PressedIntoACornerItSlidesOutAlongEitherSide) {
    // Their inner faces at z = 0.5 (north) and x = 0.5 (east), the corner at (0.5, 0.5).
    const std::string corner = R"(,
  { "name": "North", "position": [-2.5, 0.5, 0.6], "components": [ { "type": "BoxCollider", "size": [6, 1, 0.2] } ] },
  { "name": "East", "position": [0.6, 0.5, -2.5], "components": [ { "type": "BoxCollider", "size": [0.2, 1, 6] } ] })";
    struct Case {
        const char* what;
        float h, v;       // the stick (no camera: world X and Z)
        glm::vec3 slide;  // the way the cat should go
        float covers;     // metres along it, at least, in two seconds
    };
    const Case cases[] = {
        {"west, leaning 80 degrees into the north crate", -0.17f, 0.98f, {-1, 0, 0}, 0.6f},
        {"south, leaning 80 degrees into the east crate", 0.98f, -0.17f, {0, 0, -1}, 0.6f},
        {"west, leaning 45 degrees into the north crate", -0.71f, 0.71f, {-1, 0, 0}, 2.5f},
        {"away from both", -0.71f, -0.71f, {-0.71f, 0, -0.71f}, 4.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        load(corner);
        drive(wh::input::Script().axis(in(1), "Horizontal", 1.0f).axis(in(1), "Vertical", 1.0f));
        e->runFor(1.5);
        const glm::vec3 pressed = pos();
        ASSERT_GT(pressed.x, 0.2f) << "in the corner";
        ASSERT_GT(pressed.z, 0.2f) << "in the corner";
        drive(wh::input::Script().axis(in(1), "Horizontal", c.h).axis(in(1), "Vertical", c.v));
        for (int frame = 0; frame < 120; ++frame) {
            e->runFrames(1);
            EXPECT_LT(pos().x, 0.25f + 0.03f) << "not into the east crate";
            EXPECT_LT(pos().z, 0.25f + 0.03f) << "not into the north crate";
        }
        EXPECT_GT(glm::dot(flat(pos() - pressed), c.slide), c.covers);
        EXPECT_NEAR(pos().y, 0.0f, 0.02f);
    }
}
