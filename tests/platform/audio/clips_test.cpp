// The shipped clips as a listener would judge them: every one sounds, lasts as long as its scenes say,
// never clips and differs from every other; loops have no step at the seam; a bad sound file is a
// clear message, never a crash.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Judges rendered clips by measuring their samples: loudness, peaks, the difference between two
// clips and the bend at a loop's seam. The ShippedClips cases share one bank rendered from the
// shipped JSON, and a list gathered from the scene and prefab files says which names must exist
// and how long each lasts. The Synth cases mostly feed small JSON texts to the same
// ClipBank::fromText, so that the expected sound or error can be worked out by hand. The last one
// loads a bank by folder instead.
const std::string kAssets = std::string(WH_SOURCE_DIR) + "/assets";

// A file that cannot be opened gives an empty string and no error here.
std::string readText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Rendered at the first call and kept for the rest of the run, so references into it stay valid
// across cases.
const ClipBank& shipped() {
    static const ClipBank bank = ClipBank::fromText(readText(kAssets + "/sounds/clips.json"), "clips.json");
    return bank;
}

// Root mean square over the samples from "from" up to but not including "to". The end is cut to
// the size, so the default means the whole clip, and an empty range gives 0 instead of dividing by
// zero. For example, 0.5 and -0.5 give 0.5.
double rms(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// Every clip the scenes and prefabs name (a player's clip, the scream lists), with the length they give.
std::map<std::string, double> clipsNamedByScenes() {
    std::map<std::string, double> out;
    // Matches the exact spacing and key order of the asset files; a clip written with "length"
    // first, or with other spacing, would not be collected.
    const std::regex clip(R"re(\{"name": "([^"]+)", "length": ([0-9.]+)\})re");
    // Finds the holding key first, with either one object or a list behind it, so that other
    // objects with a name and a length are not taken for clips.
    const std::regex holder(R"re("(clip|BOYSCREAM|GIRLSCREAM)": (\{[^}]*\}|\[[^\]]*\]))re");
    for (const char* dir : {"/scenes", "/prefabs"})
        for (const auto& f : std::filesystem::directory_iterator(kAssets + dir)) {
            const std::string text = readText(f.path());
            for (std::sregex_iterator h(text.begin(), text.end(), holder), end; h != end; ++h) {
                // A named copy, because the inner iterator points into this string and needs it
                // alive for the whole loop.
                const std::string held = (*h)[2];
                // One object gives one match and a list gives one for each entry. A name met again
                // overwrites the length stored before.
                for (std::sregex_iterator it(held.begin(), held.end(), clip); it != end; ++it)
                    out[(*it)[1]] = std::stod((*it)[2]);
            }
        }
    return out;
}
}  // namespace

TEST(ShippedClips, EveryClipTheScenesNameIsThereWithTheLengthTheyGive) {
    // The minimum size below matters: if the patterns stopped matching the files, the list would
    // be empty and the loop would pass without checking a clip.
    const auto named = clipsNamedByScenes();
    // The clips of the registry's nineteen other players, six screams and five tunes.
    ASSERT_GE(named.size(), 30u);
    for (const auto& [name, length] : named) {
        SCOPED_TRACE(name);
        const SoundClip* c = shipped().find(name);
        ASSERT_NE(c, nullptr);
        // Rounded, not cut, because a decimal length may be stored slightly too small, and its
        // product with the rate would then lose a sample.
        EXPECT_EQ(c->samples.size(), static_cast<std::size_t>(std::llround(length * ClipBank::kRate)));
    }
    const SoundClip* glass = shipped().find("glass_break");
    EXPECT_NE(glass, nullptr);
}

TEST(ShippedClips, EachSoundsThroughoutItsStartNeverClipsAndEndsQuietly) {
    for (const SoundClip& c : shipped().clips()) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.samples.empty());
        // The largest distance from zero on either side. Full scale is 1.0, so the upper limit
        // leaves some room, and the lower one catches a clip that is far too quiet.
        float peak = 0.0f;
        for (float s : c.samples) peak = std::max(peak, std::abs(s));
        EXPECT_LT(peak, 0.95f);
        EXPECT_GT(peak, 0.3f);
        EXPECT_GT(rms(c.samples), 0.03);
        // Heard from the start: the first tenth of a second is not silent.
        EXPECT_GT(rms(c.samples, 0, ClipBank::kRate / 10), 0.005);
        // A loop runs on from its last sample into its first, so it need not end near zero; its
        // seam has a case of its own.
        if (!c.loop) {
            EXPECT_LT(std::abs(c.samples.back()), 1e-3f);  // no click when it runs out
        }
    }
}

TEST(ShippedClips, EveryClipDiffersFromEveryOther) {
    const auto& clips = shipped().clips();
    for (std::size_t a = 0; a < clips.size(); ++a)
        for (std::size_t b = a + 1; b < clips.size(); ++b) {
            SCOPED_TRACE(clips[a].name + " vs " + clips[b].name);
            const auto& x = clips[a].samples;
            const auto& y = clips[b].samples;
            // Only the shared beginning is compared, so a clip that is merely a shortened copy of
            // another gives a difference of zero and fails.
            const std::size_t n = std::min(x.size(), y.size());
            std::vector<float> d(n);
            for (std::size_t i = 0; i < n; ++i) d[i] = x[i] - y[i];
            // Unlike by much more than rounding, over the part they share.
            EXPECT_GT(rms(d), 0.02);
        }
}

TEST(ShippedClips, ScreamsAndTunes) {
    for (const char* name :
         {"boy_scream_1", "boy_scream_2", "boy_scream_3", "girl_scream_1", "girl_scream_2", "girl_scream_3"}) {
        const SoundClip* c = shipped().find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_FALSE(c->loop) << name;
    }
    for (const char* name : {"backyard_theme", "farm_theme", "garden_roam_theme", "farm_roam_theme", "menu_theme"}) {
        const SoundClip* c = shipped().find(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->loop) << name;
        EXPECT_GE(c->length(), 10.0) << name;
    }
}

TEST(ShippedClips, LoopsHaveNoStepAtTheSeam) {
    for (const SoundClip& c : shipped().clips()) {
        if (!c.loop) continue;
        SCOPED_TRACE(c.name);
        const auto& s = c.samples;
        const std::size_t n = s.size();
        // How far a sample strays from the line through the two before it, across the seam and inside.
        const auto bend = [&](std::size_t i) {
            // Samples 0.1, 0.2, 0.3 lie on a line and give 0, while 0.1, 0.2, 0.5 give 0.2. Adding
            // n before subtracting keeps the unsigned index from going below zero when i is small.
            return std::abs(s[i % n] - 2.0f * s[(i + n - 1) % n] + s[(i + n - 2) % n]);
        };
        std::vector<float> inside;
        for (std::size_t i = 2; i < n; ++i) inside.push_back(bend(i));
        // The limit is the value that 99.9 percent of the bends inside the clip do not exceed, not
        // the largest, so a few sharp attacks cannot hide a step at the seam. nth_element puts
        // that value in place without a full sort.
        std::nth_element(inside.begin(), inside.begin() + inside.size() * 999 / 1000, inside.end());
        const float usual = inside[inside.size() * 999 / 1000];
        // These are the two bends that reach across the seam: sample 0 against the last two, and
        // sample 1 against sample 0 and the last.
        EXPECT_LE(bend(n), usual);
        EXPECT_LE(bend(n + 1), usual);
    }
}

TEST(Synth, ANoteHeldOverTheEndOfALoopCarriesOnAtItsStart) {
    // The note starts at 0.3 s, is held for 0.4 s and fades for 0.1 s, so it ends at 0.8 s, 0.3 s
    // past the end of the clip.
    const char* text = R"({"clips": [
        {"name": "cut", "length": 0.5, "voices": [{"wave": "sine", "freq": 220, "at": 0.3, "dur": 0.4, "release": 0.1}]},
        {"name": "loop", "length": 0.5, "loop": true,
         "voices": [{"wave": "sine", "freq": 220, "at": 0.3, "dur": 0.4, "release": 0.1}]}]})";
    const ClipBank b = ClipBank::fromText(text, "t.json");
    const auto& loop = b.find("loop")->samples;
    const auto& cut = b.find("cut")->samples;
    // The looping clip wraps the note's last 0.3 s round to its start; the other drops it.
    EXPECT_GT(rms(loop, 0, 4410), 0.3);
    EXPECT_LT(rms(cut, 0, 4410), 1e-6);
    const std::size_t n = loop.size();
    const float step = std::abs(loop[0] - loop[n - 1]);
    // A sine changes fastest at its zero crossing, by 2 * pi * frequency / rate per sample at
    // amplitude 1; the last factor scales that limit down.
    EXPECT_LT(step, 2.0f * 3.1416f * 220.0f / ClipBank::kRate * 0.71f);  // no more than a sine moves in one sample
}

TEST(Synth, RenderingIsTheSameEveryTime) {
    const std::string text = readText(kAssets + "/sounds/clips.json");
    // A second rendering, separate from the shared bank. The samples are compared for exact
    // equality, so any random or leftover state in the synth would show.
    const ClipBank again = ClipBank::fromText(text, "clips.json");
    ASSERT_EQ(again.clips().size(), shipped().clips().size());
    for (std::size_t i = 0; i < again.clips().size(); ++i)
        EXPECT_EQ(again.clips()[i].samples, shipped().clips()[i].samples) << again.clips()[i].name;
}

TEST(Synth, TracksPlayTheirNotesOnTheBeat) {
    // Two beats at 120 bpm: a hit at 0 s and one at 0.5 s, silence between.
    const char* text = R"({"clips": [{"name": "t", "length": 1, "bpm": 120, "tracks": [
        {"wave": "square", "freq": 440, "dur": 0.05, "release": 0.01, "notes": "x:1 A4:1"}]}]})";
    const ClipBank b = ClipBank::fromText(text, "t.json");
    const auto& s = b.find("t")->samples;
    const int r = ClipBank::kRate;
    EXPECT_GT(rms(s, 0, r / 20), 0.3);
    // The first hit ends at 0.05 + 0.01 = 0.06 s, so silence is measured from 0.1 s. The window
    // stops 10 samples before 0.5 s to keep clear of the second hit's start.
    EXPECT_LT(rms(s, r / 10, r / 2 - 10), 1e-6);
    EXPECT_GT(rms(s, r / 2, r / 2 + r / 20), 0.3);
}

TEST(Synth, ABadSoundFileNamesWhereAndWhat) {
    struct Case {
        const char* text;
        const char* pointer;
        const char* says;
    };
    // Each text holds one mistake, with the JSON pointer to it and a part of the message. "C4:3"
    // is three beats at 120 bpm, or 1.5 s, which does not fit a 1 s loop a whole number of times.
    // Malformed JSON has no place to point to, so its pointer is empty.
    const Case cases[] = {
        {R"({"clips": [{"name": "a", "length": 1, "voices": [{"wave": "hum"}]}]})", "/clips/0/voices/0/wave",
         "expected a wave"},
        {R"({"clips": [{"name": "a", "voices": []}]})", "/clips/0/length", "length"},
        {R"({"clips": [{"name": "a", "length": -1, "voices": []}]})", "/clips/0/length", "expected a number from"},
        {R"({"clips": [{"name": "a", "length": 1, "voices": [{"freq": 1e9}]}]})", "/clips/0/voices/0/freq",
         "expected a number from"},
        {R"({"clips": [{"name": "a", "length": 1, "voices": [{"pitch": 3}]}]})", "/clips/0/voices/0/pitch",
         "unknown key"},
        {R"({"clips": [{"name": "a", "length": 1, "bpm": 120, "tracks": [{"notes": "H9:1"}]}]})",
         "/clips/0/tracks/0/notes", "expected a note"},
        {R"({"clips": [{"name": "a", "length": 1, "loop": true, "bpm": 120, "tracks": [{"notes": "C4:3"}]}]})",
         "/clips/0/tracks/0/notes", "whole number of times"},
        {R"({"clips": [{"name": "a", "length": 1, "voices": []}, {"name": "a", "length": 1, "voices": []}]})",
         "/clips/1/name", "named twice"},
        {R"({"clips": [)", "", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ClipBank::fromText(c.text, "bad.json");
            // Reached only when the bad text was accepted without an exception.
            ADD_FAILURE() << "accepted";
        } catch (const SceneFileError& e) {
            EXPECT_EQ(e.file, "bad.json");
            EXPECT_EQ(e.pointer, c.pointer);
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

TEST(Synth, AMissingSoundFileIsOneWarningAndSilence) {
    Log::clear();
    const auto dir = std::filesystem::temp_directory_path() / "whiskers-no-sounds";
    // The folder exists but is empty, so it is the sound file that is missing and not the folder.
    std::filesystem::create_directories(dir);
    const auto bank = ClipBank::load(dir.string());
    EXPECT_TRUE(bank->clips().empty());
    EXPECT_EQ(Log::count("no sound file"), 1);
    // Compares pointers, so the second load must return the very same bank. Even an empty bank is
    // kept, which is why the warning count stays at 1.
    EXPECT_EQ(ClipBank::load(dir.string()), bank);  // rendered once per folder
    EXPECT_EQ(Log::count("no sound file"), 1);
}
