// The whiskers program: play (for now the headless runner on the first scene), or headless runs.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "game/registry.h"
#include "platform/app/runner.h"

int main(int argc, char** argv) {
    CLI::App app{"Whiskers: steer a pet cat through two play environments."};
    app.footer(
        "Modes:\n"
        "  whiskers                       play (the window comes later; until then the first scene runs headless)\n"
        "  whiskers --headless --scene NAME|INDEX --frames N [--seed S] [--prefs PATH] [--input FILE]\n"
        "                                 run a scene of the build list with no window, on a virtual clock\n"
        "  whiskers check [--assets DIR]  check every scene of the build list against the game's scripts\n"
        "  whiskers --help                this text");
    wh::RunOptions opts;
    bool headless = false;
    app.add_flag("--headless", headless, "run with no window, audio device or GPU");
    app.add_option("--scene", opts.scene, "scene name or build index (default: build index 0)");
    app.add_option("--frames", opts.frames, "frames to run, 1/60 s each")->check(CLI::NonNegativeNumber);
    app.add_option("--seed", opts.seed, "random seed");
    app.add_option("--prefs", opts.prefsPath, "preferences file (default: the user's data folder)");
    app.add_option("--input", opts.inputPath, "scripted input timeline (JSON)");
    app.add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    app.add_flag("--digest", opts.digest, "print a digest of the final state");
    CLI::App* check = app.add_subcommand("check", "check every scene of the build list, run nothing");
    check->add_option("--assets", opts.assetsDir, "assets folder (default: the one beside the sources)");
    CLI11_PARSE(app, argc, argv);

    game::registerGameClasses();
    if (*check) return wh::checkScenes(opts.assetsDir);
    if (!headless) {
        std::printf("No window yet: running build index 0 headless for %d frames.\n", opts.frames);
        opts.scene = "0";
    }
    return wh::runHeadless(opts);
}
