// The living things of the shipped files can be drawn and posed, and they move the way a player
// notices: a bumped person falls, lies and gets up; an animal walks about with its legs in gait.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/play/AnimalWander.h"
#include "platform/anim/anim.h"
#include "platform/app/frame_assembly.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

namespace fs = std::filesystem;
using wh::Animator;
using wh::ObjectRef;

bool hasState(const Animator& a, const std::string& state) {
    for (const wh::AnimLayer& l : a.layers)
        for (const wh::AnimState& s : l.states)
            if (s.name == state) return true;
    return false;
}

// What the game's code asks of a posed object beyond its own controller's states: the cat's jump and
// sit play "A_jump_start" and "B_cry" on it, and the drawer takes its rig's "Airborne" and
// "Crouching"; a bumped person gets up with "GetUp"; a pottering animal walks by "Forwarrd".
void checkCodeStates(const wh::SceneObject& o, const Animator* a, const std::string& where,
                     std::vector<std::string>& out) {
    auto need = [&](const Animator* c, const char* state, const char* who, const char* why) {
        if (!c)
            out.push_back(where + ": " + who + " has no animation controller, " + why);
        else if (!hasState(*c, state))
            out.push_back(where + ": " + who + "'s controller has no state \"" + state + "\", " + why);
    };
    if (o.compareTag("Cat")) {
        need(a, "A_jump_start", "the cat", "which a jump plays");
        need(a, "B_cry", "the cat", "which sitting down plays");
        // A cat model on its own (its prefab) has no rig yet; one on a rig needs the rig's states.
        if (const wh::SceneObject* rig = o.parent().get()) {
            const Animator* r = rig->getComponent<Animator>().get();
            need(r, "Airborne", "the cat's rig", "whose pose the cat takes in the air");
            need(r, "Crouching", "the cat's rig", "whose pose the cat takes crouched");
        }
    }
    if (o.compareTag("Boy") || o.compareTag("Girl")) need(a, "GetUp", "the person", "which a bumped person plays");
    if (o.getComponent<game::AnimalWander>()) {
        need(a, "Walk", "the animal", "which it walks in");
        if (a && !a->hasParameter("Forwarrd"))
            out.push_back(where + ": the animal's controller has no \"Forwarrd\", which says how fast it walks");
    }
}

// Every object under `o` that names a model: the model exists, and every state its controller has or
// the code plays on it has a pose of the model's rig.
void checkTree(const wh::SceneObject& o, const std::string& file, const std::string& path,
               std::vector<std::string>& out) {
    const std::string where = file + ": " + path + "/" + o.name();
    const wh::ShapeRenderer* r = o.getComponent<wh::ShapeRenderer>().get();
    if (r && !r->model().empty()) {
        const wh::Model* m = wh::findModel(r->model());
        const Animator* a = o.getComponent<Animator>().get();
        if (!m) {
            out.push_back(where + ": no model \"" + r->model() + "\"");
        } else if (!m->rig.empty()) {
            std::vector<std::string> states;
            if (a)
                for (const wh::AnimLayer& l : a->layers)
                    for (const wh::AnimState& s : l.states) states.push_back(s.name);
            if (o.compareTag("Cat"))
                for (const char* s : {"A_jump_start", "B_cry", "Airborne", "Crouching"}) states.emplace_back(s);
            if (o.compareTag("Boy") || o.compareTag("Girl")) states.emplace_back("Fall");
            for (const std::string& s : states)
                if (!wh::hasPose(m->rig, s))
                    out.push_back(where + ": model \"" + r->model() + "\" has no pose for the state \"" + s + "\"");
            checkCodeStates(o, a, where, out);
        }
    }
    for (const ObjectRef& c : o.children())
        if (c) checkTree(*c, file, path + "/" + o.name(), out);
}

class LivingThingsTest : public gametest::ShippedSceneTest {
protected:
    // The loader's own word on a model it does not know (it draws the plain shape instead), then what
    // the objects ask for.
    std::vector<std::string> problemsOfActiveScene(const std::string& file) {
        std::vector<std::string> out;
        for (const std::string& w : gametest::warnings())
            if (w.find("unknown model") != std::string::npos) out.push_back(file + ": " + w);
        for (const ObjectRef& root : e->scenes().active().roots)
            if (root) checkTree(*root, file, "", out);
        return out;
    }
    std::string readFile(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Runs `seconds` of game time drawing every frame, as the window does (a pose cross-fades from
    // the one drawn last).
    void runDrawing(double seconds) {
        const double end = e->time().time + seconds;
        wh::DrawFrame f;
        while (e->time().time < end) {
            e->runFrames(1);
            wh::collectFrame(*e, f);
        }
    }
    // The middle of what is drawn within `reach` metres (across the ground) of `at`, on the ground.
    glm::vec3 drawnMiddle(glm::vec3 at, float reach) {
        wh::DrawFrame f;
        wh::collectFrame(*e, f);
        glm::vec3 sum(0.0f);
        int n = 0;
        for (const wh::ShapeInstance& s : f.shapes) {
            const glm::vec3 p(s.model[3]);
            if (glm::length(glm::vec2(p.x - at.x, p.z - at.z)) < reach) sum += p, ++n;
        }
        return n ? glm::vec3(sum.x / n, at.y, sum.z / n) : at;
    }
    // The highest point of what is drawn within `reach` metres (across the ground) of `at`.
    float drawnTop(glm::vec3 at, float reach) {
        wh::DrawFrame f;
        wh::collectFrame(*e, f);
        float top = -1.0f;
        for (const wh::ShapeInstance& s : f.shapes) {
            const glm::vec3 p(s.model[3]);
            if (glm::length(glm::vec2(p.x - at.x, p.z - at.z)) < reach) top = std::max(top, p.y);
        }
        return top;
    }
};

// Each scene and prefab as the loader builds it (prefab instances with their overrides), so a model or
// state named in any file, or left out of one, is found and named with its file.
TEST_F(LivingThingsTest, EveryModelAndPoseStateThatAShippedFileAsksForExists) {
    std::vector<std::string> problems;
    int posed = 0;
    for (const char* dir : {"scenes", "prefabs"})
        for (const auto& f : fs::directory_iterator(gametest::kAssets + "/" + dir)) {
            const std::string name = f.path().stem().string();
            if (name == "build") continue;
            const std::string file = std::string(dir) + "/" + f.path().filename().string();
            SCOPED_TRACE(file);
            wh::Log::clear();
            if (std::string(dir) == "scenes")
                ASSERT_TRUE(e->scenes().loadNow(name)) << file;
            else
                wh::loadSceneText(*e, R"({"objects": [{"prefab": ")" + name + R"("}]})", name,
                                  wh::SceneSource::folder(gametest::kAssets));
            const std::vector<std::string> found = problemsOfActiveScene(file);
            problems.insert(problems.end(), found.begin(), found.end());
            posed += readFile(f.path()).find("\"model\"") != std::string::npos;
        }
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_GT(posed, 5);
}

// The checker itself: a file that names a missing model, a state no pose knows, and a cat and a
// person whose controllers lack what the code plays gets one line each, naming the file and object.
TEST_F(LivingThingsTest, TheCheckerNamesTheFileAndObjectOfEachMissingModelOrState) {
    wh::Log::clear();
    wh::loadSceneText(*e, R"({ "objects": [
        { "name": "Yard", "children": [
          { "name": "Ghost", "components": [ { "type": "ShapeRenderer", "model": "unicorn" } ] },
          { "name": "Rig", "children": [
            { "name": "Cat", "tag": "Cat", "components": [
              { "type": "Animator", "layers": [ { "name": "Base", "states": [ {"name": "Idle"}, {"name": "Tango"} ] } ] },
              { "type": "ShapeRenderer", "model": "cat.ginger" } ] } ] },
          { "name": "Boy", "tag": "Boy", "components": [ { "type": "ShapeRenderer", "model": "boy" } ] } ] } ] })");
    const std::vector<std::string> p = problemsOfActiveScene("scenes/Broken.json");
    auto has = [&](const std::string& line) { return std::find(p.begin(), p.end(), line) != p.end(); };
    EXPECT_TRUE(has("scenes/Broken.json: ShapeRenderer on Ghost: unknown model \"unicorn\"; drawn as its shape"));
    EXPECT_TRUE(has("scenes/Broken.json: /Yard/Rig/Cat: model \"cat.ginger\" has no pose for the state \"Tango\""));
    EXPECT_TRUE(
        has("scenes/Broken.json: /Yard/Rig/Cat: the cat's controller has no state \"B_cry\", which "
            "sitting down plays"));
    EXPECT_TRUE(
        has("scenes/Broken.json: /Yard/Rig/Cat: the cat's rig has no animation controller, whose pose "
            "the cat takes in the air"));
    EXPECT_TRUE(
        has("scenes/Broken.json: /Yard/Boy: the person has no animation controller, which a bumped "
            "person plays"));
    EXPECT_EQ(p.size(), 7u) << ::testing::PrintToString(p);
}

// In free roam the cat walks into the boy, from in front of him and from behind: he falls away from
// the cat and lies on the ground while his controller is off, and stands again once it is back.
TEST_F(LivingThingsTest, ABumpedPersonFallsAwayFromTheCatLiesOnTheGroundAndGetsUp) {
    for (const float side : {0.0f, 180.0f}) {
        SCOPED_TRACE("the cat comes from " + std::to_string(side) + " degrees");
        ASSERT_TRUE(e->scenes().loadNow("FreeENVIORMENT1"));
        e->runFrames(2);
        wh::Log::clear();
        const ObjectRef boy = wh::find("Boy");
        ASSERT_TRUE(boy);
        const glm::vec3 at = boy->position();
        standBefore(boy, 1.5f, side);
        const float standing = drawnTop(at, 0.6f);
        EXPECT_GT(standing, 1.4f);
        const wh::Ref<Animator> anim = boy->getComponent<Animator>();
        ASSERT_TRUE(walkUntil([&] { return !anim->enabled(); }, 2.0));
        const glm::vec3 cat = this->cat()->position();
        standBefore(boy, 3.0f, side);  // the cat out of the way
        runDrawing(0.05);
        EXPECT_GT(drawnTop(at, 1.2f), 1.0f) << "a fall takes a moment";
        runDrawing(1.2);
        EXPECT_LT(drawnTop(at, 1.2f), 0.8f) << "lying on the ground";
        glm::vec3 away = at - cat;
        away.y = 0.0f;
        EXPECT_GT(glm::dot(drawnMiddle(at, 1.2f) - at, glm::normalize(away)), 0.3f) << "away from the cat";
        runDrawing(1.9);  // the controller comes back 3 s after the bump and plays the getting up
        EXPECT_TRUE(anim->enabled());
        EXPECT_EQ(anim->currentState(), "GetUp");
        runDrawing(1.6);
        EXPECT_EQ(anim->currentState(), "Idle");
        EXPECT_NEAR(drawnTop(at, 1.2f), standing, 0.1f);
        EXPECT_EQ(gametest::warnings(), std::vector<std::string>{});
    }
}

// The animals of a level potter about near where they live, their legs in gait while they go.
TEST_F(LivingThingsTest, TheAnimalsWalkAboutNearHomeAndStandStillBetween) {
    ASSERT_TRUE(e->scenes().loadNow("FreeENVIORMENT1"));
    e->runFrames(1);
    struct Watch {
        std::string name;
        ObjectRef animal;
        glm::vec3 home{0.0f};
        float farthest = 0.0f;
        int walking = 0, still = 0;
    };
    std::vector<Watch> animals;
    std::vector<ObjectRef> open(e->scenes().active().roots);
    while (!open.empty()) {
        const ObjectRef o = open.back();
        open.pop_back();
        if (!o) continue;
        if (o->activeInHierarchy() && o->getComponent<game::AnimalWander>())
            animals.push_back({o->name(), o, o->position()});
        open.insert(open.end(), o->children().begin(), o->children().end());
    }
    ASSERT_GE(animals.size(), 4u) << "the yard's rat, chicken, duck and dog";
    for (int i = 0; i < 60 * 30; i += 6) {
        e->runFrames(6);
        for (Watch& w : animals) {
            w.farthest = std::max(w.farthest, glm::length(w.animal->position() - w.home));
            (w.animal->getComponent<Animator>()->currentState() == "Walk" ? w.walking : w.still)++;
        }
    }
    for (const Watch& w : animals) {
        SCOPED_TRACE(w.name);
        EXPECT_GT(w.farthest, 0.3f) << "it went somewhere";
        EXPECT_LT(w.farthest, 1.6f) << "not far from home";
        EXPECT_NEAR(w.animal->position().y, w.home.y, 1e-4f);
        EXPECT_GT(w.walking, 5);
        EXPECT_GT(w.still, w.walking / 2) << "it stands a good while between walks";
    }
    EXPECT_EQ(gametest::warnings(), std::vector<std::string>{});
}

// Bumped by the cat, an animal scurries off a little way, faster than it potters.
TEST_F(LivingThingsTest, ABumpedAnimalScurriesAwayFromTheCat) {
    ASSERT_TRUE(e->scenes().loadNow("FreeENVIORMENT1"));
    e->runFrames(2);
    const ObjectRef dog = wh::find("dog");
    ASSERT_TRUE(dog);
    standBefore(dog, 1.5f);
    const auto wander = dog->getComponent<game::AnimalWander>();
    ASSERT_TRUE(wander);
    const glm::vec3 before = dog->position();
    ASSERT_TRUE(walkUntil([&] { return glm::length(dog->position() - before) > 0.05f; }, 2.0)) << "it ran";
    const glm::vec3 fledFrom = cat()->position();
    const float near = glm::length(dog->position() - fledFrom);
    e->runFor(1.0);
    EXPECT_EQ(dog->getComponent<Animator>()->currentState(), "Walk");
    EXPECT_GT(glm::length(dog->position() - fledFrom), near + 0.6f) << "away from the cat, at a run";
    EXPECT_NEAR(dog->position().y, before.y, 1e-4f);
    EXPECT_EQ(gametest::warnings(), std::vector<std::string>{});
}

}  // namespace
