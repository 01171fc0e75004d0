// Item models as they are drawn: a coin turns and bobs on its own, each coin out of step with the next.
#include <gtest/gtest.h>

#include <cmath>

#include "game/art/art.h"
#include "platform/app/frame_assembly.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

namespace wh {
namespace {

// Where the coin's face looks (the axis of its first disc) and the disc's height.
struct CoinLook {
    glm::vec3 face;
    float height;
};

CoinLook look(const DrawFrame& f, std::size_t first) {
    const glm::mat4& m = f.shapes.at(first).model;
    return {glm::normalize(glm::vec3(m * glm::vec4(0, 1, 0, 0))), m[3].y};
}

TEST(CoinModel, TurnsAboutItsUprightAxisAndBobsOverTimeOutOfStepWithTheNext) {
    game::registerArt();
    Engine e;
    installRender(e);
    loadSceneText(e, R"({ "objects": [
        { "name": "Cam", "tag": "MainCamera", "position": [0, 1, -3], "components": [ { "type": "Camera" } ] },
        { "name": "CoinA", "position": [0, 0.45, 0], "components": [ { "type": "ShapeRenderer", "model": "coin" } ] },
        { "name": "CoinB", "position": [1, 0.45, 0], "components": [ { "type": "ShapeRenderer", "model": "coin" } ] } ] })");
    const std::size_t parts = findModel("coin")->parts.size();
    DrawFrame f;
    e.runFrames(1);
    collectFrame(e, f);
    ASSERT_EQ(f.shapes.size(), 2 * parts);
    const CoinLook a0 = look(f, 0), b0 = look(f, parts);
    e.runFor(0.4);
    collectFrame(e, f);
    const CoinLook a1 = look(f, 0);
    // A quarter second or so later the face looks another way, still level (it turns about the vertical)...
    EXPECT_LT(std::abs(glm::dot(a0.face, a1.face)), 0.9f);  // a disc looks the same half a turn on
    EXPECT_NEAR(a1.face.y, 0.0f, 1e-4f);
    // ...and the coin stands at another height, never far from where it was put.
    EXPECT_GT(std::abs(a1.height - a0.height), 0.01f);
    EXPECT_NEAR(a1.height, 0.45f, 0.1f);
    // Two coins side by side do not turn as one.
    EXPECT_LT(std::abs(glm::dot(a0.face, b0.face)), 0.99f);
}

}  // namespace
}  // namespace wh
