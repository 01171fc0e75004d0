// The player's settings: volumes, frame cap, left-handed controls, camera feel, text size and vibration. They live
// in the preferences store under keys of their own ("wh.settings." ...), are read when the service is
// installed and take effect the moment they change.
#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace game {

struct Settings {
    int musicVolume = 100;        ///< percent, 0..100
    int soundVolume = 100;        ///< percent, 0..100
    int frameCap = 60;            ///< frames a second: 60 or 30
    bool leftHanded = false;      ///< stick on the right, buttons on the left
    int cameraSensitivity = 100;  ///< percent of the shipped turn speed, 25..300
    bool invertCameraY = false;   ///< pushing up looks down
    bool largeText = false;       ///< texts drawn a quarter larger
    bool vibration = true;        ///< short vibrations on breaks, coins and a won level (where the phone has them)

    /// Every value brought into its range (a damaged store must not make the game unplayable).
    Settings clamped() const;
    bool operator==(const Settings&) const = default;
};

namespace settings {
inline constexpr std::string_view kMusicVolume = "wh.settings.musicVolume";
inline constexpr std::string_view kSoundVolume = "wh.settings.soundVolume";
inline constexpr std::string_view kFrameCap = "wh.settings.frameCap";
inline constexpr std::string_view kLeftHanded = "wh.settings.leftHanded";
inline constexpr std::string_view kCameraSensitivity = "wh.settings.cameraSensitivity";
inline constexpr std::string_view kInvertCameraY = "wh.settings.invertCameraY";
inline constexpr std::string_view kLargeText = "wh.settings.largeText";
inline constexpr std::string_view kVibration = "wh.settings.vibration";
/// 1 once the settings were written; until then every key reads as its default.
inline constexpr std::string_view kSaved = "wh.settings.saved";
}  // namespace settings

/// Holds the current settings for the services and scripts that follow them.
class SettingsService final : public wh::EngineSystem {
public:
    using Listener = std::function<void(const Settings&)>;

    const Settings& current() const { return current_; }
    /// Clamps, stores, and tells every listener at once.
    void apply(wh::Engine& e, const Settings& s);
    /// Called with the current settings now and after every change; lives as long as the service.
    void listen(Listener l);

    /// Reads the store; on a store that never held settings, writes the defaults (so every reader of the
    /// keys finds sane values). A key whose row is missing or cannot be read gets its own default, which
    /// is written back in its place.
    void load(wh::Engine& e);

private:
    Settings current_;
    std::vector<Listener> listeners_;
};

/// Adds the settings service (idempotent), loads the settings from the engine's store, and hands them
/// to the engine now and at every change: the volumes to the audio service, the hand to the touch
/// controls, the text size to the UI and the frame cap to the window.
void installSettings(wh::Engine& e);

/// The running engine's settings; the defaults when no service is installed.
const Settings& currentSettings();
/// Applies new settings on the running engine (no-op without a service).
void applySettings(const Settings& s);

}  // namespace game
