// The window on a desktop: a display server is needed, and the program's own loop sleeps between steps.
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/app/detail/window_target.h"

namespace wh::windowtarget {

bool haveDisplay() {
    // With neither variable SDL would probe every video back end and print complaints: say it once.
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
}

double earliness() { return 0.0005; }

void fitWindow(int&, int&) {}

// A high-density display gives the window more drawable pixels than window units.
float pixelRatio(int drawableWidth, int windowWidth) {
    return drawableWidth > 0 && windowWidth > 0 ? static_cast<float>(drawableWidth) / static_cast<float>(windowWidth)
                                                : 1.0f;
}
bool inPage() { return false; }
void vibrate(int) {}         // a desktop has nothing to buzz
void keepScreenOn(bool) {}   // nor a screen that sleeps on a game in front

int loop(std::unique_ptr<GameWindow> window) {
    for (;;) {
        const FrameStep step = window->frame();
        if (!step.running) break;
        if (step.waitSeconds > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(step.waitSeconds));
    }
    window->close();
    return 0;
}

}  // namespace wh::windowtarget
