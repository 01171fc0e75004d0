// The window in a browser page: the canvas is the display, laid over the whole screen, and the
// browser's animation frame calls each step.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/app/detail/window_target.h"

namespace wh::windowtarget {

bool haveDisplay() { return true; }  // the page's canvas

// The browser calls each step on its animation frame, whose ticks wobble by a few milliseconds.
double earliness() { return 0.004; }

void fitWindow(int& width, int& height) {
    // The page lays the canvas over the whole screen; the window takes that size (SDL follows
    // later changes, a phone turned round).
    double cssW = 0, cssH = 0;
    emscripten_get_element_css_size("#canvas", &cssW, &cssH);
    if (cssW >= 1 && cssH >= 1) {
        width = static_cast<int>(cssW);
        height = static_cast<int>(cssH);
    }
}

// The page's devicePixelRatio: the canvas is drawn at that many pixels per CSS pixel.
float pixelRatio(int, int) { return static_cast<float>(emscripten_get_device_pixel_ratio()); }

int loop(std::unique_ptr<GameWindow> window) {
    // The page keeps the game: the browser calls the step on every animation frame from now on.
    emscripten_set_main_loop_arg(
        [](void* w) {
            if (!static_cast<GameWindow*>(w)->frame().running) emscripten_cancel_main_loop();
        },
        window.release(), 0, false);
    return 0;
}

}  // namespace wh::windowtarget
