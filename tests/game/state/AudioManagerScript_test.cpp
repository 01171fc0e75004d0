// The sound registry: the first registry of the loaded scene serves, a new scene's first registry
// takes over from the old scene's, and playing an entry again restarts it.
#include <gtest/gtest.h>

#include <string>

#include "game/game.h"
#include "game/state/AudioManagerScript.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

using namespace game;

namespace {

// A registry object named `name` whose miss sound is its own child's 2-second player.
std::string registry(const std::string& name) {
    return R"({ "name": ")" + name + R"(", "components": [ { "type": "AudioManagerScript", "MissAttackSound": "#)" +
           name + R"(Miss" } ], "children": [ { "id": ")" + name + R"(Miss", "name": "Miss", "components": [
             { "type": "AudioSource", "clip": { "name": "miss", "length": 2 } } ] } ] })";
}
std::string scene(const std::string& name, const std::string& objects) {
    return R"({ "scene": ")" + name + R"(", "objects": [ )" + objects + " ] }";
}

struct AudioManagerScriptTest : gametest::GameTest {
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(
            *e, wh::SceneSource::memory({{"First", scene("First", registry("SoundsA") + ", " + registry("SoundsB"))},
                                         {"Second", scene("Second", R"({ "name": "Ground" }, )" + registry("SoundsC"))},
                                         {"Silent", scene("Silent", R"({ "name": "Ground" })")}}));
        wh::Log::clear();
    }
    static std::string serving() { return AudioManagerScript::instance.object()->name(); }
};

}  // namespace

TEST_F(AudioManagerScriptTest, TheFirstRegistryOfASceneServesAndLaterOnesLeaveItAlone) {
    ASSERT_TRUE(e->scenes().loadNow("First"));
    ASSERT_TRUE(AudioManagerScript::instance);
    EXPECT_EQ(serving(), "SoundsA");
    EXPECT_EQ(AudioManagerScript::instance->MissAttackSound.object()->parent()->name(), "SoundsA");

    // One made while the scene runs does not take over either.
    e->createObject("SoundsD")->addComponent<AudioManagerScript>();
    e->runFrames(2);
    EXPECT_EQ(serving(), "SoundsA");
}

TEST_F(AudioManagerScriptTest, EachLoadedSceneHandsTheRegistryToItsOwnFirstOne) {
    ASSERT_TRUE(e->scenes().loadNow("First"));
    const wh::Ref<AudioManagerScript> first = AudioManagerScript::instance;

    e->scenes().load("Second");
    e->runFrames(1);
    EXPECT_FALSE(first);
    ASSERT_TRUE(AudioManagerScript::instance);
    EXPECT_EQ(serving(), "SoundsC");

    // A scene without a registry has none; the next one with registries takes its first again.
    e->scenes().load("Silent");
    e->runFrames(1);
    EXPECT_FALSE(AudioManagerScript::instance);
    e->scenes().load("First");
    e->runFrames(1);
    ASSERT_TRUE(AudioManagerScript::instance);
    EXPECT_EQ(serving(), "SoundsA");
    for (const wh::LogLine& line : wh::Log::lines()) EXPECT_NE(line.level, wh::LogLevel::Warning) << line.text;
}

TEST_F(AudioManagerScriptTest, PlayingTheMissSoundAgainRestartsIt) {
    ASSERT_TRUE(e->scenes().loadNow("First"));
    wh::AudioSource& miss = *AudioManagerScript::instance->MissAttackSound;
    miss.play();
    e->runFor(1.5);
    ASSERT_TRUE(miss.isPlaying());
    miss.play();
    EXPECT_FLOAT_EQ(miss.playbackTime(), 0.0f);
    e->runFor(1.0);  // 2.5 s after the first start: only a restart keeps a 2-second clip going
    EXPECT_TRUE(miss.isPlaying());
    EXPECT_NEAR(miss.playbackTime(), 1.0f, 0.02f);
    e->runFor(1.1);
    EXPECT_FALSE(miss.isPlaying());
}
