// The software mixer, rendered offline as the audio thread would: players add up, a restart starts over,
// loops run on through the seam, starts, stops and volume changes never step, a pile-up stays below 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/core.h"

using namespace wh;

namespace {
constexpr int kRate = ClipBank::kRate;

// A ramp and a tone: easy to recognise sample by sample.
std::shared_ptr<const ClipBank> bank() {
    // Built once, so the mixer under test and the expected values read the very same samples. The
    // hum holds 200 * 0.25 = 50 whole cycles and has no release, so its end meets its start.
    static const auto b = std::make_shared<const ClipBank>(ClipBank::fromText(R"({"clips": [
        {"name": "tone", "length": 0.5, "peak": 0.8, "voices": [{"wave": "sine", "freq": 330, "attack": 0.001, "dur": 0.5}]},
        {"name": "buzz", "length": 0.3, "peak": 0.8, "voices": [{"wave": "saw", "freq": 110, "attack": 0.001, "dur": 0.3}]},
        {"name": "hum", "length": 0.25, "loop": true, "peak": 0.8,
         "voices": [{"wave": "sine", "freq": 200, "attack": 0.001, "dur": 0.25, "release": 0.0}]}]})",
                                                                              "test.json"));
    return b;
}

// The mixer is driven directly and is not the one the engine uses. The players a and b never play
// themselves; they only supply distinct handles.
struct MixerTest : ::testing::Test {
    Engine e;  // the handles name players
    SoftwareMixer m{bank()};
    ComponentRef a, b;
    void SetUp() override {
        installAudio(e);
        a = e.createObject("A")->addComponent<AudioSource>();
        b = e.createObject("B")->addComponent<AudioSource>();
        Log::clear();
    }
    std::vector<float> render(int frames, int channels = 1) {
        // Filled with 7, a value no mix should hold, so any sample that render fails to write
        // breaks a check.
        std::vector<float> out(static_cast<std::size_t>(frames * channels), 7.0f);
        // Every call moves the mixer on by this many frames, so consecutive calls give one
        // continuous stretch of sound.
        m.render(out.data(), frames, channels);
        return out;
    }
    const std::vector<float>& clip(const char* name) { return bank()->find(name)->samples; }
};

// The largest jump between neighbouring samples. The start is raised to at least 1 because each
// sample is compared with the one before it.
float maxStep(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float m = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, s.size()); ++i)
        m = std::max(m, std::abs(s[i] - s[i - 1]));
    return m;
}
}  // namespace

TEST_F(MixerTest, TwoPlayersMixAsTheSum) {
    m.start(a, {"tone", 0.5f}, 0.0f, 0.3f, false);
    const auto first = render(4000);
    m.stop(a);
    // stop() only begins a fade. These thrown-away frames let it finish, or its tail would be
    // mixed into the next recording.
    render(1000);
    m.start(b, {"buzz", 0.3f}, 0.0f, 0.25f, false);
    const auto second = render(4000);
    m.stop(b);
    render(1000);
    // The volumes are kept low: with clips peaking at 0.8 the sum stays within 0.8 * 0.55 = 0.44,
    // away from the level where a pile-up is held back.
    m.start(a, {"tone", 0.5f}, 0.0f, 0.3f, false);
    m.start(b, {"buzz", 0.3f}, 0.0f, 0.25f, false);
    const auto both = render(4000);
    for (std::size_t i = 0; i < both.size(); ++i) ASSERT_NEAR(both[i], first[i] + second[i], 1e-6f) << i;
    // And each is its clip at its volume, once the 2 ms fade-in is over.
    for (int i = SoftwareMixer::kFadeIn; i < 4000; ++i) ASSERT_NEAR(first[i], 0.3f * clip("tone")[i], 1e-6f) << i;
}

TEST_F(MixerTest, ARestartedPlayerStartsOverWithoutAClick) {
    m.start(a, {"tone", 0.5f}, 0.0f, 0.5f, false);
    const auto fresh = render(6000);
    // The tone is still sounding when it is started again, so the old and the new run together for
    // a moment.
    m.start(a, {"tone", 0.5f}, 0.0f, 0.5f, false);
    const auto restarted = render(6000);
    // The old sounding fades out under the new one; after that it is the clip from its start again.
    for (int i = SoftwareMixer::kFadeOut + 1; i < 6000; ++i) ASSERT_NEAR(restarted[i], fresh[i], 1e-6f) << i;
    const float usual = maxStep(fresh, SoftwareMixer::kFadeIn);
    // The crossfade moves a little faster than the tone alone; a click would jump by the tone's height.
    EXPECT_LE(std::abs(restarted[0] - fresh.back()), usual * 3.0f);
    EXPECT_LE(maxStep(restarted), usual * 3.0f);
    // Only the new start is left; the faded one has given its voice back.
    EXPECT_EQ(m.voicesSounding(), 1);
}

TEST_F(MixerTest, ALoopRunsOnThroughItsSeam) {
    const auto& hum = clip("hum");
    const std::size_t n = hum.size();
    m.start(a, {"hum", 0.25f}, 0.0f, 0.6f, true);
    // Two full passes and 100 frames more, so the seam is crossed twice.
    const auto out = render(static_cast<int>(n) * 2 + 100);
    for (std::size_t i = SoftwareMixer::kFadeIn; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.6f * hum[i % n], 1e-6f) << i;
    EXPECT_LE(std::abs(out[n] - out[n - 1]), 0.6f * maxStep(hum) * 1.01f);
    EXPECT_EQ(m.voicesSounding(), 1);
}

TEST_F(MixerTest, StartingPartWayInPlaysFromThere) {
    m.start(a, {"tone", 0.5f}, 0.25f, 0.5f, false);
    const auto out = render(2000);
    // An offset of 0.25 s is a quarter of the rate in samples.
    const std::size_t at = kRate / 4;
    for (int i = SoftwareMixer::kFadeIn; i < 2000; ++i) ASSERT_NEAR(out[i], 0.5f * clip("tone")[at + i], 1e-6f);
    // A clip started past its end stays silent.
    m.start(b, {"tone", 0.5f}, 9.0f, 1.0f, false);
    m.stop(a);
    render(1000);
    // The stopped tone has faded out, and the start at 9 s into a 0.5 s clip holds no voice.
    EXPECT_EQ(m.voicesSounding(), 0);
}

TEST_F(MixerTest, StopsAndVolumeChangesGlideInsteadOfStepping) {
    m.start(a, {"tone", 0.5f}, 0.0f, 0.8f, false);
    const auto before = render(3000);
    const float usual = maxStep(before, SoftwareMixer::kFadeIn);
    m.change(a, 0.1f, false);
    const auto quieter = render(3000);
    EXPECT_LE(maxStep(quieter), usual * 1.05f);
    // 3000 frames were rendered before the change, so the last one here is sample 5999: the clip
    // ran on while its volume moved.
    EXPECT_NEAR(quieter[2999], 0.1f * clip("tone")[5999], 1e-6f);
    m.stop(a);
    const auto stopped = render(1000);
    EXPECT_LE(maxStep(stopped), usual * 1.05f);
    for (int i = SoftwareMixer::kFadeOut; i < 1000; ++i) ASSERT_EQ(stopped[i], 0.0f);
    EXPECT_EQ(m.voicesSounding(), 0);
    // A fade-in: the first sample is a small part of the clip's.
    m.start(a, {"tone", 0.5f}, 0.1f, 1.0f, false);
    const auto started = render(10);
    // The first gain is at most one step of the fade, 1 / kFadeIn, on a clip that peaks at 0.8.
    EXPECT_LT(std::abs(started[0]), 0.8f / SoftwareMixer::kFadeIn + 1e-6f);
}

TEST_F(MixerTest, AClipRunsOutOnItsOwnAndEveryChannelGetsTheMix) {
    m.start(a, {"buzz", 0.3f}, 0.0f, 0.5f, false);
    const int n = static_cast<int>(clip("buzz").size());
    // The two channels are interleaved, so frame i sits at 2i and 2i + 1. The 500 frames past the
    // clip's end must be exactly zero although stop() is never called.
    const auto out = render(n + 500, 2);
    for (int i = 0; i < n + 500; ++i) ASSERT_EQ(out[2 * i], out[2 * i + 1]);
    for (int i = n; i < n + 500; ++i) ASSERT_EQ(out[2 * i], 0.0f);
    EXPECT_EQ(m.voicesSounding(), 0);
}

TEST_F(MixerTest, APileUpStaysBelowOne) {
    std::vector<ComponentRef> players;
    // Twelve equal clips started together line up and would add to about 12 * 0.8 = 9.6. The
    // output has to stay under 0.995 yet get above 0.9, so it may not simply be turned far down.
    for (int i = 0; i < 12; ++i) {
        players.push_back(e.createObject("P")->addComponent<AudioSource>());
        m.start(players.back(), {"buzz", 0.3f}, 0.0f, 1.0f, false);
    }
    const auto out = render(4000);
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    EXPECT_GT(peak, 0.9f);
    EXPECT_LT(peak, 0.995f);
}

TEST_F(MixerTest, MorePlayersThanVoicesTakeTheOldestVoice) {
    std::vector<ComponentRef> players;
    for (int i = 0; i < SoftwareMixer::kVoices + 5; ++i) {
        players.push_back(e.createObject("P")->addComponent<AudioSource>());
        // Loops do not run out, so the count below can only equal kVoices if the last five starts
        // took over voices already in use.
        m.start(players.back(), {"hum", 0.25f}, 0.0f, 0.01f, true);
    }
    render(100);
    EXPECT_EQ(m.voicesSounding(), SoftwareMixer::kVoices);
}

TEST_F(MixerTest, AClipMissingFromTheSoundFileIsSilentWithOneWarning) {
    m.start(a, {"kazoo", 1.0f}, 0.0f, 1.0f, false);
    // The second start of the same missing clip must not warn again.
    m.start(a, {"kazoo", 1.0f}, 0.0f, 1.0f, false);
    const auto out = render(100);
    for (float s : out) ASSERT_EQ(s, 0.0f);
    EXPECT_EQ(Log::count("kazoo"), 1);
}
