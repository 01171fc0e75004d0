// Where the engine hands over to the game that runs on it. The engine knows no scene, key or verb of
// the game; at these few points it calls what the game registered (an empty hook does nothing).
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace wh {

class Engine;

struct GameHooks {
    /// Called by installServices after the engine's own services: the game adds its own (settings).
    std::function<void(Engine&)> installServices;
    /// The store's values were replaced under the game (a replay loads the recorded store): read them again.
    std::function<void(Engine&)> storeReloaded;
    /// The window came back on the screen after it was in the background (focus lost, the page hidden);
    /// the clock runs again. Called between frames.
    std::function<void(Engine&)> backOnScreen;
    /// startScene is about to load the run's first scene `firstScene` (build list and scene files set up).
    std::function<void(Engine&, std::string_view firstScene)> beforeFirstScene;

    /// An answer of the page's probe: JSON text for the words after the question's name ("" for none).
    using ProbeQuery = std::function<std::string(Engine&, std::string_view args)>;
    /// The probe's questions that only the game can answer, by their first word. The engine answers
    /// "ui", "project" and "store" itself.
    std::map<std::string, ProbeQuery, std::less<>> probeQueries;
};

/// Replaces the hooks (the game calls this once at start, before any engine is made).
void setGameHooks(GameHooks hooks);
/// The hooks in force; all empty until the game sets them.
const GameHooks& gameHooks();

/// The probe's answer to `question` ("NAME ARGS") from the game's queries; empty when none is named so.
std::string answerGameProbe(Engine& e, std::string_view question);

}  // namespace wh
