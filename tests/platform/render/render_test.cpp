// The render service's state: world-to-screen projection, the main camera, particle effects on game
// time and the lifetime of their copies, line points and shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// A script holding a template, as the level's confetti launcher does.
struct Launcher : Behaviour {
    ObjectRef confetti;
    static void describe(Describe<Launcher>& d) { d.field("confetti", &Launcher::confetti); }
};

struct RenderTest : ::testing::Test {
    RenderTest() {
        Log::clear();
        installRender(e);
        registerClass<Launcher>("RenderTestLauncher");
    }
    ObjectRef obj(std::string_view name) const { return e.find(name); }
    template <class T>
    Ref<T> get(std::string_view name) const {
        return obj(name)->getComponent<T>();
    }
    Engine e;
};

void expectNear(glm::vec3 got, glm::vec3 want, float tol = 0.05f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.z, want.z, tol);
}
}  // namespace

TEST_F(RenderTest, WorldToScreenPutsPointsAheadAtTheirPixelsAndPointsBehindAtNegativeDepth) {
    // A camera at (1, 2, 3) turned to look along world +X: its right is world -Z. 60 degrees of
    // vertical view on 1280x720, so at 10 m ahead the picture spans tan(30°)·10 = 5.7735 m up and
    // 10.264 m to the right of the centre.
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "position": [1, 2, 3], "rotation": [0, 90, 0],
          "components": [ { "type": "Camera", "fieldOfView": 60, "near": 0.1, "far": 500 } ] } ] })");
    const Ref<Camera> cam = get<Camera>("Cam");
    EXPECT_FLOAT_EQ(cam->farClip(), 500.0f);
    struct Case {
        const char* what;
        glm::vec3 world;
        glm::vec3 screen;
    };
    const Case cases[] = {
        {"straight ahead", {11, 2, 3}, {640, 360, 10}},
        {"right edge", {11, 2, 3 - 10.264f}, {1280, 360, 10}},
        {"top edge", {11, 7.7735f, 3}, {640, 720, 10}},
        {"halfway to the left edge", {11, 2, 3 + 5.132f}, {320, 360, 10}},
        {"below, nearer", {6, 2 - 2.8868f, 3}, {640, 0, 5}},
        {"straight behind", {-4, 2, 3}, {640, 360, -5}},
        // Behind the camera the picture is mirrored: a point to the right lands left of the centre.
        {"behind, to the right", {-4, 2, 2}, {640 - 124.71f, 360, -5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectNear(cam->worldToScreen(c.world), c.screen);
    }
    // Exactly beside the camera (depth 0) the answer stays finite.
    const glm::vec3 beside = cam->worldToScreen({1, 2, 2});
    EXPECT_TRUE(std::isfinite(beside.x) && std::isfinite(beside.y));
    EXPECT_NEAR(beside.z, 0.0f, 1e-4f);

    // The screen size is the render service's: a portrait screen moves the centre.
    ASSERT_TRUE(e.system<RenderSystem>()->setScreenSize({720, 1280}));
    expectNear(cam->worldToScreen({11, 2, 3}), {360, 640, 10});
    EXPECT_FALSE(e.system<RenderSystem>()->setScreenSize({0, 100}));
    EXPECT_EQ(screenSize(), glm::ivec2(720, 1280));
}

TEST_F(RenderTest, MainCameraIsTheFirstLiveOneFlaggedMainOrTaggedMainCamera) {
    EXPECT_FALSE(mainCamera());
    loadSceneText(e, R"({ "objects": [
        { "name": "Plain", "components": [ { "type": "Camera" } ] },
        { "name": "Tagged", "tag": "MainCamera", "components": [ { "type": "Camera" } ] },
        { "name": "Flagged", "components": [ { "type": "Camera", "main": true } ] } ] })");
    const Ref<Camera> tagged = get<Camera>("Tagged"), flagged = get<Camera>("Flagged");
    EXPECT_EQ(mainCamera(), tagged);

    tagged->obj().setActive(false);
    EXPECT_EQ(mainCamera(), flagged);
    flagged->setEnabled(false);
    EXPECT_FALSE(mainCamera());  // the plain camera never counts
    tagged->obj().setActive(true);
    EXPECT_EQ(mainCamera(), tagged);

    e.destroy(tagged->object());
    e.runFrames(1);
    EXPECT_FALSE(mainCamera());
    flagged->setEnabled(true);
    EXPECT_EQ(mainCamera(), flagged);
}

TEST_F(RenderTest, CameraRefusesBadFieldOfViewAndClipPlanes) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "components": [ { "type": "Camera", "fieldOfView": 0, "near": 5, "far": 1 } ] } ] })");
    const Ref<Camera> cam = get<Camera>("Cam");
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.0f);  // the scene's values were refused at creation
    EXPECT_FLOAT_EQ(cam->nearClip(), 0.3f);
    for (float fov : {kNaN, -10.0f, 180.0f, std::numeric_limits<float>::infinity()}) cam->setFieldOfView(fov);
    EXPECT_FLOAT_EQ(cam->fieldOfView(), 60.0f);
    EXPECT_EQ(Log::count("field of view refused"), 5);
    cam->setClipPlanes(0.0f, 10.0f);
    cam->setClipPlanes(0.1f, kNaN);
    EXPECT_FLOAT_EQ(cam->nearClip(), 0.3f);
    EXPECT_FLOAT_EQ(cam->farClip(), 1000.0f);
    EXPECT_EQ(Log::count("clip planes refused"), 3);
}

TEST_F(RenderTest, ParticleEffectPlaysForItsDurationOfGameTime) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Sparks", "components": [ { "type": "ParticleEffect", "duration": 1, "playOnAwake": false } ] } ] })");
    const ObjectRef o = obj("Sparks");
    const Ref<ParticleEffect> fx = get<ParticleEffect>("Sparks");
    EXPECT_FALSE(fx->isPlaying());

    fx->play();
    EXPECT_TRUE(fx->isPlaying());
    e.runFor(0.5);
    EXPECT_TRUE(fx->isPlaying());
    e.setTimeScale(0.0f);  // paused: no game time passes
    e.runFor(2.0);
    EXPECT_TRUE(fx->isPlaying());
    e.setTimeScale(1.0f);
    e.runFor(0.55);
    EXPECT_FALSE(fx->isPlaying());

    fx->loop = true;
    fx->play();
    e.runFor(3.0);
    EXPECT_TRUE(fx->isPlaying());
    fx->stop();
    EXPECT_FALSE(fx->isPlaying());

    // Leaving the world stops it; an effect out of the world does not start.
    fx->play();
    o->setActive(false);
    EXPECT_FALSE(fx->isPlaying());
    fx->play();
    EXPECT_FALSE(fx->isPlaying());
    fx->playOnAwake = true;
    o->setActive(true);
    EXPECT_TRUE(fx->isPlaying());

    fx->setDuration(kNaN);
    fx->setDuration(-1.0f);
    EXPECT_FLOAT_EQ(fx->duration(), 1.0f);
    EXPECT_EQ(Log::count("duration refused"), 2);
}

TEST_F(RenderTest, CopyOfAnEffectRemovesItselfAfterItsLifetimeOfGameTime) {
    // The confetti template comes from a prefab, as a script field; copies of it are what the game makes.
    loadSceneText(e, R"({ "objects": [
        { "name": "Launcher", "components": [ { "type": "RenderTestLauncher", "confetti": { "prefab": "confetti" } } ] } ] })",
                  "Fixture", SceneSource::memory({}, {{"confetti", R"({ "name": "Confetti",
                      "components": [ { "type": "ParticleEffect", "duration": 0.5, "destroyAfter": 1 } ] })"}}));
    const ObjectRef confetti = get<Launcher>("Launcher")->confetti;
    ASSERT_TRUE(confetti);

    const ObjectRef copy = e.instantiate(confetti, {0, 1, 0}, glm::quat(1, 0, 0, 0));
    const Ref<ParticleEffect> fx = copy->getComponent<ParticleEffect>();
    EXPECT_TRUE(fx->isCopy());
    EXPECT_TRUE(fx->isPlaying());  // plays on awake
    e.runFor(0.5);
    EXPECT_TRUE(copy);
    e.setTimeScale(0.0f);
    e.runFor(2.0);
    EXPECT_TRUE(copy);  // the lifetime is game time
    e.setTimeScale(1.0f);
    e.runFor(0.6);
    EXPECT_FALSE(copy);
    EXPECT_TRUE(confetti);  // the template stays

    // A copy made inactive starts counting when it is first switched on.
    confetti->setActive(false);
    const ObjectRef later = e.instantiate(confetti);
    confetti->setActive(true);
    e.runFor(2.0);
    ASSERT_TRUE(later);
    later->setActive(true);
    e.runFor(0.9);
    EXPECT_TRUE(later);
    e.runFor(0.2);
    EXPECT_FALSE(later);

    // destroyAfter 0: a copy stays.
    confetti->getComponent<ParticleEffect>()->setDestroyAfter(0.0f);
    const ObjectRef stays = e.instantiate(confetti);
    e.runFor(3.0);
    EXPECT_TRUE(stays);
}

TEST_F(RenderTest, LineRendererKeepsItsPointsAndRefusesBadOnes) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Tongue", "position": [1, 0, 0],
          "components": [ { "type": "LineRenderer", "positions": [[0, 1, 2], [9, 9, 9], [9, 9, 9]],
                            "startWidth": 0.1, "endWidth": 0.1 } ] } ] })");
    const Ref<LineRenderer> line = get<LineRenderer>("Tongue");
    EXPECT_EQ(line->positionCount(), 3);
    line->setPositionCount(2);
    line->setPosition(1, {3, 4, 5});
    EXPECT_EQ(line->getPosition(1), glm::vec3(3, 4, 5));

    line->setPosition(2, {9, 9, 9});     // past the end
    line->setPosition(-1, {9, 9, 9});    // before the start
    line->setPosition(0, {kNaN, 0, 0});  // not finite
    line->setPositionCount(-1);          // negative count
    line->setPositions({{1, 1, 1}, {kNaN, 0, 0}});
    EXPECT_EQ(line->positions(), (std::vector<glm::vec3>{{0, 1, 2}, {3, 4, 5}}));
    EXPECT_EQ(line->getPosition(7), glm::vec3(0.0f));
    EXPECT_EQ(Log::count("LineRenderer on 'Tongue'"), 6);

    line->setPositionCount(3);
    EXPECT_EQ(line->getPosition(2), glm::vec3(0.0f));
    line->setPositionCount(1);
    EXPECT_EQ(line->positions(), (std::vector<glm::vec3>{{0, 1, 2}}));

    // Points in world space are where they say; local ones follow the object.
    EXPECT_EQ(line->worldPosition(0), glm::vec3(0, 1, 2));
    line->useWorldSpace = false;
    EXPECT_EQ(line->worldPosition(0), glm::vec3(1, 1, 2));

    line->setStartWidth(0.25f);
    line->setEndWidth(-1.0f);
    line->setEndWidth(kNaN);
    EXPECT_FLOAT_EQ(line->startWidth(), 0.25f);
    EXPECT_FLOAT_EQ(line->endWidth(), 0.1f);
}

TEST_F(RenderTest, ShapesComeFromTheSceneAndAreListedWhileInTheWorld) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Ball", "components": [ { "type": "ShapeRenderer", "shape": "sphere", "color": [1, 0, 0, 1] } ] },
        { "name": "Cone", "components": [ { "type": "ShapeRenderer", "shape": "cone" } ] },
        { "name": "Star", "components": [ { "type": "ShapeRenderer", "shape": "star", "model": "starfish" } ] } ] })");
    const Ref<ShapeRenderer> ball = get<ShapeRenderer>("Ball");
    EXPECT_EQ(ball->shape(), Shape::Sphere);
    EXPECT_EQ(ball->color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(get<ShapeRenderer>("Cone")->shape(), Shape::Cone);
    EXPECT_EQ(get<ShapeRenderer>("Star")->shape(), Shape::Box);
    EXPECT_EQ(Log::count("ShapeRenderer on Star: unknown shape \"star\""), 1);
    EXPECT_EQ(get<ShapeRenderer>("Star")->model(), "");
    EXPECT_EQ(Log::count("ShapeRenderer on Star: unknown model \"starfish\""), 1);
    ball->setShape(Shape::Capsule);
    EXPECT_EQ(ball->shape(), Shape::Capsule);
    obj("Star")->setActive(false);

    RenderSystem& r = *e.system<RenderSystem>();
    ASSERT_EQ(r.shapes().size(), 2u);
    ball->setEnabled(false);
    EXPECT_EQ(r.shapes().size(), 1u);
    obj("Cone")->setActive(false);
    EXPECT_TRUE(r.shapes().empty());
    ball->setEnabled(true);
    EXPECT_EQ(r.shapes().front(), ball);
    e.destroy(ball->object());
    e.runFrames(1);
    EXPECT_TRUE(r.shapes().empty());
}
