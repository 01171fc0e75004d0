// The shipped play scenes as a player hears them: each has its own looping tune; panel buttons click,
// also while the game is paused; the cat's own controls do not click but make the cat's sounds: a hop
// as it takes off, a thump as it sits down, a thwip as the tongue shoots out and a pop as it catches.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "game/state/AudioManagerScript.h"
#include "game/state/settings.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "tests/game/ShippedSceneTest.h"

using game::AudioManagerScript;

namespace {

// Stands in for the sound device and notes every clip it is told to start, with its volume.
struct Heard {
    std::string clip;
    float volume = 0.0f;
};
class ListeningMixer final : public wh::Mixer {
public:
    explicit ListeningMixer(std::vector<Heard>& heard) : heard_(heard) {}
    void start(wh::ComponentRef, const wh::AudioClip& clip, float, float volume, bool) override {
        heard_.push_back({clip.name, volume});
    }
    void stop(wh::ComponentRef) override {}
    void change(wh::ComponentRef, float, bool) override {}

private:
    std::vector<Heard>& heard_;
};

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
    // A finger on the button as the screen shows it, lifted `frames` frames later.
    void hold(const char* button, int frames) {
        const glm::vec2 at = wh::find(button)->getComponent<wh::UiRect>()->rect().center();
        const long long now = e->time().frameCount;
        using Phase = wh::input::PointerEvent::Phase;
        wh::input::setScript(wh::input::Script()
                                 .touch(wh::input::atFrame(now + 1), 7, Phase::Down, at)
                                 .touch(wh::input::atFrame(now + 1 + frames), 7, Phase::Up, at));
        e->runFrames(frames + 1);
    }
    // Starts of `clip` heard since the listening began.
    int starts(const std::string& clip) const {
        return static_cast<int>(
            std::count_if(heard.begin(), heard.end(), [&](const Heard& h) { return h.clip == clip; }));
    }
    void listen() { e->system<wh::AudioSystem>()->setMixer(std::make_unique<ListeningMixer>(heard)); }

    std::vector<Heard> heard;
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

// Each of the cat's moments is heard once, at the sound volume (the music set apart from it), for a
// press on its button through the screen: a finger on the jump button, one held on the sit button, a
// tap of the tongue button before an item; in a level and in free roam alike.
TEST_F(PlaySoundsTest, TheCatsJumpSitAndTongueAreEachHeardOnceAtTheSoundVolume) {
    for (const char* scene : {"ENVIORMENT1", "FreeENVIORMENT1"}) {
        SCOPED_TRACE(scene);
        load(scene);
        game::Settings volumes = game::currentSettings();
        volumes.musicVolume = 90;
        volumes.soundVolume = 40;
        game::applySettings(volumes);
        std::vector<wh::ObjectRef> items = wh::findAllWithTag("PushObjects");
        std::erase_if(items, [](const wh::ObjectRef& o) { return !o->activeInHierarchy(); });
        ASSERT_FALSE(items.empty());
        standBefore(items.front(), 1.6f);
        listen();
        heard.clear();
        wh::Log::clear();

        hold("JumpButton", 5);
        e->runFor(1.5);  // up, down and standing again
        EXPECT_EQ(starts("cat_jump"), 1) << "one hop for one jump";

        hold("CrouchButton", 60);
        e->runFrames(30);
        EXPECT_EQ(starts("cat_sit"), 1) << "one thump for sitting down, however long the cat sits";

        standBefore(items.front(), 1.6f);
        tapOn("TongueButton");
        e->runFrames(30);
        EXPECT_EQ(wh::Log::count("0300"), 1) << "the tongue caught the item ahead";
        EXPECT_EQ(starts("tongue_out"), 1);
        EXPECT_EQ(starts("tongue_catch"), 1);

        int moments = 0;
        for (const Heard& h : heard)
            if (h.clip.starts_with("cat_") || h.clip.starts_with("tongue_")) {
                ++moments;
                EXPECT_FLOAT_EQ(h.volume, 0.4f) << h.clip;
            }
        EXPECT_EQ(moments, 4);
        EXPECT_EQ(gametest::warnings(), std::vector<std::string>{});
    }
}
