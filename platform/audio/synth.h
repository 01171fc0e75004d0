// The synthesiser behind the clip bank: a clip is a list of voices (an oscillator or noise with a pitch
// sweep, vibrato, an envelope and a filter), written as a few numbers in the sound file. Private to audio.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace wh::synth {

enum class Wave { Sine, Square, Triangle, Saw, Noise };
enum class Filter { None, Lowpass, Highpass, Bandpass };

/// One sounding event. Times in seconds from the clip's start, frequencies in Hz.
struct Voice {
    Wave wave = Wave::Sine;
    double at = 0.0;      ///< start
    double dur = 0.1;     ///< how long the note is held; the release follows it
    float freq = 440.0f;  ///< pitch at the start
    float to = 0.0f;      ///< pitch reached at the end of `dur` (exponential sweep); 0: no sweep
    float vibratoRate = 0.0f;
    float vibratoDepth = 0.0f;  ///< semitones
    float duty = 0.5f;          ///< pulse width of a square
    float attack = 0.005f, decay = 0.0f, sustain = 1.0f, release = 0.05f;
    float gain = 1.0f;
    Filter filter = Filter::None;
    float cutoff = 1000.0f;
    float cutoffTo = 0.0f;  ///< cutoff reached at the end of `dur`; 0: fixed
    float q = 0.707f;
    int repeat = 1;          ///< the voice sounds this many times,
    double every = 0.0;      ///< this far apart,
    float step = 0.0f;       ///< each time this many semitones higher
    std::uint32_t seed = 1;  ///< noise
};

struct Recipe {
    std::string name;
    double length = 0.0;  ///< seconds; the rendered clip has round(length x rate) samples
    bool loop = false;    ///< voices that run past the end wrap to the start, so the seam is seamless
    float peak = 0.7f;    ///< the clip is scaled so its loudest sample has this magnitude
    std::vector<Voice> voices;
};

/// Reads a sound file: {"clips": [{"name", "length", "loop", "peak", "voices": [...]} or with "bpm" and
/// "tracks" of note strings]}. Throws SceneFileError naming the file, the JSON pointer and what was expected.
std::vector<Recipe> parse(std::string_view text, const std::string& file);

/// Renders one clip, mono, at `rate` samples a second. Deterministic: same recipe, same samples.
std::vector<float> render(const Recipe& recipe, int rate);

}  // namespace wh::synth
