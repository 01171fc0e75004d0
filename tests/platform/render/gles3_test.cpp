// The OpenGL ES 3 renderer's savings, seen in what it reports drawing: shapes out of view cost nothing,
// far ones take coarse meshes, ones smaller than a pixel are left out, and UI quads of one kind share a
// draw call unless something of another kind lies between them.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/frame.h"
#include "platform/render/gles3/ui_pass.h"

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
    static ShapeInstance sphere(glm::vec3 at, float size) {
        return {glm::scale(glm::translate(glm::mat4(1.0f), at), glm::vec3(size)), glm::vec4(1, 0, 0, 1),
                MeshKind::Sphere};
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
    EXPECT_EQ(batches[1].kind, 2);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 1, 0, 1}));
    // A shape over a label must stay over it: it cannot join the shape under the label.
    gl::batchUi({quad(0, 0, 0), quad(2, 2, 2), quad(4, 4, 0)}, batches, of);
    ASSERT_EQ(batches.size(), 3u);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 1, 2}));
    // Within a batch the quads keep their order.
    gl::batchUi({quad(0, 0, 1), quad(50, 0, 2), quad(5, 5, 1)}, batches, of);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].count, 2u);
    EXPECT_EQ(of, (std::vector<std::uint32_t>{0, 1, 0}));
}
