// Benchmark: building a scene from its file text as its objects grow, flat and nested, with each
// object referring to another by id, and unloading it again: that scene, and one parent holding all its
// objects as children; and reading every shipped model from its file, as the game does at start. The summary prints how the time grows from each size to the next: about 2x for
// twice the objects is linear.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/render/model_gltf.h"
#include "platform/render/models.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/support/bench_run.h"

namespace {

// `n` objects with a shape each; every tenth carries a child, and each button refers to the one before.
std::string sceneText(int n) {
    std::string s = R"({"scene": "Big", "objects": [)";
    s.reserve(static_cast<std::size_t>(n) * 120);
    for (int i = 0; i < n; ++i) {
        if (i) s += ",";
        s += R"({"id": "o)" + std::to_string(i) + R"(", "name": "Item)" + std::to_string(i) +
             R"(", "position": [1, 2, 3], "components": [{"type": "ShapeRenderer"})";
        if (i > 0)
            s += R"(, {"type": "Button", "onClick": [{"op": "x", "object": "#o)" + std::to_string(i - 1) + R"("}]})";
        s += "]";
        if (i % 10 == 0) s += R"(, "children": [{"name": "Child", "components": [{"type": "ShapeRenderer"}]}])";
        s += "}";
    }
    return s + "]}";
}

void BM_BuildScene(benchmark::State& state) {
    const std::string text = sceneText(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto e = std::make_unique<wh::Engine>();
            wh::installServices(*e);
            state.ResumeTiming();
            wh::loadSceneText(*e, text, "Big");
            benchmark::DoNotOptimize(e->find("Item0"));
            state.PauseTiming();
        }  // unloading is not what is measured
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildScene)->Arg(10000)->Arg(20000)->Arg(40000)->Arg(80000)->Unit(benchmark::kMillisecond)->Repetitions(2);

// One parent and `n` empty children: its list of children is what unloading goes through.
std::string wideText(int n) {
    std::string s = R"({"scene": "Wide", "objects": [{"name": "Parent", "children": [)";
    s.reserve(static_cast<std::size_t>(n) * 20);
    for (int i = 0; i < n; ++i) s += i ? R"(,{"name": "c"})" : R"({"name": "c"})";
    return s + "]}]}";
}

// Unloading as a scene change does it: the next scene (empty here) takes the loaded one's place.
void unload(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto e = std::make_unique<wh::Engine>();
            wh::installServices(*e);
            wh::loadSceneText(*e, text, "Big");
            state.ResumeTiming();
            wh::loadSceneText(*e, R"({"scene": "Empty", "objects": []})", "Empty");
            benchmark::DoNotOptimize(e->find("Item0"));
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_UnloadScene(benchmark::State& state) { unload(state, sceneText(static_cast<int>(state.range(0)))); }
void BM_UnloadChildren(benchmark::State& state) { unload(state, wideText(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_UnloadScene)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(2);
BENCHMARK(BM_UnloadChildren)
    ->RangeMultiplier(2)
    ->Range(10000, 80000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(2);

// Every shipped model read from its glTF file and registered, as the game does once at start.
void BM_LoadShippedModels(benchmark::State& state) {
    const std::string dir = wh::defaultAssetsDir() + "/models";
    std::size_t refused = 0;
    for (auto _ : state) refused = wh::loadModelFolder(dir).size();
    state.counters["models"] = static_cast<double>(wh::modelNames().size());
    state.counters["refused"] = static_cast<double>(refused);
}
BENCHMARK(BM_LoadShippedModels)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    wh::Log::setEcho(false);
    return benchutil::run(argc, argv, [](const benchutil::BestTimes& reporter) {
        for (const char* name : {"BM_BuildScene", "BM_UnloadScene", "BM_UnloadChildren"})
            for (int n = 10000; n < 80000; n *= 2) {
                const auto a = reporter.at(name, n);
                const auto b = reporter.at(name, n * 2);
                if (a && b && *a > 0) std::printf("%s: %d -> %d objects: time x%.2f\n", name, n, n * 2, *b / *a);
            }
    });
}
