// The settings service: the store's "wh.settings." keys, kept in memory, handed to the engine and to
// listeners.
#include "game/state/settings.h"

#include <algorithm>
#include <string>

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

namespace {
// One key's stored integer; its own default when the row is missing, or could not be read as an
// integer (the store warned about a row it could not read; a text is told here).
int storedOr(const wh::Prefs& p, std::string_view key, int fallback) {
    switch (p.stored(key)) {
        case wh::Prefs::Stored::Int:
            return p.getInt(key);
        case wh::Prefs::Stored::String:
            wh::Log::warning("settings: " + std::string(key) + " holds a text, not a number; using " +
                             std::to_string(fallback));
            return fallback;
        case wh::Prefs::Stored::Nothing:
            break;
    }
    return fallback;
}
int storedOr(const wh::Prefs& p, std::string_view key, bool fallback) { return storedOr(p, key, fallback ? 1 : 0); }
}  // namespace

void SettingsService::load(wh::Engine& e) {
    const wh::Prefs& p = wh::prefs(e);
    const Settings d;
    if (p.getInt(settings::kSaved) != 1) {
        apply(e, d);
        return;
    }
    Settings s;
    s.musicVolume = storedOr(p, settings::kMusicVolume, d.musicVolume);
    s.soundVolume = storedOr(p, settings::kSoundVolume, d.soundVolume);
    s.frameCap = storedOr(p, settings::kFrameCap, d.frameCap);
    s.leftHanded = storedOr(p, settings::kLeftHanded, d.leftHanded) != 0;
    s.cameraSensitivity = storedOr(p, settings::kCameraSensitivity, d.cameraSensitivity);
    s.invertCameraY = storedOr(p, settings::kInvertCameraY, d.invertCameraY) != 0;
    s.largeText = storedOr(p, settings::kLargeText, d.largeText) != 0;
    s.vibration = storedOr(p, settings::kVibration, d.vibration) != 0;
    // Writing them back replaces a bad row with the value in use.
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
    p.setInt(settings::kVibration, current_.vibration ? 1 : 0);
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
