// Benchmark: drawing every shipped level and the menu (whole scene, every item, the HUD) at 1280x720
// offscreen with OpenGL ES 3 on whatever EGL offers (Mesa's software renderer on machines without a
// GPU). In the levels the objective panel is closed as a player closes it, then the camera turns a full
// circle while the frames are timed, so every side of the place is drawn. Each frame is collected, drawn
// and ended with glFinish; the median and 95th percentile of 200 frames are printed with the draw calls
// and triangles, with the renderer's own thread count and again with LP_NUM_THREADS=2.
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
#include <string_view>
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

extern char** environ;

namespace {
constexpr int kFrames = 200;

struct Scene {
    const char* label;
    const char* name;
    int level;          // the level the store asks the scene for (0: the scene does not read one)
    const char* input;  // what a player does before and while the frames are timed
};

// 150 degrees a second of camera turn: 200 frames at 1/60 s see all round.
constexpr const char* kPlayAndLookAround =
    R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}, {"frame": 40, "axis": "LookHorizontal", "value": 1}]})";
// Every level of both places, as the level selection opens them: each level brings its own items.
const Scene kScenes[] = {{"ENVIORMENT1-1", "ENVIORMENT1", 1, kPlayAndLookAround},
                         {"ENVIORMENT1-2", "ENVIORMENT1", 2, kPlayAndLookAround},
                         {"ENVIORMENT1-3", "ENVIORMENT1", 3, kPlayAndLookAround},
                         {"ENVIORMENT1-4", "ENVIORMENT1", 4, kPlayAndLookAround},
                         {"ENVIORMENT1-5", "ENVIORMENT1", 5, kPlayAndLookAround},
                         {"ENVIORMENT2-1", "ENVIORMENT2", 1, kPlayAndLookAround},
                         {"ENVIORMENT2-2", "ENVIORMENT2", 2, kPlayAndLookAround},
                         {"ENVIORMENT2-3", "ENVIORMENT2", 3, kPlayAndLookAround},
                         {"ENVIORMENT2-4", "ENVIORMENT2", 4, kPlayAndLookAround},
                         {"ENVIORMENT2-5", "ENVIORMENT2", 5, kPlayAndLookAround},
                         {"FreeENVIORMENT1", "FreeENVIORMENT1", 0, kPlayAndLookAround},
                         {"FreeENVIORMENT2", "FreeENVIORMENT2", 0, kPlayAndLookAround},
                         {"MainMenu", "MainMenu", 0, R"({"events": []})"}};

struct Figures {
    std::vector<double> ms;
    std::vector<double> collectMs;  // of which gathering the frame's draw data from the scene
    double cpuMs = 0.0;  // processor time of every thread, a frame: steadier than wall time on a busy machine
    int maxDrawCalls = 0;
    std::vector<long long> triangles;
    bool ran = false;
};
Figures g_figures[std::size(kScenes)];

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One context and renderer for the whole run: made at the first scene, like a game made at start.
struct Gpu {
    std::unique_ptr<wh::OffscreenTarget> target;
    std::unique_ptr<wh::Renderer> renderer;
    std::string error;
};
Gpu& gpu() {
    static Gpu g = [] {
        Gpu made;
        made.target = wh::openOffscreen({1280, 720}, made.error);
        if (made.target) made.renderer = wh::makeGles3Renderer(made.error);
        return made;
    }();
    return g;
}

void BM_Draw(benchmark::State& state, std::size_t which) {
    const Scene& scene = kScenes[which];
    Figures& fig = g_figures[which];
    fig = {};
    Gpu& g = gpu();
    if (!g.renderer) {
        state.SkipWithError(g.error.c_str());
        return;
    }
    wh::Engine e;
    wh::installServices(e);
    if (scene.level > 0)
        wh::prefs(e).setInt(std::string_view(scene.name) == "ENVIORMENT1" ? "Enviorment1" : "Enviorment2", scene.level);
    wh::RunOptions run;
    run.scene = scene.name;
    run.width = 1280;
    run.height = 720;
    if (wh::startScene(e, run) >= 0) {
        state.SkipWithError("the scene did not start");
        return;
    }
    e.system<wh::Input>()->loadScript(scene.input);
    e.runFrames(39);
    wh::DrawFrame frame;
    for (int i = 0; i < 5; ++i) {  // the first frames compile shaders and fill buffers
        wh::collectFrame(e, frame);
        g.renderer->draw(frame);
        g.renderer->finish();
    }
    double cpu = 0.0;
    for (auto _ : state) {
        e.runFrames(1);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuSeconds();
        wh::collectFrame(e, frame);
        const auto collected = std::chrono::steady_clock::now();
        g.renderer->draw(frame);
        g.renderer->finish();
        cpu += cpuSeconds() - cpuStart;
        fig.collectMs.push_back(std::chrono::duration<double, std::milli>(collected - start).count());
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(s);
        fig.ms.push_back(s * 1000.0);
        const wh::RenderStats stats = g.renderer->stats();
        fig.maxDrawCalls = std::max(fig.maxDrawCalls, stats.drawCalls);
        fig.triangles.push_back(stats.triangles);
    }
    fig.cpuMs = fig.ms.empty() ? 0.0 : cpu * 1000.0 / static_cast<double>(fig.ms.size());
    fig.ran = true;
    state.counters["draw_calls"] = fig.maxDrawCalls;
    state.counters["triangles"] = fig.triangles.empty() ? 0.0 : static_cast<double>(fig.triangles.back());
}

template <class T>
T percentile(std::vector<T> v, double p) {
    if (v.empty()) return T{};
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(i, v.size() - 1)];
}
}  // namespace

int main(int argc, char** argv) {
    game::registerGame();
    for (std::size_t i = 0; i < std::size(kScenes); ++i)
        benchmark::RegisterBenchmark((std::string("BM_Draw/") + kScenes[i].label).c_str(), BM_Draw, i)
            ->Iterations(kFrames)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    return benchutil::run(argc, argv, [&](const benchutil::BestTimes&) {
        const char* threads = std::getenv("LP_NUM_THREADS");
        std::printf("at 1280x720, %s threads (ms a frame over %d frames; draw calls the most in a frame):\n",
                    threads ? threads : "all", kFrames);
        for (std::size_t i = 0; i < std::size(kScenes); ++i) {
            const Figures& f = g_figures[i];
            if (!f.ran) continue;
            std::printf(
                "  %-16s median %5.2f  p95 %5.2f  (collect %4.2f, processor %5.2f)  %2d draw calls  %6lld triangles "
                "(median)\n",
                kScenes[i].label, percentile(f.ms, 0.5), percentile(f.ms, 0.95), percentile(f.collectMs, 0.5), f.cpuMs,
                f.maxDrawCalls, percentile(f.triangles, 0.5));
        }
        std::fflush(stdout);
        // The software renderer reads its thread count once, at start: measure two threads in a fresh process.
        if (!threads) {
            std::vector<std::string> env;
            for (char** p = environ; *p; ++p) env.emplace_back(*p);
            env.emplace_back("LP_NUM_THREADS=2");
            std::vector<char*> envp;
            for (std::string& s : env) envp.push_back(s.data());
            envp.push_back(nullptr);
            std::vector<char*> args;
            for (int i = 0; i < argc; ++i) args.push_back(argv[i]);  // the filter and flags left to us
            args.push_back(nullptr);
            std::string self = "/proc/self/exe";
            pid_t pid = 0;
            if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, args.data(), envp.data()) == 0) {
                int status = 0;
                waitpid(pid, &status, 0);
            }
        }
    });
}
