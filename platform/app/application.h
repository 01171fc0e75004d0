// Requests to the application as a whole: open a web address (the store pages) and quit.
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

/// Asks the running engine to quit after the current frame (Engine::requestQuit).
void quit();

}  // namespace wh
