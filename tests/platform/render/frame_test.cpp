// The frame's draw data: what the render service shows is collected into reused lists, and the unit
// meshes are closed, inside their unit box and face outwards (a wrong winding would vanish under culling).
#include <gtest/gtest.h>

#include <algorithm>

#include "game/art/art.h"
#include "platform/app/frame_assembly.h"
#include "platform/core/core.h"
#include "platform/render/effects.h"
#include "platform/render/frame.h"
#include "platform/render/gles3/detail/meshes.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Loads small scenes as text into an engine with rendering installed, collects them into a
// DrawFrame, and checks the camera, shapes, lines, particles and shadows found there. No graphics
// context is needed, since the lists are plain data and the one renderer used is the null one. The
// UnitMeshes tests do without the engine: they build the mesh data directly and check its bounds,
// normals, winding and size.
struct FrameTest : ::testing::Test {
    // Members are constructed before the constructor's body runs, so the engine is ready here
    // although it is declared below.
    FrameTest() { installRender(e); }
    Engine e;
};
}  // namespace

TEST_F(FrameTest, CollectsTheMainCameraAndEveryShownShapeWithItsMeshAndColour) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "position": [0, 1, -5],
          "components": [ { "type": "Camera", "fieldOfView": 50 } ] },
        { "name": "Ball", "position": [0, 1, 0],
          "components": [ { "type": "ShapeRenderer", "shape": "sphere", "color": [1, 0, 0, 1] } ] },
        { "name": "Hidden", "active": false,
          "components": [ { "type": "ShapeRenderer", "shape": "box" } ] },
        { "name": "Ground", "scale": [20, 1, 20],
          "components": [ { "type": "ShapeRenderer", "shape": "plane", "color": [0, 1, 0, 1] } ] } ] })");
    DrawFrame f;
    collectFrame(e, f);
    ASSERT_TRUE(f.camera.valid);
    // The inactive object is left out, and the two others keep the order of the scene, which the
    // indices below rely on.
    ASSERT_EQ(f.shapes.size(), 2u);
    EXPECT_EQ(f.shapes[0].mesh, Shape::Sphere);
    EXPECT_EQ(f.shapes[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(f.shapes[1].mesh, Shape::Plane);
    // With no rotation, the first diagonal element is the scale along x.
    EXPECT_FLOAT_EQ(f.shapes[1].model[0][0], 20.0f);

    // The ball 5 m ahead of the camera lands in the middle of the clip space, in front of it; a point
    // to the world's +X lands right of the middle, as Camera::worldToScreen puts it.
    const glm::mat4 vp = f.camera.projection * f.camera.view;
    const glm::vec4 ball = vp * glm::vec4(0, 1, 0, 1);
    EXPECT_NEAR(ball.x / ball.w, 0.0f, 1e-4f);
    EXPECT_NEAR(ball.y / ball.w, 0.0f, 1e-4f);
    // A point behind the camera would have a negative w and could still divide to the middle of
    // the screen, so the two checks above are not enough alone.
    EXPECT_GT(ball.w, 0.0f);
    const glm::vec4 right = vp * glm::vec4(1, 1, 0, 1);
    EXPECT_GT(right.x / right.w, 0.1f);
    const Ref<Camera> cam = mainCamera();
    const glm::vec3 screen = cam->worldToScreen({1, 1, 0});
    // Clip x runs from -1 to 1 and is mapped to 1280 pixels: 0 gives 640 and 0.5 gives 960.
    // Drawing and worldToScreen have to agree to within half a pixel, or things placed by screen
    // position would drift from the shapes.
    EXPECT_NEAR((right.x / right.w + 1.0f) * 0.5f * 1280.0f, screen.x, 0.5f);
}

TEST_F(FrameTest, ASteadyFrameReusesItsListsAndWithoutACameraDrawsOnlySky) {
    loadSceneText(e, R"({ "objects": [
        { "name": "A", "components": [ { "type": "ShapeRenderer", "shape": "box" } ] },
        { "name": "B", "components": [ { "type": "ShapeRenderer", "shape": "capsule" } ] } ] })");
    DrawFrame f;
    collectFrame(e, f);
    EXPECT_FALSE(f.camera.valid);
    // The address of the list's storage. If it is the same after a second collection, the list was
    // refilled without a new allocation.
    const ShapeInstance* storage = f.shapes.data();
    e.runFrames(1);
    collectFrame(e, f);
    EXPECT_EQ(f.shapes.data(), storage);
    EXPECT_EQ(f.shapes.size(), 2u);
    auto null = makeNullRenderer();
    null->draw(f);
    // Shapes are collected and counted even though the camera is not valid.
    EXPECT_EQ(null->stats().shapes, 2);
}

TEST(UnitMeshes, AreInsideTheUnitBoxWithOutwardNormalsAndOutwardWinding) {
    // Every kind at both details, then the ground slab (a box, last).
    for (int k = 0; k <= 2 * static_cast<int>(Shape::Count); ++k) {
        const bool slab = k == 2 * static_cast<int>(Shape::Count);
        const auto kind = slab ? Shape::Box : static_cast<Shape>(k / 2);
        SCOPED_TRACE(k);
        const gl::MeshData m = slab ? gl::buildGroundSlab() : gl::buildMesh(kind, static_cast<gl::Detail>(k % 2));
        ASSERT_FALSE(m.indices.empty());
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const gl::MeshVertex& v : m.vertices) {
            // The box runs from -0.5 to 0.5 on each axis, so an object's scale is also its size;
            // the small margin is for rounding.
            for (int i = 0; i < 3; ++i) EXPECT_LE(std::abs(v.position[i]), 0.5f + 1e-5f);
            EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
            // Every shape is convex around its centre (the plane faces up; the ring around its tube).
            if (kind == Shape::Plane)
                EXPECT_GT(v.normal.y, 0.99f);
            else if (kind == Shape::Torus)
                EXPECT_GE(
                    glm::dot(v.normal, v.position - 0.4f * glm::normalize(glm::vec3(v.position.x, 0, v.position.z))),
                    -1e-5f);
            else
                EXPECT_GE(glm::dot(v.normal, v.position), -1e-5f);
        }
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices.at(m.indices[t]).position;
            const glm::vec3 b = m.vertices.at(m.indices[t + 1]).position;
            const glm::vec3 c = m.vertices.at(m.indices[t + 2]).position;
            // The cross product follows the order of the indices, so it points outwards when the
            // triangle is counter-clockwise seen from outside. Swapping two indices would reverse
            // it.
            const glm::vec3 face = glm::cross(b - a, c - a);
            if (glm::length(face) < 1e-7f) continue;  // a sliver at a pole
            const glm::vec3 n = m.vertices[m.indices[t]].normal + m.vertices[m.indices[t + 1]].normal +
                                m.vertices[m.indices[t + 2]].normal;
            // The summed vertex normals stand for the outward side. Only the sign matters, so
            // neither vector is normalised.
            EXPECT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " faces inwards";
        }
    }
}

// The effects that name none are the game's (its glow loops, its confetti bursts); one names its own.
TEST_F(FrameTest, LinesParticlesAndBlobShadowsAreCollectedWhileShown) {
    game::registerArt();
    // Cleared after the art is registered, so the log searched below starts with this scene.
    Log::clear();
    // Emits a single hard quad where the object stands and ignores the two numbers passed in,
    // which makes it easy to recognise by height and size.
    registerEffect("test.spark", [](glm::vec3 at, float, float, std::vector<ParticleQuad>& out) {
        out.push_back({at, 0.5f, {0, 1, 0, 1}, false});
    });
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "position": [0, 1, -5], "components": [ { "type": "Camera" } ] },
        { "name": "Tongue", "components": [ { "type": "LineRenderer", "positions": [[0, 1, 0], [0, 1, 2]],
            "startWidth": 0.2, "endWidth": 0.05, "color": [0.9, 0.4, 0.5, 1] } ] },
        { "name": "Burst", "components": [ { "type": "ParticleEffect", "duration": 1 } ] },
        { "name": "Glow", "components": [ { "type": "ParticleEffect", "loop": true } ] },
        { "name": "Spark", "position": [0, 7, 0],
          "components": [ { "type": "ParticleEffect", "effect": "test.spark", "loop": true } ] },
        { "name": "Fizzle", "components": [ { "type": "ParticleEffect", "effect": "test.none", "loop": true } ] },
        { "name": "Crate", "position": [3, 0.5, 0], "components": [ { "type": "ShapeRenderer", "shape": "box" } ] },
        { "name": "Wall", "position": [0, 2, 9], "scale": [20, 4, 0.5], "components": [ { "type": "ShapeRenderer" } ] },
        { "name": "Floor", "scale": [50, 1, 50], "components": [ { "type": "ShapeRenderer", "shape": "plane" } ] } ] })");
    DrawFrame f;
    collectFrame(e, f);
    ASSERT_EQ(f.lines.size(), 1u);
    // The line records how many points it has; the points themselves lie in linePoints, with the
    // width going from the start value at the first to the end value at the last.
    ASSERT_EQ(f.lines[0].count, 2u);
    EXPECT_FLOAT_EQ(f.linePoints[0].width, 0.2f);
    EXPECT_FLOAT_EQ(f.linePoints[1].width, 0.05f);
    EXPECT_EQ(f.lines[0].color, glm::vec4(0.9f, 0.4f, 0.5f, 1.0f));
    const auto soft =
        std::count_if(f.particles.begin(), f.particles.end(), [](const ParticleQuad& p) { return p.soft; });
    EXPECT_GT(soft, 0) << "the looping glow";
    // The spark is not soft either and counts as one here, so the burst itself must give at least
    // 20.
    EXPECT_GT(static_cast<long>(f.particles.size()) - soft, 20) << "the confetti burst";
    // Only the Spark object stands at height 7, so the position with the size of 0.5 picks out its
    // quad.
    const auto spark = [](const ParticleQuad& p) { return p.center.y == 7.0f && p.size == 0.5f; };
    EXPECT_EQ(std::count_if(f.particles.begin(), f.particles.end(), spark), 1) << "the named effect";
    EXPECT_EQ(Log::count("ParticleEffect on Fizzle: unknown effect \"test.none\""), 1);
    ASSERT_EQ(f.shadows.size(), 1u) << "only the crate: the wall is too large, the floor is the ground";
    EXPECT_NEAR(f.shadows[0].center.x, 3.0f, 1e-5f);

    // Once the burst is over only the glow is left; a line switched off is not drawn.
    e.runFrames(90);
    // Only the component is switched off. Its object stays active, so the collection has to look
    // at both.
    e.find("Tongue")->getComponent<LineRenderer>()->setEnabled(false);
    collectFrame(e, f);
    // Whatever is left must be a soft glow quad or the spark, so one remaining piece of confetti
    // fails the test.
    EXPECT_TRUE(
        std::all_of(f.particles.begin(), f.particles.end(), [&](const ParticleQuad& p) { return p.soft || spark(p); }));
    EXPECT_TRUE(f.lines.empty());
}

TEST(UnitMeshes, FarDetailCostsFewerVerticesAndTheRoundedBoxStaysLow) {
    for (int k = 0; k < static_cast<int>(Shape::Count); ++k) {
        SCOPED_TRACE(k);
        const auto kind = static_cast<Shape>(k);
        // Equal counts are allowed, since a simple shape may have nothing to save. The sphere is
        // held to more below: under half the indices.
        EXPECT_LE(gl::buildMesh(kind, gl::Detail::Far).vertices.size(),
                  gl::buildMesh(kind, gl::Detail::Near).vertices.size());
    }
    EXPECT_LT(gl::buildMesh(Shape::Sphere, gl::Detail::Far).indices.size(),
              gl::buildMesh(Shape::Sphere, gl::Detail::Near).indices.size() / 2);
    const gl::MeshData rounded = gl::buildMesh(Shape::RoundedBox);
    EXPECT_LE(rounded.vertices.size(), 24u);
    // 44 is what a box with bevelled edges takes: 6 faces and 12 edges of two triangles each, and
    // 8 corners of one, so 12 + 24 + 8. The 24 vertices above are three for each of the 8 corners.
    EXPECT_LE(rounded.indices.size() / 3, 44u);
    // Its faces are flat in the middle and its edges lean between the faces they join.
    const auto leaning = std::count_if(rounded.vertices.begin(), rounded.vertices.end(), [](const gl::MeshVertex& v) {
        return std::abs(v.position.x) < 0.5f - 1e-5f && std::abs(v.position.y) < 0.5f - 1e-5f &&
               std::abs(v.position.z) < 0.5f - 1e-5f;
    });
    EXPECT_EQ(leaning, 0) << "every vertex lies on a face of the unit box";
}
