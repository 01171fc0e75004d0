// Benchmark: the native side of bench/web_frame.mjs. Level 1 of the first environment, set up from the
// store as the menu leaves it, on the phone's screen of the browser benchmark (1688x780 device pixels),
// drawn offscreen with OpenGL ES 3 on whatever EGL offers (Mesa's software renderer without a GPU).
// Each of 300 frames is the engine's frame (scripts, services, physics), then collecting and drawing it,
// ended with glFinish; the medians are printed on one line that web_frame.mjs reads.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "game/game.h"
#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "tests/support/bench_run.h"

namespace {
constexpr int kFrames = 300;
constexpr int kWidth = 1688, kHeight = 780;

std::vector<double> g_engineMs, g_drawMs, g_frameMs;
wh::RenderStats g_stats;

void BM_WebLevelNative(benchmark::State& state) {
    g_engineMs.clear();
    g_drawMs.clear();
    g_frameMs.clear();
    std::string error;
    auto target = wh::openOffscreen({kWidth, kHeight}, error);
    auto renderer = target ? wh::makeGles3Renderer(error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    wh::Engine e;
    wh::installServices(e);
    // What tapping level 1 in the level selection stores before the level loads.
    wh::prefs(e).setInt("Enviorment1", 1);
    wh::RunOptions run;
    run.scene = "ENVIORMENT1";
    run.width = kWidth;
    run.height = kHeight;
    if (wh::startScene(e, run) >= 0) {
        state.SkipWithError("the level did not start");
        return;
    }
    if (!e.findWithTag("PushObjects")) {
        state.SkipWithError("level 1 set up no items");
        return;
    }
    e.system<wh::Input>()->loadScript(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})");
    e.runFrames(40);
    wh::DrawFrame frame;
    for (int i = 0; i < 5; ++i) {  // the first frames compile shaders and fill buffers
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        renderer->finish();
    }
    using Clock = std::chrono::steady_clock;
    const auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    for (auto _ : state) {
        const auto start = Clock::now();
        e.runFrames(1);
        const auto stepped = Clock::now();
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        renderer->finish();
        const auto drawn = Clock::now();
        g_engineMs.push_back(ms(start, stepped));
        g_drawMs.push_back(ms(stepped, drawn));
        g_frameMs.push_back(ms(start, drawn));
        state.SetIterationTime(ms(start, drawn) / 1000.0);
    }
    g_stats = renderer->stats();
}
BENCHMARK(BM_WebLevelNative)->Iterations(kFrames)->UseManualTime()->Unit(benchmark::kMillisecond);

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}
}  // namespace

int main(int argc, char** argv) {
    game::registerGame();
    const int status = benchutil::run(argc, argv, [](const benchutil::BestTimes&) {
        if (g_frameMs.empty()) return;
        std::printf(
            "native level 1 at %dx%d: frame median %.2f ms (engine %.2f ms, collecting and drawing %.2f ms) over %zu "
            "frames, %d draw calls, %lld triangles\n",
            kWidth, kHeight, median(g_frameMs), median(g_engineMs), median(g_drawMs), g_frameMs.size(),
            g_stats.drawCalls, g_stats.triangles);
    });
    return g_frameMs.empty() ? 1 : status;
}
