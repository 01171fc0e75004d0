// The software mixer: commands from the main thread through a fixed ring, voices mixed on the audio thread.
#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace wh {
namespace {

// Turns calls on the main thread into mixed samples on the audio thread. start(), stop() and
// change() post commands into a ring; render() drains it, applies the commands to a fixed set of
// voices, sums those into the first channel and copies that to the others. Besides the read-only
// clip samples, the threads share the ring, its two counters and an atomic voice count, and each
// counter has a single writer, so no lock is needed. Players are matched to voices by a 64-bit
// key, with the id's index in the upper half and its generation in the lower.
std::uint64_t keyOf(ComponentRef r) { return (static_cast<std::uint64_t>(r.id().index) << 32) | r.id().gen; }

enum class Op : std::uint8_t { Start, Stop, Change };

// Holds plain values, so copying it into the ring allocates nothing. The sample pointer leads into
// the bank, which the mixer keeps alive through bank_.
struct Command {
    Op op = Op::Stop;
    bool loop = false;
    std::uint64_t source = 0;
    const float* data = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t offset = 0;
    float volume = 0.0f;
};

// volume follows the player's setting and fade the starts and stops. They are kept apart and
// multiplied in render(), so a volume change during a fade disturbs neither.
struct Voice {
    bool active = false;
    bool loop = false;
    std::uint64_t source = 0;  // 0 once stopped or replaced: fading out, then free
    const float* data = nullptr;
    std::uint32_t frames = 0;
    std::uint32_t pos = 0;
    float volume = 0.0f, target = 0.0f, volumeStep = 0.0f;
    int glideLeft = 0;
    float fade = 0.0f, fadeStep = 0.0f;
    int fadeLeft = 0;          // samples until the fade is over: then exactly 1 (in) or silent (out)
    std::uint64_t serial = 0;  // start order, for stealing the oldest when every voice is busy
};

// Identity up to 0.5, then bent smoothly (matching slope) so that a loud pile-up stays below 0.99.
float soften(float x) {
    const float a = std::abs(x);
    if (a <= 0.5f) return x;
    // A sum of 1.0 becomes 0.5 + 0.49 * tanh(0.5 / 0.49), about 0.877.
    const float y = 0.5f + 0.49f * std::tanh((a - 0.5f) / 0.49f);
    return x < 0.0f ? -y : y;
}
}  // namespace

struct SoftwareMixer::Impl {
    // The counters run on without being wrapped to the ring. Because 1024 divides 2^32, the slot
    // order and the difference head - tail stay right when they overflow; another size would have
    // to be a power of two as well.
    static constexpr std::uint32_t kQueue = 1024;
    std::array<Command, kQueue> ring{};
    std::atomic<std::uint32_t> head{0};  // written by the main thread
    std::atomic<std::uint32_t> tail{0};  // written by the audio thread
    bool warnedFull = false;
    std::set<std::string> warnedClips;

    // Audio thread only.
    std::array<Voice, kVoices> voices{};
    std::uint64_t serial = 0;

    void post(const Command& c) {
        const std::uint32_t h = head.load(std::memory_order_relaxed);
        if (h - tail.load(std::memory_order_acquire) >= kQueue) {
            if (!warnedFull) Log::warning("sound: the mixer's queue is full; a sound change was dropped");
            warnedFull = true;
            return;
        }
        ring[h % kQueue] = c;
        // Stored after the slot is written: the release pairs with the acquire in render(), which
        // therefore sees the whole command.
        head.store(h + 1, std::memory_order_release);
    }

    Voice* voiceOf(std::uint64_t source) {
        for (Voice& v : voices)
            if (v.active && v.source == source) return &v;
        return nullptr;
    }
    static void release(Voice& v) {
        v.source = 0;
        v.fadeLeft = kFadeOut;
        v.fadeStep = -v.fade / kFadeOut;
    }
    // Starts from the volume reached so far, so a change in the middle of a glide does not jump.
    // Going from 0.2 to 1.0 adds 0.8 / 882 per sample.
    void setVolume(Voice& v, float volume) {
        v.target = volume;
        v.glideLeft = kVolumeGlide;
        v.volumeStep = (v.target - v.volume) / kVolumeGlide;
    }
    Voice& freeVoice() {
        Voice* best = nullptr;
        for (Voice& v : voices) {
            if (!v.active) return v;
            // Prefer one already fading out, then the oldest.
            const bool better = !best || (v.source == 0 && best->source != 0) ||
                                ((v.source == 0) == (best->source == 0) && v.serial < best->serial);
            if (better) best = &v;
        }
        return *best;
    }
    void apply(const Command& c) {
        // Looked up before a new voice takes the key, so that a restart releases the old voice and
        // the key belongs to one voice at a time.
        Voice* v = voiceOf(c.source);
        switch (c.op) {
            case Op::Start: {
                if (v) release(*v);  // a restart: the old sounding fades out under the new one
                Voice& n = freeVoice();
                n = Voice{};
                n.active = true;
                n.loop = c.loop;
                n.source = c.source;
                n.data = c.data;
                n.frames = c.frames;
                n.pos = c.offset;
                // Volume starts at its target; the rise from silence is left to the fade.
                n.volume = n.target = c.volume;
                n.fadeLeft = kFadeIn;
                n.fadeStep = 1.0f / kFadeIn;
                n.serial = ++serial;
                break;
            }
            case Op::Stop:
                if (v) release(*v);
                break;
            case Op::Change:
                if (v) {
                    v->loop = c.loop;
                    setVolume(*v, c.volume);
                }
                break;
        }
    }
};

SoftwareMixer::SoftwareMixer(std::shared_ptr<const ClipBank> bank)
    : impl_(std::make_unique<Impl>()), bank_(bank ? std::move(bank) : std::make_shared<ClipBank>()) {}

SoftwareMixer::~SoftwareMixer() = default;

void SoftwareMixer::start(ComponentRef source, const AudioClip& clip, float offset, float volume, bool loop) {
    const SoundClip* c = bank_->find(clip.name);
    if (!c || c->samples.empty()) {
        if (impl_->warnedClips.insert(clip.name).second)
            Log::warning("sound: no clip named \"" + clip.name + "\" in the sound file; it plays silently");
        // The player may still be sounding an earlier clip, which has to end even though the new
        // one cannot be heard.
        impl_->post({Op::Stop, false, keyOf(source)});
        return;
    }
    const auto frames = static_cast<std::uint32_t>(c->samples.size());
    auto at = static_cast<std::uint64_t>(std::llround(std::max(0.0f, offset) * ClipBank::kRate));
    // Entering a 1 s clip of 44100 samples at 2.5 s gives 110250. Looping, the remainder 22050 is
    // half way through; not looping, it lies past the end and a stop is posted.
    if (loop) at %= frames;
    if (at >= frames) {
        impl_->post({Op::Stop, false, keyOf(source)});
        return;
    }
    impl_->post({Op::Start, loop, keyOf(source), c->samples.data(), frames, static_cast<std::uint32_t>(at), volume});
}

void SoftwareMixer::stop(ComponentRef source) { impl_->post({Op::Stop, false, keyOf(source)}); }

void SoftwareMixer::change(ComponentRef source, float volume, bool loop) {
    impl_->post({Op::Change, loop, keyOf(source), nullptr, 0, 0, volume});
}

void SoftwareMixer::render(float* out, int frames, int channels) noexcept {
    Impl& m = *impl_;
    const std::uint32_t h = m.head.load(std::memory_order_acquire);
    std::uint32_t t = m.tail.load(std::memory_order_relaxed);
    for (; t != h; ++t) m.apply(m.ring[t % Impl::kQueue]);
    // Moved on only after the commands are applied, since post() may overwrite a slot as soon as
    // it sees the new tail.
    m.tail.store(t, std::memory_order_release);

    std::fill(out, out + static_cast<std::ptrdiff_t>(frames) * channels, 0.0f);
    int sounding = 0;
    for (Voice& v : m.voices) {
        if (!v.active) continue;
        for (int i = 0; i < frames; ++i) {
            // Tested before the read below, so pos is always inside the clip when a sample is
            // fetched.
            if (v.pos >= v.frames) {
                if (!v.loop) {
                    v.active = false;
                    break;
                }
                v.pos = 0;
            }
            if (v.fadeLeft > 0) {
                v.fade += v.fadeStep;
                if (--v.fadeLeft == 0) {
                    if (v.fadeStep < 0.0f) {
                        v.active = false;
                        break;
                    }
                    v.fade = 1.0f;
                }
            }
            // The last step assigns the target itself, so rounding over 882 additions leaves no
            // error behind.
            if (v.glideLeft > 0 && --v.glideLeft == 0)
                v.volume = v.target;
            else if (v.glideLeft > 0)
                v.volume += v.volumeStep;
            out[static_cast<std::ptrdiff_t>(i) * channels] += v.data[v.pos++] * v.volume * v.fade;
        }
        if (v.active) ++sounding;
    }
    // Bends the finished sum and not single voices: two voices at 0.4 each pass unchanged alone,
    // but their sum of 0.8 comes out at about 0.767.
    for (int i = 0; i < frames; ++i) {
        float* frame = out + static_cast<std::ptrdiff_t>(i) * channels;
        frame[0] = soften(frame[0]);
        for (int ch = 1; ch < channels; ++ch) frame[ch] = frame[0];
    }
    sounding_.store(sounding, std::memory_order_relaxed);
}

}  // namespace wh
