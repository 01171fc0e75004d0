// The game in a window: SDL2 with an OpenGL ES 3.0 context, and one non-blocking frame step that a
// platform's own loop calls (a desktop loop here, a browser's animation frame in the web build).
#pragma once
#include <memory>
#include <string>

#include "platform/app/runner.h"

namespace wh {

struct WindowOptions {
    RunOptions run;    ///< scene, seed, preferences, assets, input; frames is ignored
    int width = 1280;  ///< window size in screen units (landscape by default)
    int height = 720;
    bool fullscreen = false;
    int frameCap = 0;  ///< 30 or 60 frames a second; 0 follows the player's setting
};

/// What one frame step says to its loop.
struct FrameStep {
    bool running = true;     ///< false once the game has ended (window closed, quit, a signal)
    double waitSeconds = 0;  ///< how long the loop may sleep before the next step is due
};

class GameWindow {
public:
    /// Opens the window and starts the scene. Null when there is no display or no OpenGL ES 3
    /// (`error` says which; `status` is -1) or when the scene cannot start (`status` is its exit status).
    static std::unique_ptr<GameWindow> open(const WindowOptions& options, std::string& error, int& status);
    virtual ~GameWindow() = default;
    /// Polls events, runs the engine's frame on the steady clock when one is due and the game has the
    /// focus, draws and presents. Never blocks (presenting waits for vsync where the platform does).
    virtual FrameStep frame() = 0;
    /// Flushes the store and closes the window and devices; also done by the destructor.
    virtual void close() = 0;
    /// The game left the screen (focus lost, minimised, the page hidden): the clock and the sound stop,
    /// every on-screen control is let go and the store is written. Harmless when already there.
    virtual void toBackground() = 0;
    /// Back on the screen: the clock and the sound go on where they stopped, and the game is told
    /// (GameHooks::backOnScreen: a level shows its pause panel). Harmless when not in the background.
    virtual void toForeground() = 0;
};

/// The desktop program: the window and its loop until the game ends; exit status 0 on a clean end.
/// With no display: one line saying so, then the first scene headless as `runHeadless` (exit 0).
int runWindowed(const WindowOptions& options);

}  // namespace wh
