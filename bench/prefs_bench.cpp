// Benchmark: one frame's preferences traffic through the store, against the same on a plain hash
// map, with the ratio of the two printed at the end.
#include "platform/prefs/prefs.h"

#include "platform/core/log.h"
#include "tests/support/bench_run.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("whiskers-prefs-bench-" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

// A level frame: the look-ahead posts "Attack" and "Zuban" (usually unchanged), one counter moves,
// one setting is read.
void BM_PrefsFrame(benchmark::State& state) {
    TempDir dir;
    wh::Prefs prefs((dir.path / "prefs.db").string());
    if (!prefs.persistent()) state.SkipWithError("store did not open a file");
    prefs.setString("Attack", "break");
    prefs.setString("Zuban", "haan");
    prefs.setInt("Enviorment1", 3);
    prefs.flush();
    int coin = 0;
    for (auto _ : state) {
        prefs.setString("Attack", "break");
        prefs.setString("Zuban", "haan");
        prefs.setInt("Coin", ++coin);
        benchmark::DoNotOptimize(prefs.getInt("Enviorment1"));
    }
}
BENCHMARK(BM_PrefsFrame)->Repetitions(5);  // the best of five: a shared machine is noisy

void BM_MapFrame(benchmark::State& state) {
    struct Value {
        int i = 0;
        std::string s;
    };
    std::unordered_map<std::string, Value> map;
    // Keys built once, the map's best case.
    const std::string attack = "Attack", zuban = "Zuban", coinKey = "Coin", level = "Enviorment1";
    map[attack].s = "break";
    map[zuban].s = "haan";
    map[level].i = 3;
    int coin = 0;
    for (auto _ : state) {
        map[attack].s = "break";
        map[zuban].s = "haan";
        map[coinKey].i = ++coin;
        benchmark::DoNotOptimize(map[level].i);
    }
}
BENCHMARK(BM_MapFrame)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    wh::Log::setEcho(false);  // each run opens a store, and its line would break up the table
    return benchutil::run(argc, argv, [](const benchutil::BestTimes& reporter) {
        const auto prefs = reporter.of("BM_PrefsFrame"), map = reporter.of("BM_MapFrame");
        if (prefs && map && *map > 0) std::printf("prefs/map ratio: %.2f\n", *prefs / *map);
    });
}
