// Audio players: play, stop and restart; clips end by real time, loops never; leaving the live world
// stops a player; the mixer behind the seam hears every change.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Runs AudioSource players in an Engine whose frames are stepped by hand, 1/60 s each, so clip
// time moves only when a case asks for it. Results are read from the player itself, from the
// system's count of playing players and, in the last two cases, from test mixers that note what
// the system tells them. installAudio has to come first, because the count and the mixers go
// through the AudioSystem held by the engine. The log is cleared after it, so that counted
// messages come from the case alone.
struct AudioTest : ::testing::Test {
    Engine e;
    void SetUp() override {
        installAudio(e);
        Log::clear();
    }
    // Makes a new object for each call, so several players can share one engine. The clip goes in
    // before the caller plays, because setting a clip stops the player.
    Ref<AudioSource> source(AudioClip clip, bool loop = false, ObjectRef parent = {}) {
        Ref<AudioSource> s = e.createObject("Player", parent)->addComponent<AudioSource>();
        s->setClip(std::move(clip));
        s->setLoop(loop);
        return s;
    }
    int playing() { return e.system<AudioSystem>()->playingCount(); }
};

// At 60 frames a second this clip lasts exactly 60 frames, which is where the 59 + 1 steps in the
// cases below come from.
const AudioClip kOneSecond{"meow", 1.0f};
}  // namespace

TEST_F(AudioTest, PlayAndStop) {
    Ref<AudioSource> s = source(kOneSecond);
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(playing(), 1);
    e.runFrames(10);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(playing(), 0);
    EXPECT_FLOAT_EQ(s->playbackTime(), 0.0f);
    s->stop();  // stopping a stopped player is harmless
    EXPECT_FALSE(Log::contains("AudioSource"));
}

TEST_F(AudioTest, ClipEndsAfterItsLengthInRealTimeWhateverTheTimeScale) {
    // Scale 0 is a stopped game clock, and at 0.25 the 60 frames are only 0.25 s of game time; the
    // clip must end after the same 60 frames in both.
    for (float scale : {1.0f, 0.0f, 0.25f}) {
        SCOPED_TRACE(scale);
        e.setTimeScale(scale);
        Ref<AudioSource> s = source(kOneSecond);
        s->play();
        e.runFrames(59);  // 59/60 s of real time
        EXPECT_TRUE(s->isPlaying());
        EXPECT_NEAR(s->playbackTime(), 59.0f / 60.0f, 1e-4f);
        // The 60th frame brings the time to 1 s, and reaching the length is enough to end the
        // clip.
        e.runFrames(1);
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(playing(), 0);
    }
}

TEST_F(AudioTest, ClipOfLengthZeroEndsAtTheNextFrame) {
    // Played from a script, as the game does: heard for the rest of its frame, gone after the next.
    struct Clicker : Behaviour {
        Ref<AudioSource> target;
        bool done = false;
        // The flag limits this to one play. Without it the second frame would start the click
        // again, and the player would still be playing at the last check.
        void onFrame() override {
            if (!done) target->play();
            done = true;
        }
    };
    Ref<AudioSource> s = source({"click", 0.0f});
    s.object()->addComponent<Clicker>()->target = s;
    e.runFrames(1);
    EXPECT_TRUE(s->isPlaying());
    e.runFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, PlayWhilePlayingStartsAgainFromTheBeginning) {
    Ref<AudioSource> s = source(kOneSecond);
    s->play();
    e.runFrames(30);
    EXPECT_NEAR(s->playbackTime(), 0.5f, 1e-4f);
    s->play();
    EXPECT_FLOAT_EQ(s->playbackTime(), 0.0f);
    EXPECT_EQ(playing(), 1);  // still one player, not two
    // 89 frames after the first start but only 59 after the second, so the player is still going
    // only if the restart reset its time.
    e.runFrames(59);          // past the first start's end
    EXPECT_TRUE(s->isPlaying());
    e.runFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LoopNeverEndsUntilLoopIsSwitchedOff) {
    Ref<AudioSource> s = source(kOneSecond, /*loop=*/true);
    s->play();
    // Ten full rounds of the 1 s clip and a quarter of the next.
    e.runFor(10.25);
    EXPECT_TRUE(s->isPlaying());
    // Only the reported position wraps. The full 10.25 s still counts, which is why the player
    // ends on the next frame once looping is off, although 0.25 s is short of the length.
    EXPECT_NEAR(s->playbackTime(), 0.25f, 1e-3f);  // wraps around
    s->setLoop(false);                             // already past its length: ends with this frame
    e.runFrames(1);
    EXPECT_FALSE(s->isPlaying());
}

TEST_F(AudioTest, LeavingTheLiveWorldStopsAndComingBackDoesNotResume) {
    struct Case {
        const char* name;
        // Each way of leaving is paired with the step that undoes it, so one loop can check both
        // halves for the object, its parent and the component.
        std::function<void(ObjectRef parent, Ref<AudioSource>)> leave, comeBack;
    };
    const Case cases[] = {
        {"object inactive", [](ObjectRef, Ref<AudioSource> s) { s->obj().setActive(false); },
         [](ObjectRef, Ref<AudioSource> s) { s->obj().setActive(true); }},
        {"parent inactive", [](ObjectRef p, Ref<AudioSource>) { p->setActive(false); },
         [](ObjectRef p, Ref<AudioSource>) { p->setActive(true); }},
        {"player disabled", [](ObjectRef, Ref<AudioSource> s) { s->setEnabled(false); },
         [](ObjectRef, Ref<AudioSource> s) { s->setEnabled(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRef parent = e.createObject("Speaker");
        Ref<AudioSource> s = source(kOneSecond, /*loop=*/true, parent);
        s->setPlayOnAwake(true);  // set after creation: must not fire on coming back either
        s->play();
        c.leave(parent, s);
        // No frame has run since leaving, so the stop must happen inside the call itself and not
        // at the next update.
        EXPECT_FALSE(s->isPlaying());
        EXPECT_EQ(playing(), 0);
        c.comeBack(parent, s);
        // Gives a resume that waits for the next frame the chance to show itself.
        e.runFrames(1);
        EXPECT_FALSE(s->isPlaying());
    }
    Ref<AudioSource> removed = source(kOneSecond);
    removed->play();
    // Destroying is checked after a frame and through the system's count, not through the
    // reference to the removed player.
    e.destroy(removed.object());
    e.runFrames(1);
    EXPECT_EQ(playing(), 0);
}

TEST_F(AudioTest, SceneFieldsFillThePlayerAndPlayOnAwakeStartsWhenFirstLive) {
    // The three players differ in how they start: one plays on awake, one would but is inactive,
    // and one has no playOnAwake and gives its clip as a bare name without a length.
    loadSceneText(e, R"({ "scene": "Room", "objects": [
      { "name": "Music", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 2 },
                                           "volume": 0.5, "playOnAwake": true } ] },
      { "name": "Later", "active": false,
        "components": [ { "type": "AudioSource", "clip": { "name": "purr", "length": 5 }, "playOnAwake": true } ] },
      { "name": "Quiet", "components": [ { "type": "AudioSource", "clip": "meow", "loop": true } ] } ] })");
    Ref<AudioSource> music = e.find("Music")->getComponent<AudioSource>();
    Ref<AudioSource> quiet = e.find("Quiet")->getComponent<AudioSource>();
    // Roots keep the order of the scene text, so index 1 is the second object; the name check
    // below guards that.
    ObjectRef later = e.scene(e.activeSceneId())->roots.at(1);  // inactive: find() skips it
    ASSERT_TRUE(music && quiet);
    ASSERT_EQ(later->name(), "Later");
    // No frame has run yet, so loading the scene is itself what starts a live player.
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(music->clip(), (AudioClip{"theme", 2.0f}));
    EXPECT_FLOAT_EQ(music->volume(), 0.5f);
    EXPECT_FALSE(quiet->isPlaying());
    EXPECT_TRUE(quiet->loop());

    Ref<AudioSource> purr = later->getComponent<AudioSource>();
    EXPECT_FALSE(purr->isPlaying());  // not live yet
    later->setActive(true);
    EXPECT_TRUE(purr->isPlaying());
    later->setActive(false);
    later->setActive(true);
    EXPECT_FALSE(purr->isPlaying());  // the first time only

    e.runFor(2.0);
    EXPECT_FALSE(music->isPlaying());
}

TEST_F(AudioTest, SettingTheClipStopsThePlayer) {
    Ref<AudioSource> s = source(kOneSecond);
    s->play();
    s->setClip({"purr", 2.0f});
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->clip().name, "purr");
    s->play();
    // One second would have ended the old clip; the new one lasts two.
    e.runFrames(60);
    EXPECT_TRUE(s->isPlaying());  // the new clip's length counts
}

TEST_F(AudioTest, RefusedPlaysAndVolumesLeaveTheOldState) {
    Ref<AudioSource> noClip = source({});
    noClip->play();
    EXPECT_FALSE(noClip->isPlaying());
    EXPECT_EQ(Log::count("has no clip"), 1);

    Ref<AudioSource> hidden = source(kOneSecond);
    hidden->obj().setActive(false);
    hidden->play();
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_EQ(Log::count("cannot play while inactive"), 1);

    Ref<AudioSource> s = source(kOneSecond);
    // Volumes are clamped to 0..1, so 2 becomes 1 and -1 becomes 0. NaN is refused and leaves the
    // old value, so its row expects the 0 set by the row before.
    const std::pair<float, float> volumes[] = {{0.5f, 0.5f}, {2.0f, 1.0f}, {-1.0f, 0.0f}, {NAN, 0.0f}};
    for (auto [in, expected] : volumes) {
        s->setVolume(in);
        EXPECT_FLOAT_EQ(s->volume(), expected) << in;
    }
    EXPECT_EQ(Log::count("volume refused: nan"), 1);
}

TEST_F(AudioTest, MixerFollowsStartsChangesAndEnds) {
    // Writes each call down as text. The list lives outside because the system owns the mixer and
    // the case replaces it halfway; both recorders append to the same list.
    struct Recorder : Mixer {
        std::vector<std::string>* out;
        explicit Recorder(std::vector<std::string>* o) : out(o) {}
        void start(ComponentRef, const AudioClip& c, float offset, float volume, bool loop) override {
            // Three characters are enough for one decimal: "0.500000" becomes "0.5".
            out->push_back("start " + c.name + " " + std::to_string(offset).substr(0, 3) + " " +
                           std::to_string(volume).substr(0, 3) + (loop ? " loop" : ""));
        }
        void stop(ComponentRef) override { out->push_back("stop"); }
        void change(ComponentRef, float volume, bool) override {
            out->push_back("change " + std::to_string(volume).substr(0, 3));
        }
    };
    std::vector<std::string> heard;
    Ref<AudioSource> s = source(kOneSecond);
    // Set before a recorder is in place, so it appears in the list only as the volume of the first
    // start.
    s->setVolume(0.5f);
    e.system<AudioSystem>()->setMixer(std::make_unique<Recorder>(&heard));
    s->play();
    e.runFrames(30);
    s->setVolume(0.8f);
    // The new mixer is told to start the running clip at its current place, 30 frames or 0.5 s in,
    // and at the current volume of 0.8. The old one gets no stop, or the shared list would show
    // it.
    e.system<AudioSystem>()->setMixer(std::make_unique<Recorder>(&heard));  // a device arrives mid-clip
    e.runFrames(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"start meow 0.0 0.5", "change 0.8", "start meow 0.5 0.8", "stop"}));
}

TEST_F(AudioTest, MusicAndSoundVolumesScaleTheirOwnPlayersAtOnce) {
    // Keeps the last volume heard for each player, whether it came with a start or with a change.
    struct Volumes : Mixer {
        std::map<std::uint32_t, float> heard;
        void start(ComponentRef r, const AudioClip&, float, float v, bool) override { heard[r.id().index] = v; }
        void stop(ComponentRef) override {}
        void change(ComponentRef r, float v, bool) override { heard[r.id().index] = v; }
    };
    auto owned = std::make_unique<Volumes>();
    // Taken before ownership moves into the system; it stays valid as long as this mixer is
    // installed.
    Volumes& mixer = *owned;
    AudioSystem& audio = *e.system<AudioSystem>();
    // Must come before the scene is loaded, because the theme starts during loading and its start
    // would otherwise go unheard.
    audio.setMixer(std::move(owned));
    loadSceneText(e, R"({ "scene": "Room", "objects": [
      { "name": "Theme", "components": [ { "type": "AudioSource", "clip": { "name": "theme", "length": 9 },
                                           "volume": 0.5, "loop": true, "playOnAwake": true, "music": true } ] },
      { "name": "Coin", "components": [ { "type": "AudioSource", "clip": { "name": "coin", "length": 9 } } ] } ] })");
    Ref<AudioSource> theme = e.find("Theme")->getComponent<AudioSource>();
    Ref<AudioSource> coin = e.find("Coin")->getComponent<AudioSource>();
    EXPECT_TRUE(theme->music());
    EXPECT_FALSE(coin->music());
    coin->play();
    const auto at = [&](const Ref<AudioSource>& s) { return mixer.heard[s.id().index]; };
    EXPECT_FLOAT_EQ(at(theme), 0.5f);
    EXPECT_FLOAT_EQ(at(coin), 1.0f);

    // The player's own volume is multiplied by that of its group: 0.5 * 0.4 = 0.2 for the theme,
    // 1.0 * 0.7 = 0.7 for the coin.
    audio.setVolumes(0.4f, 0.7f);  // what is playing changes now, not at its next start
    EXPECT_FLOAT_EQ(at(theme), 0.2f);
    EXPECT_FLOAT_EQ(at(coin), 0.7f);
    audio.setVolumes(NAN, 2.0f);  // NaN keeps the old value, the rest is clamped
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.4f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 1.0f);
    // A new start uses the group volume too, now 1.0 after clamping.
    coin->play();
    EXPECT_FLOAT_EQ(at(coin), 1.0f);
}
