// The whiskers program: play in a window, headless runs, the scene check and screenshots.
#include <CLI/CLI.hpp>
#include <charconv>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <string>
#include <system_error>

#include "game/autoplay/autoplay.h"
#include "game/game.h"
#include "platform/app/runner.h"
#include "platform/app/window.h"
#include "platform/core/log.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/save_file.h"

namespace {
// A whole number in decimal digits, nothing else: no sign, no spaces, no exponent.
bool parseWhole(const std::string& text, unsigned long long& value) {
    // No terminator is needed: the parse is bounded by this end pointer, and the same pointer
    // later tells whether every character was used.
    const char* end = text.data() + text.size();
    // For an unsigned type from_chars takes no sign and skips no spaces, so "-1" and " 5" fail at
    // their first character. A number too large for the type gives an error code and leaves value
    // as it was.
    const auto [stop, ec] = std::from_chars(text.data(), end, value);
    // The stop == end test refuses trailing characters: "12x" parses as 12 without an error but
    // stops at the x.
    return !text.empty() && ec == std::errc() && stop == end;
}

// The option's own checks, run on the text as typed (before the option library converts it, which would wrap -1
// round or clamp what is too large), each saying what it wanted. The library puts "--name: " in front.
CLI::Validator wholeNumber(const std::string& what, unsigned long long low, unsigned long long high) {
    // Built once and used twice: in the error message, and as the validator's description, which
    // the help text shows beside the option.
    const std::string range = std::to_string(low) + " to " + std::to_string(high);
    // Captured by value, because the validator is kept by the option and runs during the parse,
    // long after these parameters are gone.
    return CLI::Validator(
        [=](std::string& text) -> std::string {
            unsigned long long v = 0;
            // An empty string is the library's sign for "accepted". The text is left untouched, so
            // the library goes on to convert what was typed.
            if (parseWhole(text, v) && v >= low && v <= high) return {};
            return "expected " + what + " from " + range + ", got " + wh::printable(text, 40);
        },
        range);
}

CLI::Validator frameRate() {
    // The text itself is compared, not its value, so "030" or "60.0" is refused even though the
    // number would fit.
    return CLI::Validator(
        [](std::string& text) -> std::string {
            if (text == "30" || text == "60") return {};
            return "expected 30 or 60 frames a second, got " + wh::printable(text, 40);
        },
        "30 or 60");
}

// "WxH" in pixels, each side from 1 to 8192.
bool parseSize(const std::string& text, int& width, int& height) {
    // The first x splits the text: "1280x720" gives "1280" and "720". With "1x2x3" the right half
    // is "2x3", which parseWhole refuses; "x720" and "640x" leave an empty half, refused as well.
    const std::size_t x = text.find('x');
    if (x == std::string::npos) return false;
    unsigned long long w = 0, h = 0;
    if (!parseWhole(text.substr(0, x), w) || !parseWhole(text.substr(x + 1), h)) return false;
    // Checked while the sides are still unsigned long long, so the casts to int below cannot
    // overflow.
    if (w < 1 || h < 1 || w > 8192 || h > 8192) return false;
    // The outputs are written only once both halves have passed, so on failure the caller keeps
    // the values it had.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// The parsed sides are thrown away here. The option stores the text, and main runs parseSize on it
// again once the mode is known.
CLI::Validator screenSize() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            int w = 0, h = 0;
            if (parseSize(text, w, h)) return {};
            return "expected WxH with sides from 1 to 8192, got " + wh::printable(text, 40);
        },
        "WxH");
}

// A usage error is one line on stderr and exit status 2, whichever check found it.
int usageError(const CLI::ParseError& error) {
    std::string line = wh::printable(error.what(), 300);
    // Our own checks say what they expected; the library's other messages get a pointer to the list.
    if (dynamic_cast<const CLI::ValidationError*>(&error) == nullptr) line += " (whiskers --help lists the options)";
    // Printed through "%s" because the message can quote what the user typed, and a percent sign
    // in it must not act as a format.
    std::fprintf(stderr, "%s\n", line.c_str());
    return 2;
}

// The largest int: 2147483647 passes the check and 2147483648 is refused.
constexpr unsigned long long kMaxFrames = std::numeric_limits<int>::max();
// With a 64-bit unsigned long long this bound refuses nothing itself; a longer number already
// fails in parseWhole as out of range.
constexpr unsigned long long kMaxSeed = std::numeric_limits<std::uint64_t>::max();

// `whiskers save export|import FILE`: the saved progress to a save file, or a save file's into the store.
int runSave(bool exporting, std::string storePath, const std::string& file) {
    // The default path can come back empty too, which is why the same test follows again.
    if (storePath.empty()) storePath = wh::Prefs::defaultPath();
    if (storePath.empty()) {
        std::fprintf(stderr, "save: there is no store to use (give --prefs PATH)\n");
        return 1;
    }
    std::error_code ec;
    // Asked before the store is opened on that path. The error_code overload does not throw; a
    // failed lookup counts as "not there". An import skips this, since its store need not exist
    // yet.
    if (exporting && !std::filesystem::exists(storePath, ec)) {
        std::fprintf(stderr, "save: there is no saved progress at %s\n", storePath.c_str());
        return 1;
    }
    wh::Prefs store(storePath);
    if (exporting) {
        // An empty string means the export succeeded; otherwise it holds the reason.
        if (const std::string error = wh::exportSaveFile(store, file); !error.empty()) {
            std::fprintf(stderr, "save: %s\n", error.c_str());
            return 1;
        }
        std::printf("exported %zu values from %s to %s\n", store.values().size(), storePath.c_str(), file.c_str());
        return 0;
    }
    // Tested before the import touches the store, so a store that cannot keep values is reported
    // with nothing changed. Exporting only reads the store and does not need this.
    if (!store.persistent()) {
        std::fprintf(stderr, "save: cannot write %s; nothing imported\n", storePath.c_str());
        return 1;
    }
    const wh::ImportResult r = wh::importSaveFile(store, file);
    if (!r.ok) {
        std::fprintf(stderr, "save: %s: %s\n", file.c_str(), r.message.c_str());
        return 1;
    }
    // The import counts as done only when its values have reached the file, so flush comes first
    // and the unwritten count is read after it.
    store.flush();
    if (store.unwritten() != 0) {
        std::fprintf(stderr, "save: could not write %s (%s); it is as it was\n", storePath.c_str(),
                     store.writeProblem().c_str());
        return 1;
    }
    std::printf("imported %zu values from %s into %s\n", r.keys, file.c_str(), storePath.c_str());
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    // A file-size limit (ulimit -f) then fails the store's write with EFBIG, which it retries, instead of
    // ending the game.
    std::signal(SIGXFSZ, SIG_IGN);
    CLI::App app{"Whiskers: steer a pet cat through two play environments."};
    app.footer(
        "Modes:\n"
        "  whiskers [--size WxH] [--fullscreen] [--fps 30|60]\n"
        "                                 play in a window (with no display: the splash headless)\n"
        "  whiskers --headless --scene NAME|INDEX --frames N [--seed S] [--prefs PATH] [--input FILE] [--sound]\n"
        "                                 run a scene of the build list with no window, on a virtual clock\n"
        "  whiskers check [--assets DIR]  check every scene of the build list against the game's scripts\n"
        "  whiskers screenshot --scene NAME|INDEX [--frames N] [--size WxH] [--input FILE] [--prefs PATH] --out "
        "FILE.png\n"
        "                                 run a scene headless, then draw its last frame offscreen into a PNG\n"
        "  whiskers autoplay [--seed S] [--prefs PATH] [--until SCENE|all] [--album DIR] [--verbose]\n"
        "                                 a bot plays the whole game headless through the screen, from a fresh store\n"
        "  whiskers save export|import FILE [--prefs PATH]\n"
        "                                 the saved progress to a save file, or a save file's in its place\n"
        "  whiskers --help                this text");
    // Filled by the top-level options, for the windowed and headless runs. The options below bind
    // to variables by reference, so these must stay alive until app.parse has run.
    wh::RunOptions opts;
    bool headless = false;
    app.add_flag("--headless", headless, "run with no window, audio device or GPU");
    app.add_option("--scene", opts.scene, "scene name or build index (default: build index 0)");
    // The option is kept so that, after the parse, its count can tell a typed value from the
    // default.
    CLI::Option* framesOption = app.add_option("--frames", opts.frames, "frames to run, 1/60 s each")
                                    ->check(wholeNumber("a whole number of frames", 0, kMaxFrames));
    app.add_option("--seed", opts.seed, "random seed")->check(wholeNumber("a whole number", 0, kMaxSeed));
    app.add_option("--prefs", opts.prefsPath, "preferences file (default: the user's data folder)");
    app.add_option("--input", opts.inputPath, "scripted input timeline (JSON) or a recorded session");
    app.add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    app.add_flag("--digest", opts.digest, "print a digest of the final state");
    app.add_flag("--sound", opts.sound, "play sound on the device, frames paced to real time");
    // Left empty when --size is not given, which later means keeping the window's default sides.
    std::string playSize;
    bool fullscreen = false;
    // 0 stands for "not given"; the check lets only 30 or 60 replace it.
    int fps = 0;
    app.add_option("--size", playSize, "window size WxH (default 1280x720)")->check(screenSize());
    app.add_flag("--fullscreen", fullscreen, "fill the screen");
    app.add_option("--fps", fps, "frame cap, 30 or 60 (default: the player's setting)")->check(frameRate());
    bool verbose = false;
    app.add_flag("--verbose", verbose, "show every log line on stderr, not only warnings");
    CLI::App* check = app.add_subcommand("check", "check every scene of the build list, run nothing");
    // Bound to the same field as the top-level --assets, so the folder may be given before or
    // after the word check.
    check->add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    CLI::App* shot = app.add_subcommand("screenshot", "run a scene headless and draw its last frame into a PNG");
    // Kept apart from opts so that the screenshot has its own defaults: 60 frames at 1/60 s each,
    // one simulated second before the picture.
    wh::RunOptions shotOpts;
    shotOpts.frames = 60;
    std::string shotOut, shotSize;
    shot->add_option("--scene", shotOpts.scene, "scene name or build index (default: build index 0)");
    CLI::Option* shotFrames = shot->add_option("--frames", shotOpts.frames, "frames to run first, 1/60 s each")
                                  ->check(wholeNumber("a whole number of frames", 0, kMaxFrames));
    shot->add_option("--size", shotSize, "picture size WxH in pixels (default 1280x720)")->check(screenSize());
    shot->add_option("--seed", shotOpts.seed, "random seed")->check(wholeNumber("a whole number", 0, kMaxSeed));
    shot->add_option("--prefs", shotOpts.prefsPath, "preferences file (default: the user's data folder)");
    shot->add_option("--input", shotOpts.inputPath, "scripted input timeline (JSON)");
    shot->add_option("--assets", shotOpts.assetsDir, "assets folder (default: the one beside the sources)");
    // Required only when the screenshot subcommand is used; the other modes parse without it.
    shot->add_option("--out", shotOut, "the PNG file to write")->required();
    game::AutoplayOptions autoplay;
    CLI::App* bot = app.add_subcommand("autoplay", "a bot plays the whole game headless, through the screen");
    bot->add_option("--seed", autoplay.seed, "random seed")->check(wholeNumber("a whole number", 0, kMaxSeed));
    bot->add_option("--prefs", autoplay.prefsPath, "a fresh preferences file (default: a temporary one)");
    bot->add_option("--until", autoplay.until, "stop once this scene is reached (default: all)");
    bot->add_flag("--verbose", autoplay.verbose, "print every target and the engine's log");
    bot->add_option("--assets", autoplay.assetsDir, "assets folder (default: the one beside the sources)");
    bot->add_option("--album", autoplay.albumDir, "a folder for a picture of the screen at every step and every 30 s");
    // Saves kept outside the game.
    CLI::App* save = app.add_subcommand("save", "export the saved progress to a file, or import one");
    // Exactly one of export and import must follow, so a bare "whiskers save" is a usage error.
    save->require_subcommand(1);
    // Both subcommands can share these two variables, because only one of them is accepted in a
    // run.
    std::string saveStore, saveFile;
    CLI::App* saveExport = save->add_subcommand("export", "write the saved progress to FILE");
    CLI::App* saveImport =
        save->add_subcommand("import", "replace the saved progress by FILE's (a damaged file changes nothing)");
    for (CLI::App* sub : {saveExport, saveImport}) {
        sub->add_option("FILE", saveFile, "the save file")->required();
        sub->add_option("--prefs", saveStore, "preferences file (default: the user's data folder)");
    }
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {  // --help
        // Success is itself a kind of ParseError, so its handler must come first; otherwise asking
        // for help would end as a usage error with status 2. Here exit prints the help and returns
        // 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        return usageError(error);
    }

    // Counts are known only after the parse. They tell "--frames 60" from a screenshot's untouched
    // default of 60, which the value alone cannot.
    opts.framesGiven = framesOption->count() > 0;
    shotOpts.framesGiven = shotFrames->count() > 0;
    // Set before the game is registered and a mode starts, so that their log lines follow it. The
    // autoplay subcommand's own --verbose goes into its options instead.
    wh::Log::setVerbose(verbose);
    // The art is read from the assets folder the chosen mode names.
    game::registerGame(*shot ? shotOpts.assetsDir : *bot ? autoplay.assetsDir : opts.assetsDir);
    // Since one of the two subcommands is required, export not being parsed means import.
    if (*save) return runSave(saveExport->parsed(), saveStore, saveFile);
    if (*check) return wh::checkScenes(opts.assetsDir);
    if (*shot) {
        if (!shotSize.empty()) parseSize(shotSize, shotOpts.width, shotOpts.height);  // checked above
        return wh::runScreenshot(shotOpts, shotOut);
    }
    if (*bot) return game::runAutoplay(autoplay);
    if (!headless) {
        wh::WindowOptions window;
        // Taken after framesGiven was filled in above, so the windowed run sees it too.
        window.run = opts;
        window.fullscreen = fullscreen;
        window.frameCap = fps;
        if (!playSize.empty()) parseSize(playSize, window.width, window.height);  // checked above
        return wh::runWindowed(window);
    }
    // Reached with --headless and no subcommand; --size, --fullscreen and --fps have no effect
    // here.
    return wh::runHeadless(opts);
}
