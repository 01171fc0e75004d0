// Audio players and the real-time playback tracker behind them.
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/checks.h"
#include "platform/core/log.h"

namespace wh {
namespace {
// Same tolerance as the engine's waits: a virtual clock summing 1/60 s steps lands a hair short.
constexpr double kEpsilon = 1e-9;

// A negative, zero or NaN length fails the test and counts as 0, so the callers below need no
// check of their own.
double clipLength(const AudioClip& c) { return c.length > 0.0f ? static_cast<double>(c.length) : 0.0; }

std::string ownerName(const Component& c) {
    const SceneObject* o = c.object().get();
    return o ? o->name() : std::string("(gone)");
}

double realNow() {
    const Engine* e = Engine::currentOrNull();
    return e ? e->time().realtime : 0.0;
}

AudioSystem* audioSystem() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<AudioSystem>() : nullptr;
}
}  // namespace

// AudioSource ----------------------------------------------------------------------------------------

AudioSource::AudioSource(const AudioSource& other)
    : Component(other),
      clip_(other.clip_),
      volume_(other.volume_),
      loop_(other.loop_),
      playOnAwake_(other.playOnAwake_),
      music_(other.music_) {}

void AudioSource::describe(Describe<AudioSource>& d) {
    d.field("clip", &AudioSource::clip_)
        .field("volume", &AudioSource::volume_)
        .field("loop", &AudioSource::loop_)
        .field("playOnAwake", &AudioSource::playOnAwake_)
        .field("music", &AudioSource::music_)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
}

// The playing state is set before the tracker hears of it. With no AudioSystem the player still
// counts as playing and its time advances, but only endFrame() ends clips, so it then lasts until
// stop().
void AudioSource::play() {
    if (!live_) {
        Log::warning("AudioSource on " + ownerName(*this) + " cannot play while inactive");
        return;
    }
    if (clip_.name.empty()) {
        Log::warning("AudioSource on " + ownerName(*this) + " has no clip to play");
        return;
    }
    playing_ = true;
    startedAt_ = realNow();
    if (AudioSystem* s = audioSystem())
        s->started(*this);
    else
        Log::warning("AudioSource on " + ownerName(*this) + " plays, but audio is not installed");
}

// The early return makes repeated calls harmless: setClip() and onLive(false) call this without
// checking first.
void AudioSource::stop() {
    if (!playing_) return;
    playing_ = false;
    if (AudioSystem* s = audioSystem()) s->stopped(*this);
}

float AudioSource::playbackTime() const {
    if (!playing_) return 0.0f;
    // realNow() falls back to 0 without an engine, which would make the difference negative; the
    // clamp holds it at 0.
    const double elapsed = std::max(0.0, realNow() - startedAt_);
    const double length = clipLength(clip_);
    // A looping 2 s clip started 5 s ago reads 1 s. Length 0 is kept away from fmod, which would
    // return NaN.
    if (loop_) return length > 0.0 ? static_cast<float>(std::fmod(elapsed, length)) : 0.0f;
    return static_cast<float>(std::min(elapsed, length));
}

bool AudioSource::finishedAt(double now) const {
    if (loop_) return false;
    const double elapsed = now - startedAt_;
    // Strictly later than the start, so even a clip of length 0 is heard for the frame it starts in.
    return elapsed > 0.0 && elapsed + kEpsilon >= clipLength(clip_);
}

void AudioSource::setClip(AudioClip clip) {
    // Stops first, because playbackTime() and finishedAt() measure the old start time against
    // whatever clip is set.
    stop();
    clip_ = std::move(clip);
}

// Clamps again on reading, because describe() exposes the raw field, which can be set without
// going through setVolume(). fmin drops a NaN, so a NaN field reads as 1.
float AudioSource::volume() const { return std::fmax(0.0f, std::fmin(1.0f, volume_)); }

void AudioSource::setVolume(float v) {
    // Tested first because std::clamp would let a NaN through.
    if (std::isnan(v)) {
        refuse(refuser(*this), "volume", shown(v), shown(volume()));
        return;
    }
    volume_ = std::clamp(v, 0.0f, 1.0f);
    // A stopped player has nothing to update in the mixer; its next play() passes the current
    // volume and loop.
    if (playing_)
        if (AudioSystem* s = audioSystem()) s->changed(*this);
}

void AudioSource::setLoop(bool loop) {
    loop_ = loop;
    if (playing_)
        if (AudioSystem* s = audioSystem()) s->changed(*this);
}

void AudioSource::setMusic(bool m) {
    music_ = m;
    if (playing_)
        if (AudioSystem* s = audioSystem()) s->changed(*this);
}

void AudioSource::onLive(bool live) {
    live_ = live;
    if (!live) {
        stop();
        return;
    }
    if (wentLive_) return;
    // Marked even when playOnAwake is off, so turning it on later starts nothing when the player
    // comes back. live_ is already set above, as play() refuses without it.
    wentLive_ = true;
    if (playOnAwake_) play();
}

// AudioSystem ----------------------------------------------------------------------------------------

void AudioSystem::setMixer(std::unique_ptr<Mixer> mixer) {
    // mixer_ is never null, so the other methods call it unchecked.
    mixer_ = mixer ? std::move(mixer) : std::make_unique<SilentMixer>();
    for (const Ref<AudioSource>& r : playing_)
        if (AudioSource* s = r.get()) mixer_->start(r, s->clip(), s->playbackTime(), mixVolume(*s), s->loop());
}

float AudioSystem::mixVolume(const AudioSource& s) const {
    // For example, a music player at 0.5 with the music volume at 0.4 is heard at 0.2.
    return s.volume() * (s.music() ? musicVolume_ : soundVolume_);
}

void AudioSystem::setVolumes(float music, float sound) {
    if (!std::isnan(music)) musicVolume_ = std::clamp(music, 0.0f, 1.0f);
    if (!std::isnan(sound)) soundVolume_ = std::clamp(sound, 0.0f, 1.0f);
    for (const Ref<AudioSource>& r : playing_)
        if (AudioSource* s = r.get()) mixer_->change(r, mixVolume(*s), s->loop());
}

// Entries whose player is gone can stay in the list until the next endFrame(), so they are
// filtered out here.
int AudioSystem::playingCount() const {
    return static_cast<int>(std::count_if(playing_.begin(), playing_.end(), [](const Ref<AudioSource>& r) {
        const AudioSource* s = r.get();
        return s && s->isPlaying();
    }));
}

void AudioSystem::started(AudioSource& s) {
    const Ref<AudioSource> r(s.id());
    // A restarted player is already listed; a second entry would count it twice.
    if (std::find(playing_.begin(), playing_.end(), r) == playing_.end()) playing_.push_back(r);
    mixer_->start(r, s.clip(), 0.0f, mixVolume(s), s.loop());
}

void AudioSystem::stopped(AudioSource& s) {
    const Ref<AudioSource> r(s.id());
    std::erase(playing_, r);
    mixer_->stop(r);
}

void AudioSystem::changed(AudioSource& s) { mixer_->change(Ref<AudioSource>(s.id()), mixVolume(s), s.loop()); }

void AudioSystem::endFrame(Engine& e) {
    const double now = e.time().realtime;
    // Ends players by hand instead of through stop(), which would call stopped() and erase from
    // this same list while it is being walked.
    std::erase_if(playing_, [&](const Ref<AudioSource>& r) {
        AudioSource* s = r.get();
        if (!s) return true;
        if (!s->finishedAt(now)) return false;
        s->playing_ = false;
        mixer_->stop(r);
        return true;
    });
    mixer_->update(now);
}

void installAudio(Engine& e) {
    // A repeated install keeps the existing system, with its mixer, volumes and playing list.
    if (!e.system<AudioSystem>()) e.addSystem(std::make_unique<AudioSystem>());
    registerClass<AudioSource>("AudioSource");
}

}  // namespace wh
