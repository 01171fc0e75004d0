// The settings service: the store's "wh.settings." keys, kept in memory and handed to listeners.
#include "platform/app/settings.h"

#include <algorithm>

#include "platform/core/core.h"
#include "platform/prefs/prefs.h"

namespace wh {

// Keeps one clamped copy of the settings in memory and mirrors it to the store. Loading and
// changing both end in apply, which clamps, writes the keys and then calls the listeners. The free
// functions find the service through the current engine and fall back to defaults or do nothing
// without one.
Settings Settings::clamped() const {
    Settings s = *this;
    s.musicVolume = std::clamp(s.musicVolume, 0, 100);
    s.soundVolume = std::clamp(s.soundVolume, 0, 100);
    // Only an exact 30 stays 30; 0, 45 or 144 all become 60.
    s.frameCap = s.frameCap == 30 ? 30 : 60;
    s.cameraSensitivity = std::clamp(s.cameraSensitivity, 25, 300);
    return s;
}

void SettingsService::load(Engine& e) {
    Prefs& p = prefs(e);
    // Without the marker the other keys are not read, and the defaults overwrite them.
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
    // Going through apply also repairs the store: a saved volume of 250 is written back as 100.
    apply(e, s);
}

void SettingsService::apply(Engine& e, const Settings& wanted) {
    current_ = wanted.clamped();
    Prefs& p = prefs(e);
    p.setInt(settings::kMusicVolume, current_.musicVolume);
    p.setInt(settings::kSoundVolume, current_.soundVolume);
    p.setInt(settings::kFrameCap, current_.frameCap);
    p.setInt(settings::kLeftHanded, current_.leftHanded ? 1 : 0);
    p.setInt(settings::kCameraSensitivity, current_.cameraSensitivity);
    p.setInt(settings::kInvertCameraY, current_.invertCameraY ? 1 : 0);
    p.setInt(settings::kLargeText, current_.largeText ? 1 : 0);
    p.setInt(settings::kSaved, 1);
    // Runs after current_ is replaced, so a listener sees the new values there too. It must not
    // call listen from here, as push_back may move the vector being walked.
    for (const Listener& l : listeners_) l(current_);
}

void SettingsService::listen(Listener l) {
    // There is no way to unregister, so whatever the listener captures must last as long as the
    // service.
    l(current_);
    listeners_.push_back(std::move(l));
}

void installSettings(Engine& e) {
    if (e.system<SettingsService>()) return;
    e.addSystem(std::make_unique<SettingsService>());
    e.system<SettingsService>()->load(e);
}

const Settings& currentSettings() {
    static const Settings defaults;
    Engine* e = Engine::currentOrNull();
    SettingsService* s = e ? e->system<SettingsService>() : nullptr;
    return s ? s->current() : defaults;
}

void applySettings(const Settings& s) {
    Engine* e = Engine::currentOrNull();
    if (SettingsService* svc = e ? e->system<SettingsService>() : nullptr) svc->apply(*e, s);
}

}  // namespace wh
