// Indicator markers on the screen: over the item while it is in view, held at the edge pointing towards
// it while it is not (also behind the camera), and gone the moment the indicator is switched off.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/render/frame.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"

namespace {

class IndicatorMarksTest : public ::testing::Test {
protected:
    void SetUp() override {
        wh::Log::setEcho(false);
        e = std::make_unique<wh::Engine>();
        wh::installServices(*e);
        // The camera at the origin looking along +Z; markers ahead, to the far right, behind.
        wh::loadSceneText(*e, R"({ "objects": [
  { "name": "Camera", "components": [ { "type": "Camera", "main": true } ] },
  { "name": "Ahead", "position": [0, 0, 10], "components": [ { "type": "Indicator" } ] },
  { "name": "FarRight", "position": [40, 0, 10], "components": [ { "type": "Indicator" } ] },
  { "name": "Behind", "position": [-2, 0, -10], "components": [ { "type": "Indicator" } ] }
] })");
        e->runFrames(1);
    }
    void TearDown() override {
        e.reset();
        wh::Log::setEcho(true);
    }
    std::vector<wh::IndicatorMark> marks() {
        std::vector<wh::IndicatorMark> out;
        e->system<wh::IndicatorSystem>()->marks(*e, out);
        return out;
    }
    std::unique_ptr<wh::Engine> e;
};

TEST_F(IndicatorMarksTest, OverTheItemInViewAtTheEdgeOtherwise) {
    const auto m = marks();
    ASSERT_EQ(m.size(), 3u);
    const glm::vec2 screen(wh::kDefaultScreenSize);
    // Ahead: on the screen, the arrow's tip where the camera shows it (nothing drawn there to stand
    // on), the disc above it.
    EXPECT_TRUE(m[0].onScreen);
    EXPECT_NEAR(m[0].tip.x, screen.x / 2, 1.0f);
    EXPECT_NEAR(m[0].tip.y, screen.y / 2, 1.0f);
    EXPECT_NEAR(m[0].at.x, screen.x / 2, 1.0f);
    EXPECT_GT(m[0].at.y, m[0].tip.y + 20.0f);
    // Far right: held at the right edge, pointing right.
    EXPECT_FALSE(m[1].onScreen);
    EXPECT_NEAR(m[1].at.x, screen.x - 44.0f, 1.0f);
    EXPECT_GT(m[1].towards.x, 0.9f);
    // Behind and a little to the left: at an edge, pointing left and down (turn round to see it).
    EXPECT_FALSE(m[2].onScreen);
    EXPECT_LT(m[2].towards.x, 0.0f);
    const bool onAnEdge = std::fabs(m[2].at.x - 44.0f) < 1.0f || std::fabs(m[2].at.y - 44.0f) < 1.0f ||
                          std::fabs(m[2].at.x - (screen.x - 44.0f)) < 1.0f ||
                          std::fabs(m[2].at.y - (screen.y - 44.0f)) < 1.0f;
    EXPECT_TRUE(onAnEdge) << m[2].at.x << ", " << m[2].at.y;
}

TEST_F(IndicatorMarksTest, ASwitchedOffIndicatorVanishesAtOnce) {
    EXPECT_TRUE(wh::switchOffIndicator(wh::find("FarRight")));
    EXPECT_EQ(marks().size(), 2u);
    wh::DrawFrame f;
    wh::collectFrame(*e, f);
    std::size_t yellow = 0;
    for (const wh::UiQuad& q : f.ui) yellow += q.color == glm::vec4(1.0f, 0.85f, 0.1f, 1.0f);
    EXPECT_EQ(yellow, 4u) << "a disc and an arrow for each of the two left";
    wh::find("Ahead")->setActive(false);
    EXPECT_EQ(marks().size(), 1u) << "a hidden item shows no marker";
}

}  // namespace
