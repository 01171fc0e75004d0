// The whiskers program given careless command lines: each is refused with one line saying what was
// expected and an exit status (2 for a usage error, 1 for a failed write), never an abort; and a run that
// is heard ends cleanly on Ctrl-C or SIGTERM.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "program.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {
fs::path tempDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("whiskers-cli-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}
}  // namespace

TEST(CommandLine, EveryBadOneIsOneLineAndItsStatus) {
    const fs::path d = tempDir("bad");
    fs::create_directories(d / "empty");
    std::ofstream(d / "played.db") << "progress";
    const std::string prefs = " --prefs " + (d / "p.db").string();
    const std::string empty = (d / "empty").string();
    const std::string shotPrefs = " --prefs " + (d / "shot.db").string();
    const std::string ranSplash = "ran 1 frames of Splash (seed 1)\n";
    struct Case {
        std::string args;
        int status;
        std::string out;  // the whole output
    };
    const Case cases[] = {
        // Numbers are checked as typed, each saying what it wanted.
        {"--frames abc", 2, "--frames: expected a whole number of frames from 0 to 2147483647, got abc\n"},
        {"--headless --frames 99999999999999", 2,
         "--frames: expected a whole number of frames from 0 to 2147483647, got 99999999999999\n"},
        {"screenshot --frames -1 --out x.png", 2,
         "--frames: expected a whole number of frames from 0 to 2147483647, got -1\n"},
        {"--fps 1e9", 2, "--fps: expected 30 or 60 frames a second, got 1e9\n"},
        {"--fps 45", 2, "--fps: expected 30 or 60 frames a second, got 45\n"},
        {"--headless --seed -1", 2, "--seed: expected a whole number from 0 to 18446744073709551615, got -1\n"},
        {"--headless --seed 18446744073709551616", 2,
         "--seed: expected a whole number from 0 to 18446744073709551615, got 18446744073709551616\n"},
        {"autoplay --seed 1234567890123456789012345678901234567890", 2,
         "--seed: expected a whole number from 0 to 18446744073709551615, got "
         "1234567890123456789012345678901234567890\n"},
        {"--size 0x720", 2, "--size: expected WxH with sides from 1 to 8192, got 0x720\n"},
        {"screenshot --size 640x --out x.png", 2, "--size: expected WxH with sides from 1 to 8192, got 640x\n"},
        // The option library's own refusals: the same status and one line.
        {"--bogus", 2, "The following argument was not expected: --bogus (whiskers --help lists the options)\n"},
        {"--headless --scene", 2, "--scene: 1 required TEXT missing (whiskers --help lists the options)\n"},
        {"screenshot --scene 0", 2, "--out is required (whiskers --help lists the options)\n"},
        // Autoplay's store and assets.
        {"autoplay --prefs " + d.string(), 2,
         "autoplay starts from a fresh store; " + d.string() + " is not a regular file\n"},
        {"autoplay --prefs /dev/null", 2, "autoplay starts from a fresh store; /dev/null is not a regular file\n"},
        {"autoplay --prefs " + (d / "played.db").string(), 2,
         "autoplay starts from a fresh store; " + (d / "played.db").string() + " already exists\n"},
        {"autoplay --assets /nonexistent" + prefs, 2, "/nonexistent: no such assets folder\n"},
        {"autoplay --assets " + empty + prefs, 2,
         empty + "/scenes/build.json: no scenes on the build list (missing or empty) in the assets folder " + empty +
             "\n"},
        // A picture that could not be written, to the end and closed, is a failure.
        {"screenshot --frames 1 --out /dev/full" + shotPrefs, 1,
         ranSplash + "screenshot: cannot write /dev/full: No space left on device\n"},
        {"screenshot --frames 1 --out " + (d / "no" / "x.png").string() + shotPrefs, 1,
         ranSplash + "screenshot: cannot write " + (d / "no" / "x.png").string() + ": No such file or directory\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        const whtest::ProgramResult r = whtest::runWhiskers(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
    }
    // A refused autoplay leaves no store behind: the same path is still fresh for the next try.
    EXPECT_FALSE(fs::exists(d / "p.db"));
    fs::remove_all(d);
}

namespace {
// Starts `whiskers ARGS...` with `env` added to its environment, its output going to `out`.
pid_t spawnWhiskers(const std::vector<std::string>& args, const std::vector<std::string>& env, const fs::path& out) {
    std::vector<std::string> argStore{WH_WHISKERS_EXE};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStore(env);
    for (char** v = environ; *v; ++v) envStore.emplace_back(*v);
    std::vector<char*> envp;
    for (std::string& v : envStore) envp.push_back(v.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Waits up to `limit` for the child to end by itself; its exit status, or -1 (then it is killed).
int exitStatusWithin(pid_t pid, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    int st = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (::waitpid(pid, &st, WNOHANG) == pid) return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &st, 0);
    return -1;
}
}  // namespace

// Heard through SDL's disk driver: once samples reach its file, the device is open and the run is paced
// to the wall clock; the signal ends it at the next frame with the usual last line.
TEST(CommandLine, AHeardRunStopsCleanlyOnCtrlCAndSigterm) {
    const fs::path d = tempDir("signal");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        const fs::path samples = d / "out.raw", out = d / "out.txt";
        fs::remove(samples);
        const pid_t pid =
            spawnWhiskers({"--headless", "--sound", "--frames", "100000", "--prefs", (d / "p.db").string()},
                          {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + samples.string()}, out);
        ASSERT_GT(pid, 0);
        const auto written = [&] {
            std::error_code ec;
            const std::uintmax_t n = fs::file_size(samples, ec);
            return ec ? std::uintmax_t{0} : n;
        };
        for (int i = 0; i < 1000 && written() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_GT(written(), 0u) << "the sound device did not open";
        ::kill(pid, signal);
        EXPECT_EQ(exitStatusWithin(pid, std::chrono::seconds(5)), 0);
        std::ifstream in(out);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_NE(text.str().find("frames of Splash (seed 1)\n"), std::string::npos) << text.str();
    }
    fs::remove_all(d);
}
