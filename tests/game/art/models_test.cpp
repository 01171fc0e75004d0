// The game's models built from parts and the rigs that pose them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "game/art/art.h"
#include "platform/anim/anim.h"
#include "platform/app/frame_assembly.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/render/model_pose.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

namespace wh {
namespace {

using nlohmann::json;

// The game's art, registered before each test.
class Models : public ::testing::Test {
protected:
    void SetUp() override { game::registerArt(); }
};
class Poses : public Models {};

// The pose of the rig of that name.
void poseOf(std::string_view rig, std::string_view state, float phase, float speed, Pose& out) {
    const RigDef* r = findRig(rig);
    ASSERT_NE(r, nullptr) << rig;
    wh::poseOf(*r, {state, phase, speed}, out);
}

TEST_F(Models, EveryCatHasItsPartsAndACoatOfItsOwn) {
    std::vector<glm::vec4> coats;
    for (const char* name : {"cat.ginger", "cat.tabby", "cat.siamese", "cat.tuxedo", "cat.calico"}) {
        SCOPED_TRACE(name);
        const Model* m = findModel(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rig, "cat");
        int legs = 0, tail = 0, ears = 0;
        for (const ModelPart& p : m->parts) {
            legs += p.joint >= Joint::LegFL && p.joint <= Joint::LegBR && p.mesh == Shape::Capsule;
            tail += p.joint >= Joint::Tail1 && p.joint <= Joint::Tail4;
            ears += p.mesh == Shape::Cone;
        }
        EXPECT_EQ(legs, 4);
        EXPECT_EQ(tail, 4);
        EXPECT_EQ(ears, 4);  // two ears, each with its pink inside
        coats.push_back(m->parts.front().color);
    }
    for (std::size_t i = 0; i < coats.size(); ++i)
        for (std::size_t j = i + 1; j < coats.size(); ++j) EXPECT_NE(coats[i], coats[j]) << i << " " << j;
}

// Where a part of `joint` sits in model space under `pose`.
glm::vec3 jointPoint(const Model& m, const Pose& pose, Joint joint, glm::vec3 rest) {
    std::array<glm::mat4, kJointCount> mats;
    jointMatrices(m, &pose, mats);
    return glm::vec3(mats[static_cast<std::size_t>(joint)] * glm::vec4(rest, 1.0f));
}

TEST_F(Poses, AWalkMovesDiagonalLegsTogetherARunThePairsAndTheTailSwaysAtRest) {
    const Model& cat = *findModel("cat.tabby");
    const glm::vec3 paw(0.09f, -0.28f, 0.18f), backPaw(0.09f, -0.28f, -0.2f);
    Pose walk, run, idleA, idleB;
    poseOf("cat", "Walk", 0.25f, 0.4f, walk);
    poseOf("cat", "Walk", 0.25f, 2.0f, run);  // full forward in run mode (the rig plays 1.99 times as fast)
    // A walk: the front pair out of step, the front left with the back right.
    const float fl = jointPoint(cat, walk, Joint::LegFL, paw * glm::vec3(-1, 1, 1)).z - paw.z;
    const float fr = jointPoint(cat, walk, Joint::LegFR, paw).z - paw.z;
    const float br = jointPoint(cat, walk, Joint::LegBR, backPaw).z - backPaw.z;
    EXPECT_GT(std::abs(fl), 0.03f);
    EXPECT_LT(fl * fr, 0.0f);
    EXPECT_GT(fl * br, 0.0f);
    // A run bounds: both front legs reach the same way, wider than in the walk.
    const float rl = jointPoint(cat, run, Joint::LegFL, paw * glm::vec3(-1, 1, 1)).z - paw.z;
    const float rr = jointPoint(cat, run, Joint::LegFR, paw).z - paw.z;
    EXPECT_GT(rl * rr, 0.0f);
    EXPECT_GT(std::abs(rl), std::abs(fl));
    // Idle: the tail tip swings from side to side over the state's time.
    poseOf("cat", "Idle", 0.25f, 0.0f, idleA);
    poseOf("cat", "Idle", 0.75f, 0.0f, idleB);
    const glm::vec3 tip(0, 0.5f, -0.55f);
    const float a = jointPoint(cat, idleA, Joint::Tail4, tip).x, b = jointPoint(cat, idleB, Joint::Tail4, tip).x;
    EXPECT_LT(a * b, 0.0f);
    EXPECT_GT(std::abs(a - b), 0.05f);
}

// Legs swing in a walk, fore and aft by turns, for everything that walks; a bird has two legs.
TEST_F(Poses, EveryWalkerSwingsItsLegsToAndFroInAWalk) {
    struct Walker {
        const char* model;
        Joint leg;
        float speed;
    };
    for (const Walker& w :
         {Walker{"boy", Joint::LegFL, 1.0f}, Walker{"girl", Joint::LegFR, 1.0f}, Walker{"dog", Joint::LegBL, 1.0f},
          Walker{"rat", Joint::LegFR, 0.6f}, Walker{"chicken", Joint::LegFL, 1.0f}, Walker{"duck", Joint::LegFR, 1.0f},
          Walker{"cat.tuxedo", Joint::LegBR, 1.0f}}) {
        SCOPED_TRACE(w.model);
        const Model& m = *findModel(w.model);
        // The lowest part on the leg: the foot.
        glm::vec3 foot(0.0f, 1e9f, 0.0f);
        for (const ModelPart& p : m.parts)
            if (p.joint == w.leg && p.local[3].y < foot.y) foot = glm::vec3(p.local[3]);
        ASSERT_LT(foot.y, 1e8f);
        Pose a, b, rest;
        poseOf(m.rig, "Walk", 0.25f, w.speed, a);
        poseOf(m.rig, "Walk", 0.75f, w.speed, b);
        poseOf(m.rig, "Idle", 0.25f, 0.0f, rest);
        const float za = jointPoint(m, a, w.leg, foot).z - foot.z, zb = jointPoint(m, b, w.leg, foot).z - foot.z;
        const float reach = 0.1f * m.designScale.y;  // a tenth of the height, either way
        EXPECT_LT(za * zb, 0.0f) << "forward, then back";
        EXPECT_GT(std::abs(za - zb), reach);
        EXPECT_LT(std::abs(jointPoint(m, rest, w.leg, foot).z - foot.z), 0.01f) << "still at rest";
    }
}

// A knocked-over person lies on the ground a second after the bump, and stands once up again.
TEST_F(Poses, AFallenPersonLiesDownAndLaterStandsAgain) {
    const Model& boy = *findModel("boy");
    const glm::vec3 crown(0.0f, 0.85f, 0.0f);  // the top of the head, model space (origin mid-height)
    struct Moment {
        const char* state;
        float t;
        float low, high;  // where the crown is, metres above the feet
    };
    for (const Moment& m :
         {Moment{"Idle", 0.3f, 1.55f, 1.7f}, Moment{"Fall", 0.05f, 1.4f, 1.7f}, Moment{"Fall", 1.0f, 0.0f, 0.45f},
          Moment{"Fall", 6.0f, 0.0f, 0.45f}, Moment{"GetUp", 0.0f, 0.0f, 0.45f}, Moment{"GetUp", 0.45f, 0.6f, 1.1f},
          Moment{"GetUp", 1.0f, 1.55f, 1.7f}}) {
        SCOPED_TRACE(std::string(m.state) + " at " + std::to_string(m.t));
        Pose p;
        poseOf("person", m.state, m.t, 0.0f, p);
        const float y = jointPoint(boy, p, Joint::Head, crown).y + 0.8f;
        EXPECT_GE(y, m.low);
        EXPECT_LE(y, m.high);
    }
    // Lying, nothing of the body is below the ground.
    Pose lying;
    poseOf("person", "Fall", 3.0f, 0.0f, lying);
    std::vector<ShapeInstance> shapes;
    appendModel(boy, glm::mat4(1.0f), &lying, glm::vec4(1.0f), shapes);
    for (const ShapeInstance& s : shapes) EXPECT_GT(s.model[3].y + 0.8f, -0.02f);
}

TEST_F(Poses, TheDrawnCatCrossFadesIntoItsControllersStateAndItsCollarFollows) {
    Engine e;
    installRender(e);
    installAnim(e);
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "position": [0, 1, -3], "components": [ { "type": "Camera" } ] },
        { "name": "Rig", "children": [
          { "name": "Cat", "position": [0, 0.3, 0], "components": [
            { "type": "Animator", "floats": [{"name": "Forwarrd"}], "layers": [ { "name": "Base", "entry": "Idle",
              "states": [ {"name": "Idle", "length": 2}, {"name": "A_jump_start", "length": 0.5, "loop": false, "next": "Idle"} ] } ] },
            { "type": "ShapeRenderer", "model": "cat.ginger" } ] },
          { "name": "COLLER", "position": [0, 0.42, 0.29], "children": [
            { "name": "Red", "components": [ { "type": "ShapeRenderer", "model": "collar.red" } ] } ] } ] } ] })");
    e.runFrames(2);
    DrawFrame f;
    collectFrame(e, f);
    const std::size_t catParts = findModel("cat.ginger")->parts.size();
    ASSERT_EQ(f.shapes.size(), catParts + findModel("collar.red")->parts.size());
    const float bodyRest = f.shapes[0].model[3].y, collarRest = f.shapes[catParts].model[3].y;
    Animator* a = e.find("Cat")->getComponent<Animator>().get();
    ASSERT_NE(a, nullptr);
    a->play("A_jump_start");
    e.runFrames(1);
    collectFrame(e, f);
    // The first frame of the new state is still close to the old pose...
    EXPECT_NEAR(f.shapes[0].model[3].y, bodyRest, 0.03f);
    for (int i = 0; i < 5; ++i) e.runFrames(1);
    collectFrame(e, f);
    // ...and a little later the cat is down on its haunches, its collar with it.
    EXPECT_LT(f.shapes[0].model[3].y, bodyRest - 0.04f);
    EXPECT_LT(f.shapes[catParts].model[3].y, collarRest - 0.03f);
}

// What the drawer poses a cat in, from its own controller and its rig's: the rig's air and crouch
// win over the cat's idle and walk, the cat's own jump and cry win over the rig's, and the gait is
// a walk or a run by the rig's playback speed.
TEST_F(Poses, TheCatTakesItsRigsAirAndCrouchButShowsItsOwnJumpAndCryAndRunsAtTheRigsPace) {
    struct Case {
        const char* name;
        const char* rigState;
        float rigSpeed;
        const char* catState;  // played on the cat ("" leaves its entry state, Idle)
        float forward;         // the cat's "Forwarrd"
        int frames;
        std::function<void(const Pose&)> check;
    };
    auto joint = [](const Pose& p, Joint j) { return p[static_cast<std::size_t>(j)]; };
    const Case cases[] = {
        {"in the air, stretched out", "Airborne", 1, "", 0, 30,
         [&](const Pose& p) { EXPECT_LT(joint(p, Joint::LegFL).angles.x, -20.0f); }},
        {"its own jump: first a crouch", "Airborne", 1, "A_jump_start", 0, 6,
         [&](const Pose& p) { EXPECT_LT(joint(p, Joint::Root).offset.y, -0.05f); }},
        {"crouched, sitting", "Crouching", 1, "", 0, 30,
         [&](const Pose& p) { EXPECT_LT(joint(p, Joint::LegBL).angles.x, -50.0f); }},
        {"its own cry: the head thrown back", "Crouching", 1, "B_cry", 0, 33,
         [&](const Pose& p) { EXPECT_LT(joint(p, Joint::Head).angles.x, -20.0f); }},
        {"walk mode: diagonal pairs", "Grounded", 1, "Walk", 1, 20,
         [&](const Pose& p) { EXPECT_NEAR(joint(p, Joint::LegFL).angles.x, -joint(p, Joint::LegFR).angles.x, 0.5f); }},
        {"run mode: the front pair together", "Grounded", 1.99f, "Walk", 1, 20,
         [&](const Pose& p) {
             EXPECT_NEAR(joint(p, Joint::LegFL).angles.x, joint(p, Joint::LegFR).angles.x, 0.5f);
             EXPECT_GT(std::abs(joint(p, Joint::LegFL).angles.x), 5.0f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine e;
        installRender(e);
        installAnim(e);
        loadSceneText(e, R"({ "objects": [
            { "name": "Rig", "components": [ { "type": "Animator", "floats": [{"name": "Jump"}], "layers": [ {
                "name": "Base", "entry": "Grounded",
                "states": [ {"name": "Grounded"}, {"name": "Airborne", "length": 100}, {"name": "Crouching"} ] } ] } ],
              "children": [
              { "name": "Cat", "position": [0, 0.3, 0], "components": [
                { "type": "Animator", "floats": [{"name": "Forwarrd"}], "layers": [ { "name": "Base", "entry": "Idle",
                  "states": [ {"name": "Idle", "length": 2}, {"name": "Walk", "length": 0.8},
                              {"name": "A_jump_start", "length": 0.5, "loop": false, "next": "Idle"},
                              {"name": "B_cry", "length": 1, "loop": false, "next": "Idle"} ] } ] },
                { "type": "ShapeRenderer", "model": "cat.tabby" } ] } ] } ] })");
        Animator& rig = *e.find("Rig")->getComponent<Animator>();
        Animator& cat = *e.find("Cat")->getComponent<Animator>();
        const ShapeRenderer& drawn = *e.find("Cat")->getComponent<ShapeRenderer>();
        rig.play(c.rigState);
        rig.setSpeed(c.rigSpeed);
        rig.setFloat("Jump", 5.0f);
        if (*c.catState) cat.play(c.catState);
        cat.setFloat("Forwarrd", c.forward);
        const Pose* p = nullptr;
        for (int i = 0; i < c.frames; ++i) {
            e.runFrames(1);
            p = &currentPose(e, drawn, *findRig("cat"));
        }
        c.check(*p);
    }
}

}  // namespace
}  // namespace wh
