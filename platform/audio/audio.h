// Audio players and the mixer service that tracks their playback on the real-time clock; the clips,
// synthesised at start-up from the sound file; the software mixer and the sound device it plays on.
// Headless the mixer is silent.
#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

/// Where sound is actually made. The tracker (AudioSystem) decides what plays and when it ends; the
/// mixer only follows. All calls on the main thread; `source` identifies one player.
class Mixer {
public:
    virtual ~Mixer() = default;
    /// The player starts its clip `offset` seconds in (0 from play(), which also restarts a playing one).
    virtual void start(ComponentRef source, const AudioClip& clip, float offset, float volume, bool loop) = 0;
    /// The player stopped: by a call, by its clip ending, or by leaving the live world.
    virtual void stop(ComponentRef source) = 0;
    /// Volume (0..1) or looping changed while playing.
    virtual void change(ComponentRef source, float volume, bool loop) = 0;
    /// Once a frame, last; `realtime` in seconds since the engine started.
    virtual void update(double /*realtime*/) {}
};

/// The headless mixer: makes no sound.
class SilentMixer final : public Mixer {
public:
    void start(ComponentRef, const AudioClip&, float, float, bool) override {}
    void stop(ComponentRef) override {}
    void change(ComponentRef, float, bool) override {}
};

/// An audio player on a scene object (registered "AudioSource"). Scene fields: clip, volume (0..1),
/// loop, playOnAwake (start when it first goes live), music (follows the music volume instead of the
/// sound volume); bindable operations Play and Stop. Playback runs
/// on real time, so a paused game (time scale 0) does not hold sounds. Leaving the live world (object
/// inactive, player disabled or removed) stops it; coming back does not resume it.
class AudioSource : public Component {
public:
    AudioSource() = default;
    /// Copies the settings; a copy starts silent.
    AudioSource(const AudioSource& other);

    static void describe(Describe<AudioSource>& d);

    /// Starts the clip from the beginning, also when it is already playing. Without loop it ends at the
    /// end of the first frame by which its length has passed in real time (a clip of length 0: the
    /// next frame). Refused with a warning while the player is not live or has no clip.
    void play();
    void stop();
    bool isPlaying() const { return playing_; }
    /// Seconds into the clip (0 when stopped; wraps around when looping).
    float playbackTime() const;

    const AudioClip& clip() const { return clip_; }
    /// Setting a clip (even the same one) stops the player.
    void setClip(AudioClip clip);
    /// 0..1; values outside are clamped, NaN is refused with a warning.
    float volume() const;
    void setVolume(float volume);
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool p) { playOnAwake_ = p; }
    /// Background music: scaled by the music volume rather than the sound volume.
    bool music() const { return music_; }
    void setMusic(bool m);

    void onLive(bool live) override;

private:
    friend class AudioSystem;
    bool finishedAt(double now) const;  // the clip ran out by real time `now`

    AudioClip clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;
    bool music_ = false;

    bool live_ = false;
    bool wentLive_ = false;  // playOnAwake fires on the first time only
    bool playing_ = false;
    double startedAt_ = 0.0;
};

/// The mixer service: keeps the list of playing players, ends those whose clip ran out (real time,
/// checked at the end of each frame) and forwards every change to the Mixer.
class AudioSystem final : public EngineSystem {
public:
    AudioSystem() : mixer_(std::make_unique<SilentMixer>()) {}
    /// Replaces the mixer (the sound device; null: silent); players already playing carry on in the new
    /// one from where they are.
    void setMixer(std::unique_ptr<Mixer> mixer);
    Mixer& mixer() { return *mixer_; }
    /// Players playing right now.
    int playingCount() const;

    /// The player's settings (0..1): every music player is scaled by `music`, every other by `sound`.
    /// Applied at once to what is playing. Values outside are clamped; NaN keeps the old value.
    void setVolumes(float music, float sound);
    float musicVolume() const { return musicVolume_; }
    float soundVolume() const { return soundVolume_; }
    /// What the mixer hears for this player: its own volume times its group's.
    float mixVolume(const AudioSource& s) const;

    void endFrame(Engine& e) override;

    // Called by AudioSource.
    void started(AudioSource& s);
    void stopped(AudioSource& s);
    void changed(AudioSource& s);

private:
    std::unique_ptr<Mixer> mixer_;
    std::vector<Ref<AudioSource>> playing_;
    float musicVolume_ = 1.0f;
    float soundVolume_ = 1.0f;
};

/// Adds the AudioSystem to the engine (once) and registers AudioSource. It plays at full volume until
/// told otherwise (setVolumes).
void installAudio(Engine& e);

// Clips ----------------------------------------------------------------------------------------------

/// A rendered clip: mono samples at ClipBank::kRate, peaks below 1.
struct SoundClip {
    std::string name;
    bool loop = false;  ///< made to loop: the sample after the last is the first
    std::vector<float> samples;
    double length() const;  ///< seconds
};

/// Every clip of a sound file, rendered by the synthesiser. Immutable once made, so the audio thread may
/// read it while the main thread holds it.
class ClipBank {
public:
    static constexpr int kRate = 44100;

    /// Parses a sound file's text and renders every clip (on a few threads; the result does not depend
    /// on how many). Throws SceneFileError naming the file, the JSON pointer and what was expected.
    static ClipBank fromText(std::string_view text, const std::string& file);
    /// `assetsDir`/sounds/clips.json (empty: the source tree's assets). A missing or bad file gives one
    /// warning line and an empty bank (everything plays silently). Rendered once per folder and process.
    static std::shared_ptr<const ClipBank> load(const std::string& assetsDir);

    /// Null when there is no clip of that name.
    const SoundClip* find(std::string_view name) const;
    const std::vector<SoundClip>& clips() const { return clips_; }

private:
    std::vector<SoundClip> clips_;
};

// Mixing ---------------------------------------------------------------------------------------------

/// Mixes the clips of a bank for a sound device: many voices, per-voice volume, looping, a short fade at
/// every start, stop and restart so nothing clicks, and volume changes glided over 20 ms. The main thread
/// calls the Mixer operations, which post commands to a fixed lock-free queue; the audio thread calls
/// render(), which allocates nothing and never waits.
class SoftwareMixer final : public Mixer {
public:
    static constexpr int kVoices = 48;
    static constexpr int kFadeIn = 88;        ///< samples (2 ms)
    static constexpr int kFadeOut = 441;      ///< samples (10 ms)
    static constexpr int kVolumeGlide = 882;  ///< samples (20 ms)

    explicit SoftwareMixer(std::shared_ptr<const ClipBank> bank);
    ~SoftwareMixer() override;

    void start(ComponentRef source, const AudioClip& clip, float offset, float volume, bool loop) override;
    void stop(ComponentRef source) override;
    void change(ComponentRef source, float volume, bool loop) override;

    /// Audio thread: writes `frames` frames of `channels` interleaved samples (every channel the same).
    /// The sum of the voices passes unchanged up to 0.5 and is bent smoothly below 1 above it.
    void render(float* out, int frames, int channels) noexcept;
    /// Voices sounding or fading after the last render (any thread).
    int voicesSounding() const { return sounding_.load(std::memory_order_relaxed); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::shared_ptr<const ClipBank> bank_;
    std::atomic<int> sounding_{0};
};

// The sound device -----------------------------------------------------------------------------------

/// Opens the machine's sound device and makes a SoftwareMixer on it the engine's mixer; players already
/// playing carry on there. Renders the clips first (ClipBank::load). Without a device the engine keeps
/// the silent mixer and one warning line says so; returns whether sound now plays. The window run calls
/// this when it starts and closeSoundDevice when it ends.
bool openSoundDevice(Engine& e);
/// Back to the silent mixer; closes the device (waits for its last buffer). Harmless when not open.
void closeSoundDevice(Engine& e);
/// Holds the device's output (silence) while the game is in the background, and lets it go on again.
/// Harmless when no device is open.
void pauseSoundDevice(Engine& e, bool paused);

}  // namespace wh
