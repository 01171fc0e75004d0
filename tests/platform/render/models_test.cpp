// Models built from parts and the poses that move them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

namespace wh {
namespace {

using nlohmann::json;

// Every object of a scene or prefab file that names a model: the model must exist, and every state of
// the animation controller on the same object must have a pose of the model's rig.
void checkObject(const json& o, const std::string& file) {
    if (!o.is_object()) return;
    std::string model;
    std::vector<std::string> states;
    if (const auto c = o.find("components"); c != o.end()) {
        auto visit = [&](const std::string& type, const json& body) {
            if (type == "ShapeRenderer" && body.contains("model")) model = body["model"].get<std::string>();
            if (type == "Animator" && body.contains("layers"))
                for (const json& layer : body["layers"])
                    for (const json& s : layer.value("states", json::array())) states.push_back(s.value("name", ""));
        };
        if (c->is_array())
            for (const json& comp : *c) visit(comp.value("type", ""), comp);
        else if (c->is_object())
            for (const auto& [type, body] : c->items()) visit(type, body);
    }
    if (!model.empty()) {
        const Model* m = findModel(model);
        EXPECT_NE(m, nullptr) << file << ": no model \"" << model << "\"";
        if (m) {
            for (const std::string& s : states) {
                EXPECT_TRUE(hasPose(m->rig, s)) << file << ": model " << model << " has no pose for " << s;
            }
        }
    }
    for (const json& child : o.value("children", json::array())) checkObject(child, file);
    for (const json& child : o.value("objects", json::array())) checkObject(child, file);
}

TEST(Models, EveryModelAndPoseStateNamedByAShippedFileExists) {
    int named = 0;
    for (const char* dir : {"prefabs", "scenes"})
        for (const auto& f : std::filesystem::directory_iterator(std::string(WH_SOURCE_DIR) + "/assets/" + dir)) {
            std::ifstream in(f.path());
            const json doc = json::parse(in);
            checkObject(doc, f.path().filename().string());
            named += static_cast<int>(doc.dump().find("\"model\"") != std::string::npos);
        }
    EXPECT_GT(named, 0);
    // A cat in the prefab's own controller states.
    const Model* cat = findModel("cat.ginger");
    ASSERT_NE(cat, nullptr);
    for (const char* s : {"Idle", "Walk", "A_jump_start", "B_cry"}) EXPECT_TRUE(hasPose(Rig::Cat, s)) << s;
}

TEST(Models, EveryCatHasItsPartsAndACoatOfItsOwn) {
    std::vector<glm::vec4> coats;
    for (const char* name : {"cat.ginger", "cat.tabby", "cat.siamese", "cat.tuxedo", "cat.calico"}) {
        SCOPED_TRACE(name);
        const Model* m = findModel(name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->rig, Rig::Cat);
        int legs = 0, tail = 0, ears = 0;
        for (const ModelPart& p : m->parts) {
            legs += p.joint >= Joint::LegFL && p.joint <= Joint::LegBR && p.mesh == MeshKind::Capsule;
            tail += p.joint >= Joint::Tail1 && p.joint <= Joint::Tail4;
            ears += p.mesh == MeshKind::Cone;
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

TEST(Poses, AWalkMovesDiagonalLegsTogetherARunThePairsAndTheTailSwaysAtRest) {
    const Model& cat = *findModel("cat.tabby");
    const glm::vec3 paw(0.09f, -0.28f, 0.18f), backPaw(0.09f, -0.28f, -0.2f);
    Pose walk, run, idleA, idleB;
    poseOf(Rig::Cat, "Walk", 0.25f, 0.4f, walk);
    poseOf(Rig::Cat, "Walk", 0.25f, 1.0f, run);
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
    poseOf(Rig::Cat, "Idle", 0.25f, 0.0f, idleA);
    poseOf(Rig::Cat, "Idle", 0.75f, 0.0f, idleB);
    const glm::vec3 tip(0, 0.5f, -0.55f);
    const float a = jointPoint(cat, idleA, Joint::Tail4, tip).x, b = jointPoint(cat, idleB, Joint::Tail4, tip).x;
    EXPECT_LT(a * b, 0.0f);
    EXPECT_GT(std::abs(a - b), 0.05f);
}

TEST(Poses, TheDrawnCatCrossFadesIntoItsControllersStateAndItsCollarFollows) {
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
    for (int i = 0; i < 8; ++i) e.runFrames(1);
    collectFrame(e, f);
    // ...and a little later the cat is down on its haunches, its collar with it.
    EXPECT_LT(f.shapes[0].model[3].y, bodyRest - 0.04f);
    EXPECT_LT(f.shapes[catParts].model[3].y, collarRest - 0.03f);
}

}  // namespace
}  // namespace wh
