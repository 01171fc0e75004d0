// The whiskers program: play in a window, headless runs, the scene check and screenshots.
#include <CLI/CLI.hpp>
#include <csignal>
#include <cstdio>
#include <filesystem>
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
// "WxH" in pixels; a bad one is reported.
bool parseSize(const std::string& text, int& width, int& height) {
    int w = 0, h = 0;
    char extra = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &extra) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192) {
        std::fprintf(stderr, "--size wants WxH with sides from 1 to 8192, not \"%s\"\n", text.c_str());
        return false;
    }
    width = w;
    height = h;
    return true;
}

// `whiskers save export|import FILE`: the saved progress to a save file, or a save file's into the store.
int runSave(bool exporting, std::string storePath, const std::string& file) {
    if (storePath.empty()) storePath = wh::Prefs::defaultPath();
    if (storePath.empty()) {
        std::fprintf(stderr, "save: there is no store to use (give --prefs PATH)\n");
        return 1;
    }
    std::error_code ec;
    if (exporting && !std::filesystem::exists(storePath, ec)) {
        std::fprintf(stderr, "save: there is no saved progress at %s\n", storePath.c_str());
        return 1;
    }
    wh::Prefs store(storePath);
    if (exporting) {
        if (const std::string error = wh::exportSaveFile(store, file); !error.empty()) {
            std::fprintf(stderr, "save: %s\n", error.c_str());
            return 1;
        }
        std::printf("exported %zu values from %s to %s\n", store.values().size(), storePath.c_str(), file.c_str());
        return 0;
    }
    if (!store.persistent()) {
        std::fprintf(stderr, "save: cannot write %s; nothing imported\n", storePath.c_str());
        return 1;
    }
    const wh::ImportResult r = wh::importSaveFile(store, file);
    if (!r.ok) {
        std::fprintf(stderr, "save: %s: %s\n", file.c_str(), r.message.c_str());
        return 1;
    }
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
        "  whiskers autoplay [--seed S] [--prefs PATH] [--until SCENE|all] [--verbose]\n"
        "                                 a bot plays the whole game headless through the screen, from a fresh store\n"
        "  whiskers save export|import FILE [--prefs PATH]\n"
        "                                 the saved progress to a save file, or a save file's in its place\n"
        "  whiskers --help                this text");
    wh::RunOptions opts;
    bool headless = false;
    app.add_flag("--headless", headless, "run with no window, audio device or GPU");
    app.add_option("--scene", opts.scene, "scene name or build index (default: build index 0)");
    CLI::Option* framesOption =
        app.add_option("--frames", opts.frames, "frames to run, 1/60 s each")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", opts.seed, "random seed");
    app.add_option("--prefs", opts.prefsPath, "preferences file (default: the user's data folder)");
    app.add_option("--input", opts.inputPath, "scripted input timeline (JSON) or a recorded session");
    app.add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    app.add_flag("--digest", opts.digest, "print a digest of the final state");
    app.add_flag("--sound", opts.sound, "play sound on the device, frames paced to real time");
    std::string playSize;
    bool fullscreen = false;
    int fps = 0;
    app.add_option("--size", playSize, "window size WxH (default 1280x720)");
    app.add_flag("--fullscreen", fullscreen, "fill the screen");
    app.add_option("--fps", fps, "frame cap, 30 or 60 (default: the player's setting)")->check(CLI::IsMember({30, 60}));
    bool verbose = false;
    app.add_flag("--verbose", verbose, "show every log line on stderr, not only warnings");
    CLI::App* check = app.add_subcommand("check", "check every scene of the build list, run nothing");
    check->add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    CLI::App* shot = app.add_subcommand("screenshot", "run a scene headless and draw its last frame into a PNG");
    wh::RunOptions shotOpts;
    shotOpts.frames = 60;
    std::string shotOut, shotSize;
    shot->add_option("--scene", shotOpts.scene, "scene name or build index (default: build index 0)");
    CLI::Option* shotFrames = shot->add_option("--frames", shotOpts.frames, "frames to run first, 1/60 s each")
                                  ->check(CLI::NonNegativeNumber);
    shot->add_option("--size", shotSize, "picture size WxH in pixels (default 1280x720)");
    shot->add_option("--seed", shotOpts.seed, "random seed");
    shot->add_option("--prefs", shotOpts.prefsPath, "preferences file (default: the user's data folder)");
    shot->add_option("--input", shotOpts.inputPath, "scripted input timeline (JSON)");
    shot->add_option("--assets", shotOpts.assetsDir, "assets folder (default: the one beside the sources)");
    shot->add_option("--out", shotOut, "the PNG file to write")->required();
    game::AutoplayOptions autoplay;
    CLI::App* bot = app.add_subcommand("autoplay", "a bot plays the whole game headless, through the screen");
    bot->add_option("--seed", autoplay.seed, "random seed");
    bot->add_option("--prefs", autoplay.prefsPath, "a fresh preferences file (default: a temporary one)");
    bot->add_option("--until", autoplay.until, "stop once this scene is reached (default: all)");
    bot->add_flag("--verbose", autoplay.verbose, "print every target and the engine's log");
    bot->add_option("--assets", autoplay.assetsDir, "assets folder (default: the one beside the sources)");
    // Saves kept outside the game.
    CLI::App* save = app.add_subcommand("save", "export the saved progress to a file, or import one");
    save->require_subcommand(1);
    std::string saveStore, saveFile;
    CLI::App* saveExport = save->add_subcommand("export", "write the saved progress to FILE");
    CLI::App* saveImport =
        save->add_subcommand("import", "replace the saved progress by FILE's (a damaged file changes nothing)");
    for (CLI::App* sub : {saveExport, saveImport}) {
        sub->add_option("FILE", saveFile, "the save file")->required();
        sub->add_option("--prefs", saveStore, "preferences file (default: the user's data folder)");
    }
    CLI11_PARSE(app, argc, argv);

    opts.framesGiven = framesOption->count() > 0;
    shotOpts.framesGiven = shotFrames->count() > 0;
    wh::Log::setVerbose(verbose);
    game::registerGame();
    if (*save) return runSave(saveExport->parsed(), saveStore, saveFile);
    if (*check) return wh::checkScenes(opts.assetsDir);
    if (*shot) {
        if (!shotSize.empty() && !parseSize(shotSize, shotOpts.width, shotOpts.height)) return 2;
        return wh::runScreenshot(shotOpts, shotOut);
    }
    if (*bot) return game::runAutoplay(autoplay);
    if (!headless) {
        wh::WindowOptions window;
        window.run = opts;
        window.fullscreen = fullscreen;
        window.frameCap = fps;
        if (!playSize.empty() && !parseSize(playSize, window.width, window.height)) return 2;
        return wh::runWindowed(window);
    }
    return wh::runHeadless(opts);
}
