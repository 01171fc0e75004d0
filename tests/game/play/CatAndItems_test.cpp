// The cat against the items of the shipped play scenes, as a player meets them: an item dragged by the
// tongue never stops the cat that drags it.
#include <gtest/gtest.h>

#include <string>

#include "game/free/FreeLinerenderer.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

class CatAndItemsTest : public gametest::ShippedSceneTest {
protected:
    void load(const char* scene) {
        wh::Log::clear();
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    /// A finger's tap on the named control, through the screen's hit test.
    void tapOn(const char* name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(e->time().frameCount + 1), name));
        e->runFrames(3);
    }
    glm::vec3 flat(glm::vec3 v) { return {v.x, 0.0f, v.z}; }
};

TEST_F(CatAndItemsTest, ADraggedBallNeverStopsTheCatThatDragsIt) {
    load("FreeENVIORMENT1");
    const wh::ObjectRef ball = wh::find("Ball_ball_A");
    standBefore(ball, 0.9f);
    tapOn("TongueButton");
    const game::FreeLinerenderer& tongue = *cat()->getComponent<game::FreeLinerenderer>();
    ASSERT_EQ(tongue.go2, ball);

    // The cat walks back the way it came with the ball trailing, then turns round towards it.
    wh::input::onScreen().setStick(0.0f, -1.0f);
    e->runFor(2.0);
    const glm::vec3 from = cat()->position();
    wh::input::onScreen().setStick(0.0f, 1.0f);
    e->runFor(4.0);
    wh::input::onScreen().setStick(0.0f, 0.0f);
    EXPECT_GT(glm::length(flat(cat()->position() - from)), 5.0f) << "walked on, through the dragged ball";
    EXPECT_LT(glm::distance(ball->position(), cat()->position()), 7.0f)
        << "the ball trails within the follower's reach";
    EXPECT_EQ(tongue.go2, ball);
}

}  // namespace
