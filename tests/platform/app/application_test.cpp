// Opening addresses (logged headless; http and https only, handed over without a shell), quitting (not
// in a page), and the phone's vibration and screen wake lock as the game asks for them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "platform/app/application.h"
#include "platform/core/core.h"

using namespace wh;
namespace fs = std::filesystem;

namespace {
// Calls the application layer's free functions and reads their effect from the log, from an
// Engine, or from a file that a real child process writes. The headless flag, the opener, the
// in-page flag and the screen request belong to the process and not to a case, so they are put
// back after each one. That reset lets a case start by asserting a default, as those for headless
// mode and for pages do.
struct ApplicationTest : ::testing::Test {
    void SetUp() override { Log::clear(); }
    void TearDown() override {
        setHeadless(true);
        setUrlOpener("xdg-open");
        setInPage(false);
        keepScreenOn(false);
    }
};

// Covers other schemes in either case, a scheme that merely begins with "http", nothing after the
// slashes, a space or a newline inside, and the empty string.
const char* const kRefused[] = {
    "javascript:alert(1)", "file:///etc/passwd", "FILE:///etc/passwd",      "ftp://example.com/",       "mailto:a@b.c",
    "httpx://example.com", "https://",           "https://example.com/a b", "https://example.com/\nrm", "",
};
}  // namespace

TEST_F(ApplicationTest, HeadlessOnlyLogsTheAddress) {
    ASSERT_TRUE(isHeadless());  // the default
    for (const char* a : {"https://example.com/store?id=cat.game", "http://example.com", "HTTPS://EXAMPLE.COM"}) {
        EXPECT_TRUE(openUrl(a)) << a;
        EXPECT_EQ(Log::count(std::string("open url: ") + a), 1) << a;
    }
    for (const LogLine& l : Log::lines()) EXPECT_EQ(l.level, LogLevel::Plain) << l.text;
}

TEST_F(ApplicationTest, OtherSchemesAreRefusedHeadlessAndOnADesktop) {
    for (bool headless : {true, false}) {
        setHeadless(headless);
        setUrlOpener("/nonexistent/opener");  // reached only if a refusal leaks through
        for (const char* a : kRefused) {
            Log::clear();
            EXPECT_FALSE(openUrl(a)) << a;
            EXPECT_EQ(Log::count("openUrl: address refused: "), 1) << a;
            EXPECT_FALSE(Log::contains("open url: ")) << a;
            EXPECT_FALSE(Log::contains("cannot start")) << a;
            EXPECT_EQ(Log::lines().back().text.find('\n'), std::string::npos);  // no forged lines
        }
    }
}

TEST_F(ApplicationTest, DesktopHandsTheAddressOverAsOneArgumentWithoutAShell) {
    const fs::path dir = fs::temp_directory_path() / ("wh_open_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path opener = dir / "opener";
    {
        // The inner block closes the stream before the script is run; starting a file that is
        // still open for writing can fail.
        std::ofstream f(opener);
        // The script writes to args.tmp and then renames it, so the wait below, which looks only
        // for args.txt, cannot read a half-written file.
        f << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
             "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n";
    }
    fs::permissions(opener, fs::perms::owner_all);
    // Characters a shell would act on; the opener must receive them untouched.
    const std::string address = "https://example.com/a;touch${IFS}pwned$(id)&b='1'|`id`";
    setHeadless(false);
    setUrlOpener(opener.string());
    ASSERT_TRUE(openUrl(address));

    const fs::path out = dir / "args.txt";
    // The opener is a process of its own, so its result is polled for. After ten seconds the loop
    // gives up and the comparison fails instead of hanging.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!fs::exists(out) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    EXPECT_EQ(got.str(), "1\n" + address + "\n");
    // A relative path: a shell running the "touch" part would have left the file in the working
    // directory.
    EXPECT_FALSE(fs::exists("pwned"));

    setUrlOpener((dir / "missing").string());
    EXPECT_FALSE(openUrl("https://example.com"));
    EXPECT_EQ(Log::count("cannot start"), 1);
    fs::remove_all(dir);
}

TEST_F(ApplicationTest, QuitAsksTheEngineToQuit) {
    Engine e;
    EXPECT_FALSE(e.quitRequested());
    quit();
    EXPECT_TRUE(e.quitRequested());
}

TEST_F(ApplicationTest, APageRefusesToQuit) {
    Engine e;
    ASSERT_FALSE(inPage());  // the default off the web
    setInPage(true);
    quit();
    EXPECT_FALSE(e.quitRequested());
    EXPECT_EQ(Log::count("quit: a page stays open"), 1);
}

TEST_F(ApplicationTest, VibrationsAreClampedAndTheScreenRequestPassesOnlyChanges) {
    struct Row {
        int asked;
        const char* line;
    };
    // The accepted range is 1 to 1000: 30 passes unchanged, 0 and -5 rise to 1, and 5000 drops to
    // 1000.
    for (const Row& r : {Row{30, "vibrate 30"}, Row{0, "vibrate 1"}, Row{-5, "vibrate 1"}, Row{5000, "vibrate 1000"}}) {
        Log::clear();
        vibrate(r.asked);
        EXPECT_EQ(Log::count(r.line), 1) << r.asked;
    }
    Log::clear();
    // From the released state, the first true logs "kept", the second nothing, the first false
    // "released", the second nothing, and the last true "kept" again: two and one.
    for (bool on : {true, true, false, false, true}) keepScreenOn(on);
    EXPECT_EQ(Log::count("screen on: kept"), 2);
    EXPECT_EQ(Log::count("screen on: released"), 1);
    EXPECT_TRUE(screenKeptOn());
}
