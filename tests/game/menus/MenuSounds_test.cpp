// The shipped menu scene as a player hears it: its tune plays on arrival, looping, as music; a tap on a
// button clicks, a tap beside every button does not.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

class MenuSoundsTest : public gametest::ShippedSceneTest {
protected:
    void SetUp() override {
        ShippedSceneTest::SetUp();
        while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
        e->runFrames(1);
    }
    void tap(glm::vec2 at) {
        wh::input::setScript(wh::input::Script().tap(wh::input::atFrame(0), at));
        e->runFrames(1);
    }
    wh::Ref<wh::AudioSource> player(const char* name) { return e->find(name)->getComponent<wh::AudioSource>(); }
};

}  // namespace

TEST_F(MenuSoundsTest, TheTunePlaysAndButtonsClick) {
    const wh::Ref<wh::AudioSource> tune = player("BgSound");
    ASSERT_TRUE(tune);
    EXPECT_TRUE(tune->isPlaying());
    EXPECT_TRUE(tune->loop());
    EXPECT_TRUE(tune->music());
    EXPECT_EQ(tune->clip().name, "menu_theme");

    const wh::Ref<wh::AudioSource> click = player("BtnSound");
    ASSERT_TRUE(click);
    tap({40, 40});  // beside every button of the main view
    EXPECT_FALSE(click->isPlaying());
    tap({640, 210});  // the play button
    EXPECT_TRUE(click->isPlaying());
    e->runFrames(10);  // the click is short
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(tune->isPlaying());
}
