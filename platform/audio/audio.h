// Audio players and the mixer service that tracks their playback on the real-time clock. Headless the
// mixer is silent; a sound device plugs in behind the Mixer interface.
#pragma once
#include <memory>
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
/// loop, playOnAwake (start when it first goes live); bindable operations Play and Stop. Playback runs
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

    void onLive(bool live) override;

private:
    friend class AudioSystem;
    bool finishedAt(double now) const;  // the clip ran out by real time `now`

    AudioClip clip_;
    float volume_ = 1.0f;
    bool loop_ = false;
    bool playOnAwake_ = false;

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

    void endFrame(Engine& e) override;

    // Called by AudioSource.
    void started(AudioSource& s);
    void stopped(AudioSource& s);
    void changed(AudioSource& s);

private:
    std::unique_ptr<Mixer> mixer_;
    std::vector<Ref<AudioSource>> playing_;
};

/// Adds the AudioSystem to the engine (once) and registers AudioSource.
void installAudio(Engine& e);

}  // namespace wh
