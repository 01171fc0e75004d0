// The autoplay: a player bot that plays the whole game headless, from a fresh store through the menus
// and every level, only with what a person has: taps at screen points through the UI's hit test, the
// on-screen stick and the on-screen buttons. It reads the scene to decide where to go, never to move
// anything itself.
#pragma once
#include <cstdint>
#include <string>

namespace game {

struct AutoplayOptions {
    std::uint64_t seed = 1;
    std::string prefsPath;      ///< empty: a fresh store in a temporary folder, removed at the end
    std::string until = "all";  ///< stop once this scene of the build list is reached; "all": the whole route
    bool verbose = false;       ///< also print every target the bot picks and the engine's log
    std::string assetsDir;      ///< empty: the assets folder beside the sources
    double levelLimit = 300.0;  ///< simulated seconds a level may take before the bot gives up on it
    bool quiet = false;         ///< print nothing (benchmarks)
    std::string albumDir;       ///< non-empty: a picture of the screen at every step and every 30 s, here
};

/// What a run came to, for callers that measure it.
struct AutoplayReport {
    int levelsWon = 0;
    double simulatedSeconds = 0.0;
    double wallSeconds = 0.0;
    std::uint64_t digest = 0;
};

/// Plays the route: launch, splash, "MyAds", menu, level selection, every level of both environments in
/// order, both free-roam scenes for a minute each, then the wardrobe (buy and choose a cat and a collar)
/// and a level that shows the cat wearing them. Prints one progress line per step and a summary with
/// simulated and wall time and a digest of the run (the same seed gives the same digest). Returns 0
/// when the route (or the part up to `until`) was played, 1 when a level was not won in time or a
/// panel did not answer (the message names the step and what it was stuck on), 2 for bad options.
int runAutoplay(const AutoplayOptions& options, AutoplayReport* report = nullptr);

}  // namespace game
