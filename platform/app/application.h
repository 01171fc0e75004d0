// Requests to the application as a whole: open a web address (the store pages), quit, and what a phone
// does for the game (a short vibration, the screen kept on while a level runs).
#pragma once
#include <string>
#include <string_view>

namespace wh {

/// Whether the program runs without a desktop to open addresses on. True by default (tests, the
/// headless runner); the desktop player switches it off at start.
void setHeadless(bool headless);
bool isHeadless();

/// The program a desktop opens addresses with (default "xdg-open"), found on PATH unless it has a slash.
void setUrlOpener(std::string program);

/// Opens an http or https address. Every other scheme (javascript:, file:, ...) and any address with
/// spaces or control characters is refused with a warning. Headless the address is only logged
/// ("open url: ADDRESS"); on a desktop it is also handed, as one argument and without a shell, to the
/// opener program. Returns false when refused or when the opener could not be started.
bool openUrl(std::string_view address);

/// True in a browser page, where the player, not the game, ends the session and there is no store app
/// to hand addresses to. The web build's page says so at start; tests set it to try the page's ways.
void setInPage(bool page);
bool inPage();

/// Asks the running engine to quit after the current frame (Engine::requestQuit). In a page there is
/// nothing to quit to: the request is refused with a warning and the game goes on.
void quit();

/// A short buzz of the phone, `milliseconds` long (clamped to 1..1000). Only a page passes it on (to
/// the browser's vibration, where the device has one); elsewhere it is a debug line ("vibrate 30").
void vibrate(int milliseconds);

/// Asks that the screen stay on (true while a level runs) or lets it sleep again. Only a change is
/// passed on: a page takes or releases a screen wake lock; elsewhere a debug line ("screen on: kept").
void keepScreenOn(bool on);
/// What was last asked of keepScreenOn (false at start).
bool screenKeptOn();

}  // namespace wh
