// Benchmark: the start-up render of every clip of the shipped sound file (as the game does it, and on one
// thread), and one device buffer of a busy mix, with the heap allocations the audio callback makes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/audio/synth.h"
#include "platform/core/core.h"
#include "tests/support/alloc_count.h"
#include "tests/support/bench_run.h"

namespace {

const std::string& soundFile() {
    static const std::string text = [] {
        std::ifstream in(std::string(WH_SOURCE_DIR) + "/assets/sounds/clips.json", std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }();
    return text;
}

std::size_t g_clips = 0;
double g_seconds = 0.0;
double g_allocsPerBuffer = -1.0;

// What start-up does: parse and render every clip, on up to four threads.
void BM_RenderAllClips(benchmark::State& state) {
    for (auto _ : state) {
        const wh::ClipBank bank = wh::ClipBank::fromText(soundFile(), "clips.json");
        benchmark::DoNotOptimize(bank.clips().data());
        g_clips = bank.clips().size();
        g_seconds = 0.0;
        for (const wh::SoundClip& c : bank.clips()) g_seconds += c.length();
    }
}
BENCHMARK(BM_RenderAllClips)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The same on one thread: what a phone with one free core would take.
void BM_RenderAllClipsOneThread(benchmark::State& state) {
    for (auto _ : state) {
        for (const wh::synth::Recipe& r : wh::synth::parse(soundFile(), "clips.json")) {
            const std::vector<float> samples = wh::synth::render(r, wh::ClipBank::kRate);
            benchmark::DoNotOptimize(samples.data());
        }
    }
}
BENCHMARK(BM_RenderAllClipsOneThread)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// One 512-frame stereo buffer with 24 players sounding (music, screams, breaks), some changing volume.
void BM_MixBuffer(benchmark::State& state) {
    wh::Log::setEcho(false);
    wh::Engine e;
    wh::installAudio(e);
    auto bank = std::make_shared<const wh::ClipBank>(wh::ClipBank::fromText(soundFile(), "clips.json"));
    wh::SoftwareMixer m(bank);
    std::vector<wh::ComponentRef> players;
    for (int i = 0; i < 24; ++i) {
        players.push_back(e.createObject("P")->addComponent<wh::AudioSource>());
        const wh::SoundClip& c = bank->clips()[static_cast<std::size_t>(i) % bank->clips().size()];
        m.start(players.back(), {c.name, static_cast<float>(c.length())}, 0.0f, 0.3f, true);
    }
    std::vector<float> out(512 * 2);
    m.render(out.data(), 512, 2);
    long long buffers = 0;
    const long long before = benchutil::allocations();
    for (auto _ : state) {
        m.render(out.data(), 512, 2);
        benchmark::DoNotOptimize(out.data());
        ++buffers;
    }
    g_allocsPerBuffer = static_cast<double>(benchutil::allocations() - before) / static_cast<double>(buffers);
}
BENCHMARK(BM_MixBuffer)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchutil::run(argc, argv, [](const benchutil::BestTimes& reporter) {
        if (auto t = reporter.of("BM_RenderAllClips"))
            std::printf("start-up render of all %zu clips (%.1f s of sound): %.1f ms\n", g_clips, g_seconds, *t / 1e6);
        if (auto t = reporter.of("BM_RenderAllClipsOneThread"))
            std::printf("the same on one thread: %.1f ms\n", *t / 1e6);
        if (auto t = reporter.of("BM_MixBuffer"))
            std::printf("one 512-frame buffer of 24 voices: %.1f us of its %.0f us; %.2f heap allocations per buffer\n",
                        *t / 1e3, 512.0 / wh::ClipBank::kRate * 1e6, g_allocsPerBuffer);
    });
}
