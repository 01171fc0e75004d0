// The turn screen: shown only upright and only where enabled, and drawn alone (no world, no HUD) with
// its line of text and every quad inside the screen, on phones of each pixel ratio.
#include <gtest/gtest.h>

#include <string>

#include "platform/app/turn_screen.h"
#include "platform/render/frame.h"

namespace {

struct TurnScreenTest : ::testing::Test {
    void TearDown() override { wh::setTurnScreenEnabled(enabledBefore); }
    bool enabledBefore = wh::turnScreenEnabled();
};

TEST_F(TurnScreenTest, ShowsOnlyOnAnUprightScreenWhereEnabled) {
    struct Case {
        glm::ivec2 screen;
        bool enabled;
        bool shown;
    };
    for (const Case& c : {Case{{780, 1688}, true, true}, Case{{1688, 780}, true, false}, Case{{800, 800}, true, false},
                          Case{{780, 1688}, false, false}}) {
        wh::setTurnScreenEnabled(c.enabled);
        EXPECT_EQ(wh::turnScreenShown(c.screen), c.shown) << c.screen.x << "x" << c.screen.y;
    }
}

TEST_F(TurnScreenTest, DrawsItselfAloneInsideTheScreen) {
    struct Case {
        glm::ivec2 screen;
        float ratio;
    };
    for (const Case& c : {Case{{780, 1688}, 2.0f}, Case{{1179, 2556}, 3.0f}, Case{{360, 640}, 1.0f}}) {
        SCOPED_TRACE(std::to_string(c.screen.x) + "x" + std::to_string(c.screen.y));
        wh::DrawFrame f;
        f.shapes.resize(3);  // what a game frame left: gone
        wh::collectTurnScreen(f, c.screen, c.ratio);
        EXPECT_FALSE(f.camera.valid);
        EXPECT_TRUE(f.shapes.empty());
        ASSERT_EQ(f.texts.size(), 1u);
        EXPECT_EQ(f.chars, "Turn your phone sideways to play");
        EXPECT_GE(f.texts[0].size / c.ratio, 16.0f);  // CSS pixels: readable
        ASSERT_GT(f.ui.size(), 3u);
        // The first quad covers the whole screen, so nothing of the game shows through.
        EXPECT_EQ(glm::vec2(f.ui[0].corners[2]), glm::vec2(c.screen));
        EXPECT_EQ(f.ui[0].color.a, 1.0f);
        for (const wh::UiQuad& q : f.ui)
            for (const glm::vec3& p : q.corners) {
                EXPECT_GE(p.x, -0.5f);
                EXPECT_GE(p.y, -0.5f);
                EXPECT_LE(p.x, c.screen.x + 0.5f);
                EXPECT_LE(p.y, c.screen.y + 0.5f);
            }
    }
}

}  // namespace
