// The OpenGL ES 3 renderer's savings, seen in what it reports drawing: shapes out of view cost nothing,
// far ones take coarse meshes, ones smaller than a pixel are left out, and UI quads of one kind share a
// draw call unless something of another kind lies between them. And what a person sees of the sky and
// the ground in its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/frame.h"
#include "platform/render/gles3/detail/shape_pass.h"
#include "platform/render/gles3/detail/ui_pass.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"

using namespace wh;

namespace {
struct Gles3 : ::testing::Test {
    static void SetUpTestSuite() {
        target = openOffscreen({320, 180}, error);
        if (target) renderer = makeGles3Renderer(error);
    }
    static void TearDownTestSuite() {
        renderer.reset();
        target.reset();
    }
    // A camera at the origin looking along +Z, as collectScene makes it.
    static DrawFrame frameWith(std::initializer_list<ShapeInstance> shapes) {
        DrawFrame f;
        f.screen = {320, 180};
        f.camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f));
        f.camera.projection = glm::perspective(glm::radians(60.0f), 320.0f / 180.0f, 0.3f, 1000.0f);
        f.camera.valid = true;
        f.shapes = shapes;
        return f;
    }
    static long long shapeTriangles(const DrawFrame& f) {
        DrawFrame none = f;
        none.shapes.clear();
        renderer->draw(none);
        const long long sky = renderer->stats().triangles;
        renderer->draw(f);
        return renderer->stats().triangles - sky;
    }
    // A camera at `eye` looking at `target` (+Y up), as collectScene makes it from an object.
    static DrawFrame lookingAt(glm::vec3 eye, glm::vec3 target) {
        DrawFrame f = frameWith({});
        const glm::mat4 world = glm::inverse(glm::lookAt(eye, target, {0, 1, 0}));
        // lookAt looks along -Z; the engine's cameras along +Z: turn the object round Y first.
        const glm::mat4 object = world * glm::rotate(glm::mat4(1.0f), glm::radians(180.0f), {0, 1, 0});
        f.camera.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(object);
        f.camera.position = eye;
        return f;
    }
    // The picture's colour at a point, x and y in 0..1 from the top left.
    static glm::vec3 at(const std::vector<std::uint8_t>& rgba, float x, float y) {
        const glm::ivec2 size = target->size();
        const int px = std::clamp(static_cast<int>(x * static_cast<float>(size.x)), 0, size.x - 1);
        const int py = std::clamp(static_cast<int>(y * static_cast<float>(size.y)), 0, size.y - 1);
        const std::size_t i = (static_cast<std::size_t>(py) * static_cast<std::size_t>(size.x) + px) * 4;
        return glm::vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
    static ShapeInstance sphere(glm::vec3 at, float size) {
        return {glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size)), glm::vec4(1, 0, 0, 1), Shape::Sphere};
    }
    static inline std::unique_ptr<OffscreenTarget> target;
    static inline std::unique_ptr<Renderer> renderer;
    static inline std::string error;
};
}  // namespace

TEST_F(Gles3, ShapesOutOfViewCostNothingFarOnesLessAndSpecksNone) {
    ASSERT_TRUE(renderer) << error;
    const long long near = shapeTriangles(frameWith({sphere({0, 0, 3}, 2.0f)}));
    EXPECT_GT(near, 100);
    EXPECT_EQ(shapeTriangles(frameWith({sphere({0, 0, 3}, 2.0f), sphere({0, 0, -5}, 1.0f), sphere({40, 0, 5}, 1.0f),
                                        sphere({0, 0, 2000}, 1.0f)})),
              near)
        << "behind the camera, far to the side and beyond the far plane";
    EXPECT_GT(shapeTriangles(frameWith({sphere({3.3f, 0, 3}, 2.0f)})), 0) << "partly in view is drawn";
    const long long far = shapeTriangles(frameWith({sphere({0, 0, 60}, 1.0f)}));
    EXPECT_GT(far, 0);
    EXPECT_LT(far, near / 2);
    EXPECT_EQ(shapeTriangles(frameWith({sphere({0, 0, 60}, 0.005f)})), 0) << "a speck smaller than a pixel";
}

TEST(UiBatches, QuadsOfOneKindShareABatchUnlessAnotherKindLiesBetween) {
    auto quad = [](float x, float y, int kind) {
        UiQuad q;
        q.corners[0] = {x, y, 0};
        q.corners[1] = {x + 10, y, 0};
        q.corners[2] = {x + 10, y + 10, 0};
        q.corners[3] = {x, y + 10, 0};
        q.text = kind == 2;
        q.picture = kind == 1 ? 0 : -1;
        return q;
    };
    std::vector<gl::UiBatch> batches;
    std::vector<std::uint32_t> of;
    // Two buttons apart, each a shape with a label: two draw calls, labels after both shapes.
    gl::batchUi({quad(0, 0, 0), quad(2, 2, 2), quad(100, 0, 0), quad(102, 2, 2)}, batches, of);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].kind, 0);
    EXPECT_EQ(batches[1].kind, 1);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 1, 0, 1}));
    // A shape over a label must stay over it: it cannot join the shape under the label.
    gl::batchUi({quad(0, 0, 0), quad(2, 2, 2), quad(4, 4, 0)}, batches, of);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 1, 2}));
    // Shapes and icons come from one atlas: an icon on a shape is drawn with it, in order.
    gl::batchUi({quad(0, 0, 0), quad(2, 2, 1), quad(50, 0, 2), quad(5, 5, 0)}, batches, of);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, 3u);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 0, 1, 0}));
}

TEST_F(Gles3, TheSkyIsBlueAboveTheHorizonAndTheSunShowsWhereItIs) {
    ASSERT_TRUE(renderer) << error;
    DrawFrame f = lookingAt({0, 1, 0}, glm::vec3(0, 1, 0) + glm::normalize(DrawLight{}.sunDisc));
    renderer->draw(f);
    std::vector<std::uint8_t> rgba;
    target->readPixels(rgba);
    const glm::vec3 sun = at(rgba, 0.5f, 0.5f), high = at(rgba, 0.5f, 0.02f), away = at(rgba, 0.02f, 0.02f);
    EXPECT_GT(sun.r, 0.9f);
    EXPECT_GT(sun.g, 0.85f) << "the sun's disc is pale yellow in the middle of the view";
    EXPECT_GT(high.b, high.r + 0.1f) << "the sky is blue above it";
    EXPECT_GT(sun.r + sun.g + sun.b, away.r + away.g + away.b + 0.3f);
    // Looking away from the sun, the top of the view is deeper blue than the horizon.
    f = lookingAt({0, 1, 0}, {0, 1, -1});
    renderer->draw(f);
    target->readPixels(rgba);
    const glm::vec3 top = at(rgba, 0.5f, 0.0f), horizon = at(rgba, 0.5f, 0.5f);
    EXPECT_GT(top.b - top.r, horizon.b - horizon.r + 0.1f);
}

TEST_F(Gles3, BroadGroundVariesGentlyWhereARoofStaysEven) {
    ASSERT_TRUE(renderer) << error;
    const glm::vec4 green(0.45f, 0.7f, 0.35f, 1.0f);
    auto spread = [&](const ShapeInstance& shape) {
        DrawFrame f = lookingAt({0, 30, -0.01f}, {0, 0, 0});
        f.shapes = {shape};
        renderer->draw(f);
        std::vector<std::uint8_t> rgba;
        target->readPixels(rgba);
        float lo = 3.0f, hi = 0.0f;
        for (float y = 0.3f; y <= 0.7f; y += 0.05f)
            for (float x = 0.3f; x <= 0.7f; x += 0.05f) {
                const glm::vec3 c = at(rgba, x, y);
                lo = std::min(lo, c.r + c.g + c.b);
                hi = std::max(hi, c.r + c.g + c.b);
            }
        return hi - lo;
    };
    const glm::mat4 ground = glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.5f, 0}), {60, 1, 60});
    const float broad = spread({ground, green, Shape::Box});
    EXPECT_GT(broad, 0.03f) << "patches a person can see";
    EXPECT_LT(broad, 0.35f) << "but gentle";
    const glm::mat4 roof = glm::scale(glm::translate(glm::mat4(1.0f), {0, 1.5f, 0}), {60, 1, 60});
    EXPECT_LT(spread({roof, green, Shape::Box}), 0.02f) << "a flat roof above the ground is not ground";
}

// Scenery that stays put is drawn from one baked mesh: it must look as the same shapes placed afresh
// each frame, and a shape that moves must show where it went, not where it was baked.
TEST_F(Gles3, StillShapesDrawnFromTheBakeLookAsInstancesAndFollowAMove) {
    ASSERT_TRUE(renderer) << error;
    DrawFrame f = frameWith({});
    const glm::vec4 red(0.85f, 0.2f, 0.15f, 1.0f), blue(0.1f, 0.25f, 0.9f, 1.0f);
    const auto box = [](glm::vec3 at, float size) {
        return glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size));
    };
    // A wall of small red boxes in the middle (more than the fewest worth baking), spheres among them,
    // and one blue box at the left.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 12; ++x)
            f.shapes.push_back(
                {box({-2.75f + 0.5f * static_cast<float>(x), -1.75f + 0.5f * static_cast<float>(y), 10}, 0.45f), red,
                 (x + y) % 5 == 0 ? Shape::Sphere : Shape::Box});
    ASSERT_GE(f.shapes.size(), gl::ShapePass::kBakeFewest);
    f.shapes.push_back({box({-6, 0, 10}, 1.0f), blue, Shape::Box});
    std::vector<std::uint8_t> baked, again, instanced;
    renderer->draw(f);  // seen for the first time: baked
    target->readPixels(baked);
    renderer->draw(f);
    target->readPixels(again);
    EXPECT_EQ(baked, again) << "the bake drawn again";
    const glm::vec3 middle = at(baked, 0.5f, 0.5f), sky = at(baked, 0.5f, 0.05f);
    EXPECT_GT(middle.r, middle.b + 0.2f) << "the red wall is in the middle";
    EXPECT_GT(sky.b, sky.r) << "sky above it";
    // Every shape moved a hair: none is still, all are placed for this frame only.
    DrawFrame moving = f;
    for (ShapeInstance& s : moving.shapes) s.model[3].x += 1e-4f;
    renderer->draw(moving);
    target->readPixels(instanced);
    int differ = 0;
    for (std::size_t i = 0; i < baked.size(); i += 4)
        if (std::abs(baked[i] - instanced[i]) + std::abs(baked[i + 1] - instanced[i + 1]) +
                std::abs(baked[i + 2] - instanced[i + 2]) >
            24)
            ++differ;
    EXPECT_LT(differ, static_cast<int>(baked.size() / 4 / 200)) << "the bake looks as the shapes placed afresh";

    // The blue box moves to the right once the rest is baked again: it is seen there and gone from the left.
    for (int i = 0; i <= gl::ShapePass::kStillFrames; ++i) renderer->draw(f);
    f.shapes.back().model = box({6, 0, 10}, 1.0f);
    const auto blueAt = [&](const std::vector<std::uint8_t>& rgba, float x) {
        const glm::vec3 c = at(rgba, x, 0.5f);
        return c.b > c.r + 0.3f;
    };
    // Where the box stands on the screen: 6 m aside at 10 m, through a 60 degree view of 16:9.
    const float side = 0.5f * 6.0f / (10.0f * std::tan(glm::radians(30.0f)) * 320.0f / 180.0f);
    for (int frame = 0; frame <= gl::ShapePass::kStillFrames + 1; ++frame) {
        renderer->draw(f);
        if (frame != 0 && frame != gl::ShapePass::kStillFrames + 1) continue;  // moved, and still again
        std::vector<std::uint8_t> rgba;
        target->readPixels(rgba);
        EXPECT_TRUE(blueAt(rgba, 0.5f + side)) << "the box where it went, frame " << frame;
        EXPECT_FALSE(blueAt(rgba, 0.5f - side)) << "and not where it was, frame " << frame;
    }
    EXPECT_TRUE(blueAt(baked, 0.5f - side)) << "where it was at first";
}
