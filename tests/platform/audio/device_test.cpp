// The sound device, on SDL's disk driver (it writes what a speaker would play into a file, at the pace
// of real time), and a machine with no device at all.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

using namespace wh;

namespace {
struct Env {
    explicit Env(std::initializer_list<std::pair<const char*, std::string>> vars) {
        for (const auto& [k, v] : vars) {
            keys.push_back(k);
            setenv(k, v.c_str(), 1);
        }
    }
    ~Env() {
        for (const char* k : keys) unsetenv(k);
    }
    std::vector<const char*> keys;
};

struct DeviceTest : ::testing::Test {
    Engine e;
    void SetUp() override {
        installAudio(e);
        Log::clear();
    }
    void TearDown() override { closeSoundDevice(e); }
    bool onDevice() { return dynamic_cast<SilentMixer*>(&e.system<AudioSystem>()->mixer()) == nullptr; }
};
}  // namespace

TEST_F(DeviceTest, TheDiskDriverWritesAsMuchSoundAsTimePlayedAndSilenceWhilePaused) {
    const auto file =
        std::filesystem::temp_directory_path() / ("whiskers-disk-audio-" + std::to_string(getpid()) + ".raw");
    std::filesystem::remove(file);
    const Env env{{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", file.string()}};
    ClipBank::load("");  // rendered before the clock starts, as at start-up

    Ref<AudioSource> tune = e.createObject("Tune")->addComponent<AudioSource>();
    tune->setClip({"menu_theme", 19.2f});
    tune->setLoop(true);
    const auto opened = std::chrono::steady_clock::now();
    ASSERT_TRUE(openSoundDevice(e)) << (Log::lines().empty() ? "" : Log::lines().back().text);
    EXPECT_TRUE(onDevice());
    EXPECT_TRUE(openSoundDevice(e));  // already open: the same device
    tune->play();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    pauseSoundDevice(e, true);  // the game went to the background
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    closeSoundDevice(e);
    const double played = std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
    EXPECT_FALSE(onDevice());

    // Stereo floats at the clips' rate, silence included.
    const auto bytes = std::filesystem::file_size(file);
    const double seconds = static_cast<double>(bytes) / (ClipBank::kRate * 2 * sizeof(float));
    EXPECT_NEAR(seconds, played, 0.2 * played);
    std::ifstream in(file, std::ios::binary);
    std::vector<float> samples(bytes / sizeof(float));
    in.read(reinterpret_cast<char*>(samples.data()), static_cast<std::streamsize>(bytes));
    const auto rms = [&](double from, double to) {
        const auto a = std::min(samples.size(), static_cast<std::size_t>(from * ClipBank::kRate * 2));
        const auto b = std::min(samples.size(), static_cast<std::size_t>(to * ClipBank::kRate * 2));
        double energy = 0.0;
        for (std::size_t i = a; i < b; ++i) energy += static_cast<double>(samples[i]) * samples[i];
        return b > a ? std::sqrt(energy / static_cast<double>(b - a)) : 0.0;
    };
    EXPECT_GT(rms(0.0, 0.4), 0.01);                // the tune was heard
    EXPECT_EQ(rms(seconds - 0.15, seconds), 0.0);  // and held while paused
    for (float s : samples) ASSERT_LT(std::abs(s), 1.0f);
    std::filesystem::remove(file);
    EXPECT_FALSE(Log::contains("no sound device"));
}

TEST_F(DeviceTest, WithoutADeviceTheGamePlaysSilentlyWithOneWarning) {
    const Env env{{"SDL_AUDIODRIVER", "no-such-driver"}};
    EXPECT_FALSE(openSoundDevice(e));
    EXPECT_FALSE(onDevice());
    EXPECT_EQ(Log::count("no sound device"), 1);
    Ref<AudioSource> coin = e.createObject("Coin")->addComponent<AudioSource>();
    coin->setClip({"coin_collect", 0.6f});
    coin->play();
    EXPECT_TRUE(coin->isPlaying());  // the players go on as headless
    e.runFor(0.7);
    EXPECT_FALSE(coin->isPlaying());
    closeSoundDevice(e);  // harmless
}
