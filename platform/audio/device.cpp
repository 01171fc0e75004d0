// The sound device: SDL's audio callback pulls from a SoftwareMixer.
#include <SDL.h>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace wh {
namespace {

// Made before the device opens (paused: SDL calls back only once resumed), so the callback always has
// a mixer to pull from.
class DeviceMixer final : public Mixer {
public:
    explicit DeviceMixer(std::shared_ptr<const ClipBank> bank) : mixer_(std::move(bank)) {}
    ~DeviceMixer() override {
        if (device_ == 0) return;
        // Closing waits for a callback under way, so the mixer outlives every use of it.
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    void start(ComponentRef source, const AudioClip& clip, float offset, float volume, bool loop) override {
        mixer_.start(source, clip, offset, volume, loop);
    }
    void stop(ComponentRef source) override { mixer_.stop(source); }
    void change(ComponentRef source, float volume, bool loop) override { mixer_.change(source, volume, loop); }

    /// False with SDL's reason in `error` when there is no device to open.
    bool open(std::string& error) {
        // Opening audio starts SDL's events, whose own SIGINT and SIGTERM handlers would turn a Ctrl-C
        // into a quit event that a headless run never reads; the program catches them itself.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        SDL_AudioSpec want{};
        want.freq = ClipBank::kRate;
        want.format = AUDIO_F32SYS;
        want.channels = 2;
        want.samples = 512;  // about 12 ms a buffer: sounds follow taps closely
        want.callback = &DeviceMixer::callback;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No allowed changes: SDL converts to whatever the hardware takes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            error = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        channels_ = have.channels;
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void pause(bool paused) { SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

private:
    static void callback(void* user, Uint8* stream, int bytes) {
        auto* self = static_cast<DeviceMixer*>(user);
        const int frameBytes = static_cast<int>(sizeof(float)) * self->channels_;
        self->mixer_.render(reinterpret_cast<float*>(stream), bytes / frameBytes, self->channels_);
    }

    SoftwareMixer mixer_;
    SDL_AudioDeviceID device_ = 0;
    int channels_ = 2;
};

DeviceMixer* deviceOf(Engine& e) {
    AudioSystem* s = e.system<AudioSystem>();
    return s ? dynamic_cast<DeviceMixer*>(&s->mixer()) : nullptr;
}
bool deviceOpen(Engine& e) { return deviceOf(e) != nullptr; }
}  // namespace

bool openSoundDevice(Engine& e) {
    if (!e.system<AudioSystem>()) installAudio(e);
    if (deviceOpen(e)) return true;
    auto mixer = std::make_unique<DeviceMixer>(ClipBank::load(e.assetsDir()));
    std::string error;
    if (!mixer->open(error)) {
        Log::warning("no sound device (" + error + "): the game plays silently");
        return false;
    }
    e.system<AudioSystem>()->setMixer(std::move(mixer));
    return true;
}

void closeSoundDevice(Engine& e) {
    if (deviceOpen(e)) e.system<AudioSystem>()->setMixer(nullptr);
}

void pauseSoundDevice(Engine& e, bool paused) {
    if (DeviceMixer* d = deviceOf(e)) d->pause(paused);
}

}  // namespace wh
