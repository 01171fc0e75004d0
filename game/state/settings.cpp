// The settings service: the store's "wh.settings." keys, kept in memory, handed to the engine and to
// listeners.
#include "game/state/settings.h"

#include <algorithm>

#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/touch/touch.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"

namespace game {

Settings Settings::clamped() const {
    Settings s = *this;
    s.musicVolume = std::clamp(s.musicVolume, 0, 100);
    s.soundVolume = std::clamp(s.soundVolume, 0, 100);
    s.frameCap = s.frameCap == 30 ? 30 : 60;
    s.cameraSensitivity = std::clamp(s.cameraSensitivity, 25, 300);
    return s;
}

void SettingsService::load(wh::Engine& e) {
    wh::Prefs& p = wh::prefs(e);
    if (p.getInt(settings::kSaved) != 1) {
        apply(e, Settings{});
        return;
    }
    Settings s;
    s.musicVolume = p.getInt(settings::kMusicVolume);
    s.soundVolume = p.getInt(settings::kSoundVolume);
    s.frameCap = p.getInt(settings::kFrameCap);
    s.leftHanded = p.getInt(settings::kLeftHanded) != 0;
    s.cameraSensitivity = p.getInt(settings::kCameraSensitivity);
    s.invertCameraY = p.getInt(settings::kInvertCameraY) != 0;
    s.largeText = p.getInt(settings::kLargeText) != 0;
    apply(e, s);
}

void SettingsService::apply(wh::Engine& e, const Settings& wanted) {
    current_ = wanted.clamped();
    wh::Prefs& p = wh::prefs(e);
    p.setInt(settings::kMusicVolume, current_.musicVolume);
    p.setInt(settings::kSoundVolume, current_.soundVolume);
    p.setInt(settings::kFrameCap, current_.frameCap);
    p.setInt(settings::kLeftHanded, current_.leftHanded ? 1 : 0);
    p.setInt(settings::kCameraSensitivity, current_.cameraSensitivity);
    p.setInt(settings::kInvertCameraY, current_.invertCameraY ? 1 : 0);
    p.setInt(settings::kLargeText, current_.largeText ? 1 : 0);
    p.setInt(settings::kSaved, 1);
    for (const Listener& l : listeners_) l(current_);
}

void SettingsService::listen(Listener l) {
    l(current_);
    listeners_.push_back(std::move(l));
}

void installSettings(wh::Engine& e) {
    if (e.system<SettingsService>()) return;
    SettingsService& service = e.addSystem(std::make_unique<SettingsService>());
    service.load(e);
    // What the engine does with them takes effect at once: a volume reaches what is playing.
    service.listen([&e](const Settings& s) {
        if (wh::AudioSystem* a = e.system<wh::AudioSystem>())
            a->setVolumes(s.musicVolume / 100.0f, s.soundVolume / 100.0f);
        if (wh::TouchSystem* t = e.system<wh::TouchSystem>()) t->setLeftHanded(s.leftHanded);
        if (wh::UiSystem* ui = e.system<wh::UiSystem>()) ui->setTextScale(s.largeText ? 1.25f : 1.0f);
        wh::setFrameCap(e, s.frameCap);
    });
}

const Settings& currentSettings() {
    static const Settings defaults;
    wh::Engine* e = wh::Engine::currentOrNull();
    SettingsService* s = e ? e->system<SettingsService>() : nullptr;
    return s ? s->current() : defaults;
}

void applySettings(const Settings& s) {
    wh::Engine* e = wh::Engine::currentOrNull();
    if (SettingsService* svc = e ? e->system<SettingsService>() : nullptr) svc->apply(*e, s);
}

}  // namespace game
