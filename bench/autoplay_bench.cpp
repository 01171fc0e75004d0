// Benchmark: the whole autoplay (launch, menus, both environments, free roam, wardrobe) in one run,
// its simulated time against its wall time. The headless game is meant to run at least 1,000 times
// faster than real time, so a CI-sized machine can play the whole route in seconds.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "game/autoplay/autoplay.h"
#include "game/game.h"
#include "tests/support/bench_run.h"

namespace {

game::AutoplayReport g_best;  // the repetition with the best ratio

void BM_WholeAutoplay(benchmark::State& state) {
    game::AutoplayOptions options;
    options.quiet = true;
    game::AutoplayReport report;
    for (auto _ : state) {
        if (game::runAutoplay(options, &report) != 0) {
            state.SkipWithError("the autoplay did not finish the route");
            return;
        }
    }
    state.counters["levels"] = report.levelsWon;
    state.counters["simulated_s"] = report.simulatedSeconds;
    state.counters["x_real_time"] = report.wallSeconds > 0.0 ? report.simulatedSeconds / report.wallSeconds : 0.0;
    if (g_best.wallSeconds == 0.0 || report.wallSeconds < g_best.wallSeconds) g_best = report;
}
// The best of three: a shared machine is noisy.
BENCHMARK(BM_WholeAutoplay)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    game::registerGame();
    return benchutil::run(argc, argv, [](const benchutil::BestTimes&) {
        if (g_best.wallSeconds > 0.0)
            std::printf(
                "whole autoplay: %d levels won, %.1f s simulated in %.2f s of wall time: %.0fx real time "
                "(target at least 1000x)\n",
                g_best.levelsWon, g_best.simulatedSeconds, g_best.wallSeconds,
                g_best.simulatedSeconds / g_best.wallSeconds);
    });
}
