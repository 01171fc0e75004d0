// Rendering voices into samples, and reading them from the sound file.
#include "platform/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "platform/scene_io/scene_io.h"

namespace wh::synth {
namespace {

// Turns the JSON text of a sound file into recipes, and a recipe into mono float samples. Parsing
// checks each value's type and range as it is read and throws on the first one it can't use, so
// rendering can divide by frequencies and step through phases without checks of its own. Tracks
// are only a shorthand: their notes are expanded into plain voices while parsing, and rendering
// sees one flat voice list. Each sounding is then added into a shared buffer, which is faded if
// the clip doesn't loop and is scaled last. Noise seeds come from the clip's name and the position
// of the voice or note, which keeps the output repeatable.
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Softens the corners of naive square and saw waves, which otherwise fold loud overtones back as hiss.
float polyBlep(double t, double dt) {
    // `t` is the phase in 0..1 since the jump and `dt` the phase step of one sample, so only the
    // sample on each side of a jump is corrected. With dt 0.1 and t 0.05 the result is -0.25, and
    // a saw there goes from -0.9 to -0.65.
    if (t < dt) {
        t /= dt;
        return static_cast<float>(t + t - t * t - 1.0);
    }
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return static_cast<float>(t * t + t + t + 1.0);
    }
    return 0.0f;
}

// Second-order filter in transposed direct form II. The defaults pass the input through unchanged.
// `z1` and `z2` carry the signal's history, so each sounding needs its own instance.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float z1 = 0, z2 = 0;

    // Changes only the coefficients and leaves `z1` and `z2` alone, so a sweep can call it
    // mid-note without a click from a cleared history.
    void set(Filter kind, double cutoff, double q, int rate) {
        // The upper limit stays below half the sample rate, where the formulas stop describing a
        // usable filter. At 48000 samples a second it is 21600 Hz.
        const double fc = std::clamp(cutoff, 20.0, 0.45 * rate);
        const double w0 = kTwoPi * fc / rate;
        const double c = std::cos(w0);
        const double alpha = std::sin(w0) / (2.0 * std::max(q, 0.05));
        const double a0 = 1.0 + alpha;
        double nb0 = 1, nb1 = 0, nb2 = 0;
        switch (kind) {
            case Filter::Lowpass:
                nb0 = (1 - c) / 2, nb1 = 1 - c, nb2 = (1 - c) / 2;
                break;
            case Filter::Highpass:
                nb0 = (1 + c) / 2, nb1 = -(1 + c), nb2 = (1 + c) / 2;
                break;
            case Filter::Bandpass:
                nb0 = alpha, nb1 = 0, nb2 = -alpha;
                break;
            case Filter::None:
                return;
        }
        // Dividing by a0 here spares `run` a division per sample.
        b0 = static_cast<float>(nb0 / a0);
        b1 = static_cast<float>(nb1 / a0);
        b2 = static_cast<float>(nb2 / a0);
        a1 = static_cast<float>(-2.0 * c / a0);
        a2 = static_cast<float>((1.0 - alpha) / a0);
    }
    float run(float x) {
        const float y = b0 * x + z1;
        // `z1` has to be updated before `z2`, because it takes the `z2` left by the previous
        // sample.
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// Level while the note is held: a line from 0 to 1, a line down to `sustain`, then flat. With
// attack 0.01, decay 0.1 and sustain 0.5, t = 0.06 is halfway through the decay and gives 0.75. A
// zero attack or decay fails its comparison, so it is never divided by. The release is worked out
// in `addVoice`.
float envelopeAt(const Voice& v, double t) {
    if (t < v.attack) return static_cast<float>(t / v.attack);
    t -= v.attack;
    if (t < v.decay) return static_cast<float>(1.0 - (1.0 - v.sustain) * t / v.decay);
    return v.sustain;
}

// Adds one sounding of `v` starting at sample `start`, `semis` semitones up, into `out`.
void addVoice(const Voice& v, long long start, float semis, std::uint32_t seed, bool loop, int rate,
              std::vector<float>& out) {
    const long long n = static_cast<long long>(out.size());
    // An empty buffer would make the modulo for `index` below divide by zero.
    if (n == 0) return;
    const long long held = std::llround(v.dur * rate);
    const long long total = held + std::llround(static_cast<double>(v.release) * rate);
    // Twelve semitones double the frequency. The sweep's ratio is taken from the unshifted
    // pitches, so a shifted sounding moves both its start and its end by the same interval.
    const double shift = std::exp2(semis / 12.0);
    double freq = v.freq * shift;
    // Sweeps are exponential: one multiplier per sample while the note is held.
    const double sweep = v.to > 0.0f && held > 0 ? std::pow(static_cast<double>(v.to) / v.freq, 1.0 / held) : 1.0;
    double cutoff = v.cutoff;
    const double cutoffSweep =
        v.cutoffTo > 0.0f && held > 0 ? std::pow(static_cast<double>(v.cutoffTo) / v.cutoff, 1.0 / held) : 1.0;
    // A note let go during its attack or decay has to fade from the level it had reached; starting
    // from `sustain` would make a jump.
    const float releaseFrom = envelopeAt(v, v.dur);
    // At least 1, so the division in the release can't be by zero.
    const double releaseSamples = std::max(1.0, static_cast<double>(v.release) * rate);
    Biquad filter;
    if (v.filter != Filter::None) filter.set(v.filter, cutoff, v.q, rate);
    // The xorshift below maps 0 to 0 for ever, so a zero seed would give silence in place of
    // noise.
    std::uint32_t noise = seed ? seed : 0x9e3779b9u;
    double phase = 0.0;
    // Brings the start into 0..n-1 for a loop: with n = 1000, a start of 2300 becomes 300. Adding
    // n before the second modulo also covers a negative start.
    long long index = loop ? ((start % n) + n) % n : start;

    for (long long i = 0; i < total; ++i, ++index) {
        // A one-shot is cut at the end of the buffer. A loop goes on from sample 0, and a voice
        // longer than the clip goes round again and adds onto its own earlier samples.
        if (index >= n) {
            if (!loop) break;
            index = 0;
        }
        const double t = static_cast<double>(i) / rate;
        double f = freq;
        // Vibrato bends this sample's copy only; `freq` keeps just the sweep, so the wobble
        // doesn't build up.
        if (v.vibratoDepth > 0.0f) f *= std::exp2(v.vibratoDepth * std::sin(kTwoPi * v.vibratoRate * t) / 12.0);
        // At most half a cycle a sample. This keeps the two ranges in `polyBlep` from overlapping
        // and lets the phase wrap with a single subtraction.
        const double dt = std::min(f / rate, 0.5);
        float s = 0.0f;
        switch (v.wave) {
            case Wave::Sine:
                s = static_cast<float>(std::sin(kTwoPi * phase));
                break;
            case Wave::Triangle:
                s = static_cast<float>(phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase);
                break;
            case Wave::Saw:
                s = static_cast<float>(2.0 * phase - 1.0) - polyBlep(phase, dt);
                break;
            case Wave::Square: {
                // The pulse jumps up at phase 0 and down at `duty`, so each edge gets a correction
                // of opposite sign. The second call shifts the phase so that `duty` lands on 0:
                // with duty 0.25, phase 0.27 becomes 0.02.
                s = phase < v.duty ? 1.0f : -1.0f;
                s += polyBlep(phase, dt);
                s -= polyBlep(std::fmod(phase + 1.0 - v.duty, 1.0), dt);
                break;
            }
            case Wave::Noise:
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // Reading the 32 bits as signed and dividing by 2^31 gives a value from -1 to 1.
                s = static_cast<float>(static_cast<std::int32_t>(noise)) * (1.0f / 2147483648.0f);
                break;
        }
        phase += dt;
        if (phase >= 1.0) phase -= 1.0;

        if (v.filter != Filter::None) {
            // Recomputing the coefficients costs a sine and a cosine, so a sweep refreshes them
            // once in 32 samples, although `cutoff` itself moves on every held sample. After the
            // hold the filter stays as last set.
            if (cutoffSweep != 1.0 && (i & 31) == 0 && i < held) filter.set(v.filter, cutoff, v.q, rate);
            s = filter.run(s);
        }
        float env;
        if (i < held) {
            env = envelopeAt(v, t);
        } else {
            // The fade follows a squared curve: halfway through the release x is 0.5 and the level
            // a quarter of `releaseFrom`.
            const double x = 1.0 - static_cast<double>(i - held) / releaseSamples;
            env = releaseFrom * static_cast<float>(x * x);
        }
        out[static_cast<std::size_t>(index)] += v.gain * env * s;
        // Pitch and cutoff stop moving when the hold ends, so the release rings at the values the
        // sweeps reached.
        if (i < held) {
            freq *= sweep;
            cutoff *= cutoffSweep;
        }
    }
}

// Parsing ------------------------------------------------------------------------------------------

[[noreturn]] void fail(const std::string& file, const std::string& ptr, const std::string& msg) {
    throw SceneFileError(file, ptr, msg);
}

// Type and range checks that end in `fail` with the file and the JSON pointer of the bad value. It
// holds the file name by reference, so the string must outlive the reader.
struct Reader {
    const std::string& file;

    double number(const DataValue& v, const std::string& ptr, double lo, double hi) const {
        if (!v.isNumber()) fail(file, ptr, "expected a number, got " + v.describe());
        const double d = v.number();
        // The finite test is needed as well as the limits, since NaN compares false with both of
        // them.
        if (!std::isfinite(d) || d < lo || d > hi)
            fail(
                file, ptr,
                "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got " + v.describe());
        return d;
    }
    float f(const DataValue& v, const std::string& ptr, double lo, double hi) const {
        return static_cast<float>(number(v, ptr, lo, hi));
    }
    std::string string(const DataValue& v, const std::string& ptr) const {
        if (!v.isString()) fail(file, ptr, "expected a string, got " + v.describe());
        return v.string();
    }
    // Hands back the same reference it was given, so a check can wrap a value where it is used.
    // `what` is the wording for the error.
    const DataValue& object(const DataValue& v, const std::string& ptr, const char* what) const {
        if (!v.isObject()) fail(file, ptr, std::string("expected ") + what + ", got " + v.describe());
        return v;
    }
    const DataValue& array(const DataValue& v, const std::string& ptr, const char* what) const {
        if (!v.isArray()) fail(file, ptr, std::string("expected ") + what + ", got " + v.describe());
        return v;
    }
};

constexpr double kMaxLength = 120.0;  // seconds; a clip is held in memory whole
constexpr double kMaxFreq = 20000.0;

Wave waveNamed(const std::string& s, const Reader& r, const std::string& ptr) {
    if (s == "sine") return Wave::Sine;
    if (s == "square") return Wave::Square;
    if (s == "triangle") return Wave::Triangle;
    if (s == "saw") return Wave::Saw;
    if (s == "noise") return Wave::Noise;
    fail(r.file, ptr, "expected a wave (sine, square, triangle, saw or noise), got \"" + s + "\"");
}

// There is no name for `Filter::None`: leaving the key out selects it, and then `cutoff`,
// `cutoffTo` and `q` have no effect.
Filter filterNamed(const std::string& s, const Reader& r, const std::string& ptr) {
    if (s == "lowpass") return Filter::Lowpass;
    if (s == "highpass") return Filter::Highpass;
    if (s == "bandpass") return Filter::Bandpass;
    fail(r.file, ptr, "expected a filter (lowpass, highpass or bandpass), got \"" + s + "\"");
}

// Reads one voice key into `v`; false when the key is not a voice key.
bool voiceKey(Voice& v, const std::string& key, const DataValue& x, const Reader& r, const std::string& p) {
    // A known key with a bad value throws, so false means only that the name is unknown, and the
    // caller reports that with its own list of keys. The seed can't be set from the file; the
    // callers assign it.
    if (key == "wave")
        v.wave = waveNamed(r.string(x, p), r, p);
    else if (key == "at")
        v.at = r.number(x, p, 0.0, kMaxLength);
    else if (key == "dur")
        v.dur = r.number(x, p, 0.0, kMaxLength);
    else if (key == "freq")
        v.freq = r.f(x, p, 1.0, kMaxFreq);
    else if (key == "to")
        v.to = r.f(x, p, 1.0, kMaxFreq);
    else if (key == "vibrato") {
        r.array(x, p, "[rate in Hz, depth in semitones]");
        if (x.size() != 2) fail(r.file, p, "expected [rate in Hz, depth in semitones]");
        v.vibratoRate = r.f(x[0], jsonPointer(p, std::size_t{0}), 0.0, 100.0);
        v.vibratoDepth = r.f(x[1], jsonPointer(p, std::size_t{1}), 0.0, 24.0);
    } else if (key == "duty")
        v.duty = r.f(x, p, 0.05, 0.95);
    else if (key == "attack")
        v.attack = r.f(x, p, 0.0005, kMaxLength);
    else if (key == "decay")
        v.decay = r.f(x, p, 0.0, kMaxLength);
    else if (key == "sustain")
        v.sustain = r.f(x, p, 0.0, 1.0);
    else if (key == "release")
        v.release = r.f(x, p, 0.0, kMaxLength);
    else if (key == "gain")
        v.gain = r.f(x, p, 0.0, 10.0);
    else if (key == "filter")
        v.filter = filterNamed(r.string(x, p), r, p);
    else if (key == "cutoff")
        v.cutoff = r.f(x, p, 20.0, kMaxFreq);
    else if (key == "cutoffTo")
        v.cutoffTo = r.f(x, p, 20.0, kMaxFreq);
    else if (key == "q")
        v.q = r.f(x, p, 0.1, 50.0);
    else if (key == "repeat")
        v.repeat = static_cast<int>(r.number(x, p, 1.0, 1000.0));
    else if (key == "every")
        v.every = r.number(x, p, 0.0, kMaxLength);
    else if (key == "step")
        v.step = r.f(x, p, -48.0, 48.0);
    else
        return false;
    return true;
}

// Text for the errors on unknown keys of voices and tracks. It has to be kept in step with the
// names tested in `voiceKey`.
const char* kVoiceKeys =
    "wave, at, dur, freq, to, vibrato, duty, attack, decay, sustain, release, gain, filter, cutoff, cutoffTo, q, "
    "repeat, every, step";

// "C4", "F#5", "Bb3" -> Hz; "x" (a hit at the track's own pitch) -> 0.
float noteFrequency(std::string_view s, const Reader& r, const std::string& ptr) {
    if (s == "x") return 0.0f;
    static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    // The length test comes first, so that the reads of s[0] and s[1] stay inside the view.
    if (s.size() < 2 || s[0] < 'A' || s[0] > 'G')
        fail(r.file, ptr, "expected a note like C4, F#5 or Bb3, got \"" + std::string(s) + "\"");
    int semis = kSemitone[s[0] - 'A'];
    std::size_t i = 1;
    if (s[i] == '#')
        ++semis, ++i;
    else if (s[i] == 'b')
        --semis, ++i;
    // Exactly one octave digit must be left. For "F#" `i` is already 2, the length test fails
    // first, and s[2] is not read.
    if (i + 1 != s.size() || s[i] < '0' || s[i] > '8')
        fail(r.file, ptr, "expected a note like C4, F#5 or Bb3, got \"" + std::string(s) + "\"");
    // MIDI numbering, where C4 is 60 and A4, at 440 Hz, is 69. F#5 gives 12 * 6 + 6 = 78, about
    // 740 Hz. A flat may carry `semis` below 0: Cb4 is 59, the same pitch as B3.
    const int midi = 12 * (s[i] - '0' + 1) + semis;
    return static_cast<float>(440.0 * std::exp2((midi - 69) / 12.0));
}

// A track: a voice template and a note string ("C5:1 E5:0.5 r:0.5 C4+E4+G4:2"), beats at the clip's tempo.
// In a looping clip the pattern repeats until the clip is full.
void readTrack(Recipe& out, const DataValue& t, double bpm, const Reader& r, const std::string& ptr) {
    r.object(t, ptr, "a track (a voice's settings and \"notes\")");
    Voice base;
    std::string notes;
    double legato = 0.85;
    // A `dur` given on the track holds for all its notes; otherwise each note's length comes from
    // its beats and `legato`.
    bool fixedDur = false;
    for (const auto& [key, x] : t.members()) {
        const std::string p = jsonPointer(ptr, key);
        if (key == "notes")
            notes = r.string(x, p);
        else if (key == "legato")
            legato = r.number(x, p, 0.05, 1.0);
        else if (voiceKey(base, key, x, r, p))
            fixedDur = fixedDur || key == "dur";
        else
            fail(r.file, p, "unknown key \"" + key + "\"; a track has notes, legato and " + kVoiceKeys);
    }
    const std::string np = jsonPointer(ptr, "notes");
    struct Note {
        double beat, beats;
        std::vector<float> freqs;  // empty: a rest
    };
    std::vector<Note> pattern;
    double beat = 0.0;
    std::size_t pos = 0;
    // Runs after all keys are read, so their order in the file doesn't matter. Only spaces
    // separate tokens.
    while (pos < notes.size()) {
        if (notes[pos] == ' ') {
            ++pos;
            continue;
        }
        const std::size_t end = std::min(notes.find(' ', pos), notes.size());
        const std::string_view token(notes.data() + pos, end - pos);
        pos = end;
        const std::size_t colon = token.find(':');
        double beats = 1.0;
        if (colon != std::string_view::npos) {
            const std::string num(token.substr(colon + 1));
            char* stop = nullptr;
            beats = std::strtod(num.c_str(), &stop);
            // `*stop` catches trailing text such as "1x", and the negated comparison also refuses
            // NaN, which `beats <= 0.0` would let through.
            if (num.empty() || *stop != '\0' || !(beats > 0.0) || beats > 64.0)
                fail(r.file, np, "expected NOTE:BEATS with 0 < BEATS <= 64, got \"" + std::string(token) + "\"");
        }
        const std::string_view name = token.substr(0, colon);
        Note n{beat, beats, {}};
        if (name != "r") {
            std::size_t s = 0;
            // The `<=` gives an empty last name its turn: "C4+" goes on to read "" after the plus,
            // and `noteFrequency` refuses it instead of the plus being ignored.
            while (s <= name.size()) {
                const std::size_t plus = std::min(name.find('+', s), name.size());
                n.freqs.push_back(noteFrequency(name.substr(s, plus - s), r, np));
                s = plus + 1;
            }
        }
        pattern.push_back(std::move(n));
        // Rests advance the beat too, so they count towards the pattern's length.
        beat += beats;
    }
    if (pattern.empty()) fail(r.file, np, "expected at least one note");
    const double secondsPerBeat = 60.0 / bpm;
    // Eight beats at 120 bpm last 4 s, so a looping clip of 16 s takes 4 rounds. A clip that
    // doesn't loop plays the pattern once.
    const double span = beat * secondsPerBeat;
    int rounds = 1;
    if (out.loop) {
        // Off by a fraction of a beat, the pattern would stumble at the seam.
        const double fill = out.length / span;
        if (std::abs(fill - std::round(fill)) > 1e-6 || std::round(fill) < 1.0)
            fail(r.file, np,
                 "expected notes that fill the looping clip a whole number of times; they last " +
                     std::to_string(span) + " s, the clip " + std::to_string(out.length) + " s");
        rounds = static_cast<int>(std::round(fill));
    }
    std::uint32_t seed = base.seed;
    for (int k = 0; k < rounds; ++k)
        for (const Note& n : pattern)
            for (float f : n.freqs) {
                // Each note of a chord becomes a voice of its own with the same start.
                Voice v = base;
                v.at = base.at + k * span + n.beat * secondsPerBeat;
                // A track with its own `at` can push late notes of the last round past the end of
                // a loop. They are dropped here; otherwise `addVoice` would wrap their start round
                // to the beginning.
                if (v.at >= out.length && out.loop) continue;
                if (!fixedDur) v.dur = n.beats * secondsPerBeat * legato;
                if (f > 0.0f) {
                    // Must come before `freq` is overwritten, as it needs the template's pitch: a
                    // sweep from 440 to 220 played on 880 ends at 440. An "x" has f = 0 and keeps
                    // both values.
                    if (v.to > 0.0f) v.to *= f / v.freq;  // a sweep keeps its interval on every note
                    v.freq = f;
                }
                // Advances with every voice, so repeated noise hits don't share the same samples.
                v.seed = seed = seed * 1664525u + 1013904223u;
                out.voices.push_back(v);
            }
}

// FNV-1a hash of the name. The cast keeps bytes above 127 from being sign-extended, which would
// make the result depend on the platform's `char`.
std::uint32_t hashName(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

Recipe readClip(const DataValue& c, const Reader& r, const std::string& ptr) {
    r.object(c, ptr, "a clip ({\"name\", \"length\", \"voices\" or \"bpm\" and \"tracks\"})");
    Recipe out;
    bool named = false, timed = false;
    double bpm = 0.0;
    // Both lists are expanded only after every key has been seen, since `bpm` may stand after
    // `tracks` in the file.
    std::optional<DataValue> voices, tracks;  // copies: the member list they come from is gone after the loop
    for (const auto& [key, x] : c.members()) {
        const std::string p = jsonPointer(ptr, key);
        if (key == "name") {
            out.name = r.string(x, p);
            named = !out.name.empty();
        } else if (key == "length") {
            out.length = r.number(x, p, 0.01, kMaxLength);
            timed = true;
        } else if (key == "loop") {
            if (!x.isBool()) fail(r.file, p, "expected true or false, got " + x.describe());
            out.loop = x.boolean();
        } else if (key == "peak") {
            out.peak = r.f(x, p, 0.01, 0.99);
        } else if (key == "bpm") {
            bpm = r.number(x, p, 20.0, 400.0);
        } else if (key == "voices") {
            voices = r.array(x, p, "a list of voices");
        } else if (key == "tracks") {
            tracks = r.array(x, p, "a list of tracks");
        } else {
            fail(r.file, p, "unknown key \"" + key + "\"; a clip has name, length, loop, peak, voices, bpm, tracks");
        }
    }
    if (!named) fail(r.file, jsonPointer(ptr, "name"), "expected the clip's name");
    if (!timed) fail(r.file, jsonPointer(ptr, "length"), "expected the clip's length in seconds");
    if (!voices && !tracks) fail(r.file, ptr, "expected \"voices\" or \"tracks\"");
    // The smallest tempo accepted is 20, so 0 here means that the key was absent.
    if (tracks && bpm <= 0.0) fail(r.file, jsonPointer(ptr, "bpm"), "expected the tempo of the tracks");
    // Taken from the name and not from the clip's place in the file, so reordering clips leaves
    // their noise as it was, while renaming one changes it.
    const std::uint32_t seed = hashName(out.name);
    if (voices)
        for (std::size_t i = 0; i < voices->size(); ++i) {
            const std::string vp = jsonPointer(jsonPointer(ptr, "voices"), i);
            const DataValue vj = r.object((*voices)[i], vp, "a voice");
            Voice v;
            for (const auto& [key, x] : vj.members())
                if (!voiceKey(v, key, x, r, jsonPointer(vp, key)))
                    fail(r.file, jsonPointer(vp, key), "unknown key \"" + key + "\"; a voice has " + kVoiceKeys);
            // `render` adds the repeat's number to the seed. The large multiplier keeps the voices
            // apart; with a step of 1, the second sounding of voice 0 would have the seed of voice
            // 1.
            v.seed = seed + static_cast<std::uint32_t>(i) * 2654435761u;
            out.voices.push_back(v);
        }
    if (tracks)
        for (std::size_t i = 0; i < tracks->size(); ++i) {
            // `readTrack` appends to the list, so this marks where the track's voices begin. Only
            // those are reseeded: each track starts from the same default seed, and the XOR sets
            // it apart by clip and track number.
            const std::size_t first = out.voices.size();
            readTrack(out, (*tracks)[i], bpm, r, jsonPointer(jsonPointer(ptr, "tracks"), i));
            for (std::size_t k = first; k < out.voices.size(); ++k)
                out.voices[k].seed ^= seed + static_cast<std::uint32_t>(i);
        }
    return out;
}

}  // namespace

std::vector<Recipe> parse(std::string_view text, const std::string& file) {
    const DataValue doc = DataValue::parse(text, file);
    const Reader r{file};
    r.object(doc, "", "{\"clips\": [...]}");
    std::vector<Recipe> out;
    for (const auto& [key, x] : doc.members()) {
        if (key != "clips") fail(file, jsonPointer("", key), "unknown key \"" + key + "\"; a sound file has \"clips\"");
        r.array(x, "/clips", "a list of clips");
        for (std::size_t i = 0; i < x.size(); ++i) {
            Recipe c = readClip(x[i], r, jsonPointer("/clips", i));
            // Compared with the clips already read, so the error points at the later of two equal
            // names.
            for (const Recipe& o : out)
                if (o.name == c.name)
                    fail(file, jsonPointer(jsonPointer("/clips", i), "name"), "clip \"" + c.name + "\" is named twice");
            out.push_back(std::move(c));
        }
    }
    return out;
}

std::vector<float> render(const Recipe& recipe, int rate) {
    std::vector<float> out(static_cast<std::size_t>(std::llround(recipe.length * rate)), 0.0f);
    for (const Voice& v : recipe.voices)
        for (int k = 0; k < v.repeat; ++k)
            addVoice(v, std::llround((v.at + k * v.every) * rate), k * v.step, v.seed + static_cast<std::uint32_t>(k),
                     recipe.loop, rate, out);
    if (!recipe.loop) {
        // Whatever still sounds at the end is faded out in 5 ms rather than cut.
        const std::size_t fade = std::min<std::size_t>(out.size(), static_cast<std::size_t>(rate / 200));
        // Works backwards from the last sample, which becomes exactly 0. At 48000 samples a second
        // the fade covers 240 samples, or the whole clip if that is shorter.
        for (std::size_t i = 0; i < fade; ++i) out[out.size() - 1 - i] *= static_cast<float>(i) / fade;
    }
    float peak = 0.0f;
    for (float s : out) peak = std::max(peak, std::abs(s));
    // A silent clip is left alone, since scaling it would divide by zero. The scale also raises
    // quiet clips, so `gain` sets only the balance between voices: a loudest sample of 1.4 with
    // `peak` 0.7 halves the clip. This has to follow the fade, which may lower the loudest sample.
    if (peak > 0.0f) {
        const float scale = recipe.peak / peak;
        for (float& s : out) s *= scale;
    }
    return out;
}

}  // namespace wh::synth
