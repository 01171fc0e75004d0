// The headless runner: loads one scene of the build list and steps it on the virtual clock, so a run
// with the same seed and input is the same run.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace wh {

class Engine;

struct RunOptions {
    std::string scene;  ///< a name on the build list, or a build index
    int frames = 600;   ///< frames to run, 1/60 s of virtual time each
    bool framesGiven = false;  ///< the command line named the frames (a replay otherwise runs them all)
    std::uint64_t seed = 1;
    std::string prefsPath;  ///< empty: the user's data folder
    std::string inputPath;  ///< a scripted input timeline (JSON), optional
    std::string assetsDir;  ///< empty: the assets folder beside the program's sources
    bool digest = false;    ///< print a digest of the final state (for comparing runs)
    int width = 0, height = 0;  ///< screen size in pixels before the scene loads; 0 keeps the default
    /// Called after the frames ran; its result is the exit status.
    std::function<int(Engine&)> atEnd;
    bool sound = false;     ///< play on the sound device, one frame each 1/60 s of real time
};

/// Runs the scene headless as runHeadless does (a recording: to frame `frames` when `framesGiven`), then
/// draws its last frame offscreen (OpenGL ES 3 on EGL, no display) into a PNG at `outPath`, at the run's
/// screen size (a recording's own). Exit status 0, 2 for bad input, 1 when nothing could be drawn.
int runScreenshot(RunOptions options, const std::string& outPath);

/// Adds every engine service to `e` (preferences, input, physics, animation, audio, ...), in the order
/// the program uses, then the game's (GameHooks::installServices). `prefsPath` empty keeps the
/// preferences in memory.
void installServices(Engine& e, const std::string& prefsPath = {});

/// The frame rate a window run of `e` keeps when its command line names none: 30, or 60 for anything
/// else. The game sets it from the player's settings; 60 until it does.
void setFrameCap(Engine& e, int fps);
int frameCapOf(const Engine& e);

/// The assets folder: "assets" beside the program, then "../share/whiskers/assets" from it (an
/// installed copy), then the source tree's.
std::string defaultAssetsDir();

/// Reads the build list into `e` (its services installed), checks and loads the scene of `options`
/// with its input timeline and screen size; the game's beforeFirstScene hook runs just before the load.
/// -1 when the scene runs; else the exit status for the program (2: a bad scene, build list or input
/// file, with the message printed).
int startScene(Engine& e, const RunOptions& options);

/// Runs the scene headless. Returns the process exit status: 0 on success, 2 when the scene or the
/// input file is bad (the message names file, JSON pointer and what was expected), 1 otherwise.
int runHeadless(const RunOptions& options);

/// Checks every scene of the build list (and the prefabs they use), then every prefab of the folder on
/// its own, against the registered classes without running anything; and every picture and sound clip
/// they name against the registered pictures and the clips of the folder's sound file. One line per
/// scene or prefab, the error message for a bad one, one line per unknown name (file, JSON pointer,
/// object, field). Returns the exit status: 0 when all are sound, 2 otherwise.
int checkScenes(const std::string& assetsDir);

/// A stable digest of the engine's scene state: names, activity and rounded positions in tree order.
std::uint64_t stateDigest(const Engine& e);

}  // namespace wh
