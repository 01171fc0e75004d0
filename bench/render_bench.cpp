// Benchmark: drawing a level (its whole scene, every item, the HUD) at 1280x720 offscreen with OpenGL ES 3
// on whatever EGL offers (Mesa's software renderer on machines without a GPU). Each frame is collected,
// drawn and ended with glFinish; the median and 95th percentile of 200 frames are printed with the draw
// calls and triangles, with the renderer's own thread count and again with LP_NUM_THREADS=2.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/registry.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"

extern char** environ;

namespace {
std::vector<double> g_ms;
double g_cpuMs = 0.0;  // processor time of every thread, a frame: steadier than wall time on a busy machine

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
wh::RenderStats g_stats;

void BM_DrawLevel(benchmark::State& state) {
    g_ms.clear();
    wh::Engine e;
    wh::installServices(e);
    wh::RunOptions run;
    run.scene = "ENVIORMENT1";
    run.width = 1280;
    run.height = 720;
    if (wh::startScene(e, run) >= 0) {
        state.SkipWithError("the level did not start");
        return;
    }
    // Close the objective panel the way a player does, then let the level settle into play.
    e.system<wh::Input>()->loadScript(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})");
    e.runFrames(40);
    std::string error;
    auto target = wh::openOffscreen({1280, 720}, error);
    auto renderer = target ? wh::makeGles3Renderer(error) : nullptr;
    if (!renderer) {
        state.SkipWithError(error.c_str());
        return;
    }
    wh::DrawFrame frame;
    for (int i = 0; i < 5; ++i) {  // the first frames compile shaders and fill buffers
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        renderer->finish();
    }
    double cpu = 0.0;
    for (auto _ : state) {
        e.runFrames(1);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        renderer->finish();
        cpu += cpuSeconds() - cpuStart;
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        g_ms.push_back(s * 1000.0);
    }
    g_stats = renderer->stats();
    g_cpuMs = g_ms.empty() ? 0.0 : cpu * 1000.0 / static_cast<double>(g_ms.size());
    state.counters["draw_calls"] = g_stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(g_stats.triangles);
}
BENCHMARK(BM_DrawLevel)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    game::registerGameClasses();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf(
        "level at 1280x720 (%s threads): median %.2f ms, p95 %.2f ms a frame over %zu frames (%.2f ms of "
        "processor time); %d draw calls, %lld triangles a frame\n",
        threads ? threads : "all", percentile(g_ms, 0.5), percentile(g_ms, 0.95), g_ms.size(), g_cpuMs,
        g_stats.drawCalls, g_stats.triangles);
    std::fflush(stdout);
    // The software renderer reads its thread count once, at start: measure two threads in a fresh process.
    if (!threads) {
        std::vector<std::string> env;
        for (char** p = environ; *p; ++p) env.emplace_back(*p);
        env.emplace_back("LP_NUM_THREADS=2");
        std::vector<char*> envp;
        for (std::string& s : env) envp.push_back(s.data());
        envp.push_back(nullptr);
        std::string self = "/proc/self/exe";
        char* args[] = {argv[0], nullptr};
        pid_t pid = 0;
        if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args, envp.data()) == 0) {
            int status = 0;
            waitpid(pid, &status, 0);
        }
    }
    return 0;
}
