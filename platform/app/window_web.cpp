// The window in a browser page: the canvas is the display, laid over the whole screen, and the
// browser's animation frame calls each step. A hidden page gets no animation frames, so the page tells
// the window itself when it is hidden and shown (web/pre.js), and the game stops at once.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "platform/app/detail/window_target.h"

// The page's services (web/pre.js keeps them on Module.whPage; the node program has none).
// clang-format off
EM_JS(int, wh_js_in_page, (), { return Module.whPage ? 1 : 0; });
EM_JS(void, wh_js_vibrate, (int ms), { if (Module.whPage) Module.whPage.vibrate(ms); });
EM_JS(void, wh_js_keep_screen_on, (int on), { if (Module.whPage) Module.whPage.keepScreenOn(!!on); });
// clang-format on

namespace wh::windowtarget {
namespace {
GameWindow* g_window = nullptr;  // the page's one window, from loop() until the game ends
}  // namespace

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
bool inPage() { return wh_js_in_page() != 0; }
void vibrate(int milliseconds) { wh_js_vibrate(milliseconds); }
void keepScreenOn(bool on) { wh_js_keep_screen_on(on ? 1 : 0); }

int loop(std::unique_ptr<GameWindow> window) {
    // The page keeps the game: the browser calls the step on every animation frame from now on.
    g_window = window.release();
    emscripten_set_main_loop_arg(
        [](void* w) {
            if (!static_cast<GameWindow*>(w)->frame().running) {
                emscripten_cancel_main_loop();
                g_window = nullptr;
            }
        },
        g_window, 0, false);
    return 0;
}

}  // namespace wh::windowtarget

// The page's call on its visibilitychange: 0 hidden, 1 shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void wh_page_visibility(int visible) {
    wh::GameWindow* w = wh::windowtarget::g_window;
    if (!w) return;
    if (visible)
        w->toForeground();
    else
        w->toBackground();
}
