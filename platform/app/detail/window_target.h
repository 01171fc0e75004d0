// What the window does differently on each target. Each build links one of window_desktop.cpp and
// window_web.cpp (CMakeLists.txt picks by the file name). Private to app.
#pragma once
#include <memory>

#include "platform/app/window.h"

namespace wh::windowtarget {

/// True when a window can open at all (a desktop needs a display server; a page has its canvas).
bool haveDisplay();
/// Seconds a frame step may come before it is due and still run the frame.
double earliness();
/// Adjusts the asked window size in screen units to what the target gives the game.
void fitWindow(int& width, int& height);
/// Screen pixels per CSS pixel (1/96 inch) of the window, given its drawable and window widths.
float pixelRatio(int drawableWidth, int windowWidth);
/// True when the program runs in a browser page that plays it (false on a desktop and in node).
bool inPage();
/// Hands a vibration of `milliseconds` to the page's browser (nothing elsewhere, or without one).
void vibrate(int milliseconds);
/// Takes (true) or releases the page's screen wake lock (nothing elsewhere).
void keepScreenOn(bool on);
/// Runs the window's frame steps until the game ends, or hands them to the platform's own loop;
/// the program's exit status.
int loop(std::unique_ptr<GameWindow> window);

}  // namespace wh::windowtarget
