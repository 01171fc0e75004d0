// Opening addresses through the system's opener (no shell involved), quitting, and the phone's
// vibration and screen wake lock, which only a page passes on.
#include "platform/app/application.h"

#include <cctype>
#include <cstring>

#include "platform/core/checks.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

#include <algorithm>
#include <optional>

#include "platform/app/detail/window_target.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// In a page the address opens in a new tab, cut off from the game's page.
// clang-format off
EM_JS(void, openInBrowser, (const char* address), { window.open(UTF8ToString(address), "_blank", "noopener"); });
// clang-format on
#else
#include <spawn.h>
#include <sys/wait.h>

#include <thread>

extern char** environ;
#endif

namespace wh {
namespace {
bool g_headless = true;
std::string g_opener = "xdg-open";
std::optional<bool> g_inPage;  // unset: what the build says
bool g_screenOn = false;

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

// Only web pages: anything else could run code or read local files through the opener.
bool acceptable(std::string_view a) {
    std::size_t rest = 0;
    if (startsWithNoCase(a, "https://"))
        rest = 8;
    else if (startsWithNoCase(a, "http://"))
        rest = 7;
    else
        return false;
    if (a.size() == rest) return false;
    for (char c : a) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    return true;
}

}  // namespace

void setHeadless(bool headless) { g_headless = headless; }
bool isHeadless() { return g_headless; }
void setUrlOpener(std::string program) { g_opener = std::move(program); }

bool openUrl(std::string_view address) {
    if (!acceptable(address)) {
        refuse("openUrl", "address", printable(address, 200) + " (only http and https addresses)");
        return false;
    }
    Log::plain("open url: " + std::string(address));
    if (g_headless) return true;
#ifdef __EMSCRIPTEN__
    openInBrowser(std::string(address).c_str());
    return true;
#else

    std::string program = g_opener;
    std::string arg(address);
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        Log::warning("open url: cannot start " + program + ": " + std::strerror(rc));
        return false;
    }
    // The opener returns quickly; reap it off the main thread so it never lingers as a zombie.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
#endif
}

void setInPage(bool page) { g_inPage = page; }

bool inPage() {
    return g_inPage.value_or(windowtarget::inPage());
}

void quit() {
    if (inPage()) {
        Log::warning("quit: a page stays open until the player closes it");
        return;
    }
    Log::plain("quit requested");
    Engine::current().requestQuit();
}

void vibrate(int milliseconds) {
    const int ms = std::clamp(milliseconds, 1, 1000);
    Log::debug("vibrate " + std::to_string(ms));
    if (!g_headless) windowtarget::vibrate(ms);
}

void keepScreenOn(bool on) {
    if (on == g_screenOn) return;
    g_screenOn = on;
    Log::debug(on ? "screen on: kept" : "screen on: released");
    if (!g_headless) windowtarget::keepScreenOn(on);
}

bool screenKeptOn() { return g_screenOn; }

}  // namespace wh
