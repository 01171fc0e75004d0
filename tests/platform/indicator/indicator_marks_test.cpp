// Indicator markers on the screen: over the item while it is in view, held at the edge pointing towards
// it while it is not (also behind the camera), gone the moment the indicator is switched off, and never
// one over another when items stand close together.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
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

// The markers as drawn: a yellow disc (a rounded quad) and an arrow (a pointed one) for each.
struct Drawn {
    std::vector<glm::vec2> discs, tips;
};
Drawn drawnMarkers(const wh::Engine& e) {
    wh::DrawFrame f;
    wh::collectFrame(e, f);
    Drawn d;
    for (const wh::UiQuad& q : f.ui) {
        if (q.color != glm::vec4(1.0f, 0.85f, 0.1f, 1.0f)) continue;
        if (q.radius > 0.0f)
            d.discs.push_back((glm::vec2(q.corners[0]) + glm::vec2(q.corners[2])) * 0.5f);
        else
            d.tips.push_back(glm::vec2(q.corners[2]));
    }
    return d;
}

TEST(IndicatorPins, ItemsCloseTogetherHaveTheirOwnPinsAndNoneCoversAnother) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> items;  // the camera stands at the origin looking along +Z
    };
    const Case cases[] = {
        {"two on one spot", {{0, 0, 10}, {0.02f, 0, 10}}},
        {"one behind another", {{0, 0, 8}, {0, 0, 12}}},
        {"a row closer than a disc", {{-0.4f, 0, 10}, {-0.2f, 0, 10}, {0, 0, 10}, {0.2f, 0, 10}, {0.4f, 0, 10}}},
        {"a heap", {{0, 0, 10}, {0.1f, 0.1f, 10}, {-0.1f, 0.2f, 10}, {0.05f, -0.1f, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        wh::Log::setEcho(false);
        wh::Engine e;
        wh::installServices(e);
        std::string scene = R"({ "objects": [ { "name": "Camera", "components": [ { "type": "Camera", "main": true } ] })";
        for (const glm::vec3& p : c.items)
            scene += R"(, { "name": "Item", "position": [)" + std::to_string(p.x) + ", " + std::to_string(p.y) + ", " +
                     std::to_string(p.z) + R"(], "components": [ { "type": "Indicator" } ] })";
        wh::loadSceneText(e, scene + " ] }");
        e.runFrames(1);
        const float size = wh::IndicatorSystem::markerSize(e);
        const Drawn d = drawnMarkers(e);
        ASSERT_EQ(d.discs.size(), c.items.size()) << "a pin for every item";
        ASSERT_EQ(d.tips.size(), c.items.size());
        for (std::size_t a = 0; a < d.discs.size(); ++a)
            for (std::size_t b = 0; b < d.discs.size(); ++b) {
                if (a == b) continue;
                EXPECT_GE(glm::length(d.discs[a] - d.discs[b]), size) << "two discs overlap";
                EXPECT_GE(glm::length(d.tips[a] - d.discs[b]), size * 0.5f) << "an arrow's tip under a disc";
                EXPECT_GE(glm::length((d.discs[a] + d.tips[a]) * 0.5f - d.discs[b]), size * 0.5f)
                    << "an arrow through a disc";
            }
        // Each item has an arrow whose tip is on it, from a disc near it.
        const wh::Camera& cam = *wh::mainCamera();
        for (const glm::vec3& p : c.items) {
            const glm::vec2 at(cam.worldToScreen(p));
            const auto tip = std::find_if(d.tips.begin(), d.tips.end(),
                                          [&](glm::vec2 t) { return glm::length(t - at) < 1.0f; });
            ASSERT_NE(tip, d.tips.end()) << "no arrow points at the item at " << at.x << "," << at.y;
            const glm::vec2 disc = d.discs[static_cast<std::size_t>(tip - d.tips.begin())];
            EXPECT_LT(glm::length(disc - at), size * 4.0f) << "its pin stands near it";
        }
        wh::Log::setEcho(true);
    }
}

}  // namespace
