// The shipped play scenes as a player hears them: each has its own looping tune; panel buttons click,
// also while the game is paused; the cat's own controls do not click but make the cat's sounds.
#include <gtest/gtest.h>

#include "game/state/AudioManagerScript.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "tests/game/ShippedSceneTest.h"

using game::AudioManagerScript;

namespace {

class PlaySoundsTest : public gametest::ShippedSceneTest {
protected:
    void load(const char* scene) {
        wh::prefs().setInt("Enviorment1", 1);
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    void tapOn(const char* name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(0), name));
        e->runFrames(1);
    }
    AudioManagerScript& audio() { return *AudioManagerScript::instance; }
};

}  // namespace

TEST_F(PlaySoundsTest, EachPlaySceneHasItsOwnLoopingTune) {
    std::string heard;
    for (const char* scene : {"ENVIORMENT1", "ENVIORMENT2", "FreeENVIORMENT1", "FreeENVIORMENT2"}) {
        SCOPED_TRACE(scene);
        load(scene);
        const wh::Ref<wh::AudioSource> tune = audio().BgSound;
        ASSERT_TRUE(tune);
        EXPECT_TRUE(tune->isPlaying());
        EXPECT_TRUE(tune->loop());
        EXPECT_TRUE(tune->music());
        EXPECT_EQ(heard.find(tune->clip().name), std::string::npos);
        heard += tune->clip().name + " ";
    }
}

TEST_F(PlaySoundsTest, PanelButtonsClickEvenWhilePausedAndTheCatsControlsDoNot) {
    load("ENVIORMENT1");
    const wh::Ref<wh::AudioSource> click = audio().BtnSound;
    tapOn("ObjectiveOkButton");  // the objective panel that opens the level
    EXPECT_TRUE(click->isPlaying());
    e->runFrames(15);
    ASSERT_FALSE(click->isPlaying());

    tapOn("Fire");  // nothing in front of the cat: a miss, not a click
    EXPECT_FALSE(click->isPlaying());
    EXPECT_TRUE(audio().MissAttackSound->isPlaying());

    tapOn("PauseButton");
    EXPECT_EQ(e->time().timeScale, 0.0f);
    EXPECT_TRUE(click->isPlaying());
    EXPECT_TRUE(audio().BgSound->isPlaying());
    e->runFrames(15);  // sounds run on real time while the game stands still
    EXPECT_FALSE(click->isPlaying());
    tapOn("ResumeButton");
    EXPECT_TRUE(click->isPlaying());
}
