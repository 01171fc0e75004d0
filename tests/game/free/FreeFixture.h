// What the free-roam tests share: the game-test engine with a fixture scene loaded as a free-roam scene, the
// sound registry's JSON, and the warning lines that a stopped callback leaves.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>

#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"

namespace freetest {

/// A root object "Sounds" with the registry: each named field refers to a child player of the same
/// name with a 10-second clip of that name; four scream clips for each person.
template <class It>
std::string soundRegistry(It first, It last) {
    std::string refs, players;
    for (; first != last; ++first) {
        const std::string name(*first);
        refs += ", \"" + name + "\": \"#" + name + "\"";
        players += std::string(players.empty() ? "" : ",\n") + R"({"id": ")" + name + R"(", "name": ")" + name +
                   R"(", "components": [{"type": "AudioSource", "clip": {"name": ")" + name + R"(", "length": 10}}]})";
    }
    return R"({"name": "Sounds", "components": [{"type": "AudioManagerScript",
      "BOYSCREAM": ["boy0", "boy1", "boy2", "boy3"], "GIRLSCREAM": ["girl0", "girl1", "girl2", "girl3"])" +
           refs + "}], \"children\": [" + players + "]}";
}
inline std::string soundRegistry(std::initializer_list<const char*> fields) {
    return soundRegistry(fields.begin(), fields.end());
}

/// A test with its own engine, set up as the program sets one up; log lines are kept, not echoed.
class FreeTest : public gametest::GameTest {
protected:
    /// Replaces the engine by a fresh one with every service; the log starts empty.
    void freshEngine() { restart(); }
    /// Loads `scene` into the engine as "FreeENVIORMENT1".
    void loadFree(const std::string& scene, const wh::SceneSource& prefabs = wh::SceneSource::memory({})) {
        wh::loadSceneText(*e, scene, "FreeENVIORMENT1", prefabs);
    }
    void start(const std::string& scene, const wh::SceneSource& prefabs = wh::SceneSource::memory({})) {
        freshEngine();
        loadFree(scene, prefabs);
    }

    /// The warning lines so far, each also reported as a failure (a stopped callback writes one).
    static int warnings() {
        int n = 0;
        for (const wh::LogLine& l : wh::Log::lines()) {
            if (l.level != wh::LogLevel::Warning) continue;
            ADD_FAILURE() << l.text;
            ++n;
        }
        return n;
    }
};

}  // namespace freetest
