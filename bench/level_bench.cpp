// Benchmark: one whole frame of a level scene (every script, every engine service, one physics step)
// in generated levels of 50, 500 and 5,000 items, with the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "game/level/Gamemanager.h"
#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/support/alloc_count.h"
#include "tests/support/bench_run.h"
#include "tests/support/level_scene.h"

namespace {

std::string num(float v) { return std::to_string(v); }

// The shared level scene (first environment, level 1) with `items` items on a grid 2 m apart: barrels,
// benches, pumpkins, balls and wooden boxes with box colliders, rigid bodies, push tags and indicators,
// resting on the ground. The cat stands on the ground facing a barrel.
std::string levelScene(int items) {
    static const char* const kinds[] = {"Barrell", "Bench", "Pumpkin", "Ball", "WoodBox"};
    static const char* const tags[] = {"PushObjects", "PushObjectsCircle", "Push"};
    testsupport::LevelScene scene;
    scene.target = [](int, int) { return 50; };
    scene.ground = true;
    scene.catBody = true;
    scene.catAt = glm::vec3(0.0f, 0.0f, -4.0f);
    scene.lookFrom = glm::vec3(0.0f, 0.3f, 0.4f);
    scene.startPoints.assign(5, scene.catAt);
    int side = 1;
    while (side * side < items) ++side;
    for (int i = 0; i < items; ++i) {
        // The first item stands right in front of the cat; the rest fill a grid beyond it.
        const float x = i == 0 ? 0.0f : 2.0f * static_cast<float>(i % side) - static_cast<float>(side);
        const float z = i == 0 ? -2.5f : 2.0f + 2.0f * static_cast<float>(i / side);
        scene.extra += R"(, {"name": ")" + std::string(kinds[i % 5]) + "_" + std::to_string(i) + R"(", "tag": ")" +
                       tags[i % 3] + R"(", "position": [)" + num(x) + ", 0.31, " + num(z) +
                       R"(], "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}, {"type": "Rigidbody"}],
                       "children": [{"name": "Complete"}, {"name": "Piece", "active": false},
                                    {"name": "Marker", "components": [{"type": "Indicator"}]}]})";
    }
    return scene.json();
}

struct Level {
    std::unique_ptr<wh::Engine> engine;

    explicit Level(int items) {
        wh::Log::setEcho(false);
        game::registerGame();
        engine = std::make_unique<wh::Engine>();
        wh::Engine& e = *engine;
        wh::installServices(e);  // as the program installs them
        wh::prefs().setInt("Enviorment1", 1);
        wh::installSceneFiles(
            e, wh::SceneSource::memory(
                   {{"Splash", R"({"objects": []})"}, {"ENVIORMENT1", levelScene(items)}},
                   {{"coin", R"({"name": "Coin", "tag": "Coin"})"}, {"confetti", R"({"name": "Confetti"})"}}));
        e.scenes().loadNow("ENVIORMENT1");
        // Objective panel confirmed: hunger drains. Then let the items settle and fall asleep.
        wh::prefs().setInt("START", 1);
        for (int i = 0; i < 300; ++i) frame();
    }
    ~Level() {
        engine.reset();
        wh::Log::clear();
    }

    // One frame of 0.02 s: exactly one physics step.
    void frame() {
        game::Uiscripts::instance->hungerslider->setValue(100.0f);  // never run out mid-benchmark
        engine->virtualClock()->advance(wh::Time::fixedDeltaTime);
        engine->frame();
    }
};

std::map<int, double> g_allocsPerFrame;

// One level at a time (one engine runs at a time), built once per size: the library calls a benchmark
// several times while it settles the iteration count, and the build and settling are not what we time.
std::unique_ptr<Level> g_level;
int g_levelItems = -1;

Level& levelWith(int items) {
    if (g_levelItems != items) {
        g_level.reset();
        g_level = std::make_unique<Level>(items);
        g_levelItems = items;
    }
    return *g_level;
}

void BM_LevelFrame(benchmark::State& state) {
    const int items = static_cast<int>(state.range(0));
    Level& level = levelWith(items);
    if (wh::Log::count("MissingReference") + wh::Log::count("Exception in") > 0)
        state.SkipWithError("the generated level reports script failures");
    if (game::Gamemanager::Instance->Temp != wh::find("Barrell_0"))
        state.SkipWithError("the cat does not face the first item");
    const long long before = benchutil::allocations();
    for (auto _ : state) level.frame();
    const long long allocs = benchutil::allocations() - before;
    const double perFrame = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.counters["allocs/frame"] = perFrame;
    state.counters["items"] = items;
    g_allocsPerFrame[items] = perFrame;
}
BENCHMARK(BM_LevelFrame)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The level manager's own share of a frame (counts, hunger, look-ahead), in the same levels: what the
// script adds on top of the engine's per-object work.
void BM_ActionLoop(benchmark::State& state) {
    Level& level = levelWith(static_cast<int>(state.range(0)));
    game::Gamemanager& manager = *game::Gamemanager::Instance;
    for (auto _ : state) level.engine->invoke(manager, "onFrame", [&] { manager.onFrame(); });
}
BENCHMARK(BM_ActionLoop)->Arg(50)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchutil::run(argc, argv, [](const benchutil::BestTimes&) {
        g_level.reset();
        for (const auto& [items, perFrame] : g_allocsPerFrame)
            std::printf("steady frame with %d items: %.2f heap allocations per frame\n", items, perFrame);
    });
}
