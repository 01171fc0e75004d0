// The settings panel: each button changes one setting by a step, hands the whole set to the settings
// service (which stores it and tells the sound, the controls and the frame loop), and shows the result.
// Export and import go through the store's save files (platform/prefs/save_file.h).
#include "game/menus/SettingsPanel.h"

#include <algorithm>
#include <string>

#include "game/state/settings.h"
#include "platform/core/log.h"
#include "platform/prefs/save_file.h"

namespace game {

namespace {
// Keeps no setting of its own: the service holds the values and the labels are only a view of
// them. A setting button goes through change(), which edits one field of a copy and applies the
// whole set, and then through show(), which reads the values back. The labels therefore show what
// the service holds after the call, not what the button asked for. Limits are enforced in the
// button methods, before the set is applied.
constexpr int kVolumeStep = 10;  // per cent
constexpr int kCameraStep = 25;  // per cent of the shipped turn speed

template <class F>
void change(F&& f) {
    Settings s = currentSettings();
    f(s);
    applySettings(s);
}

// An unset label is skipped, so a scene may leave some out. Text is assigned only when it differs,
// which spares the labels that a click did not affect.
void setText(const wh::Ref<wh::Text>& t, std::string value) {
    if (t && t->text != value) t->text = std::move(value);
}
const char* onOff(bool on) { return on ? "On" : "Off"; }
}  // namespace

void SettingsPanel::describe(wh::Describe<SettingsPanel>& d) {
    d.field("panel", &SettingsPanel::panel)
        .field("musicValue", &SettingsPanel::musicValue)
        .field("soundValue", &SettingsPanel::soundValue)
        .field("cameraValue", &SettingsPanel::cameraValue)
        .field("frameCapValue", &SettingsPanel::frameCapValue)
        .field("leftHandedValue", &SettingsPanel::leftHandedValue)
        .field("invertValue", &SettingsPanel::invertValue)
        .field("largeTextValue", &SettingsPanel::largeTextValue)
        .field("vibrationValue", &SettingsPanel::vibrationValue)
        .field("saveStatus", &SettingsPanel::saveStatus)
        .op("Open", &SettingsPanel::Open)
        .op("Close", &SettingsPanel::Close)
        .op("MusicDown", &SettingsPanel::MusicDown)
        .op("MusicUp", &SettingsPanel::MusicUp)
        .op("SoundDown", &SettingsPanel::SoundDown)
        .op("SoundUp", &SettingsPanel::SoundUp)
        .op("CameraDown", &SettingsPanel::CameraDown)
        .op("CameraUp", &SettingsPanel::CameraUp)
        .op("FrameCap", &SettingsPanel::FrameCap)
        .op("LeftHanded", &SettingsPanel::LeftHanded)
        .op("InvertCamera", &SettingsPanel::InvertCamera)
        .op("LargeText", &SettingsPanel::LargeText)
        .op("Vibration", &SettingsPanel::Vibration)
        .op("ExportSave", &SettingsPanel::ExportSave)
        .op("ImportSave", &SettingsPanel::ImportSave);
}

void SettingsPanel::onFirstFrame() { show(); }

void SettingsPanel::Open(wh::ObjectRef covered) {
    show();
    if (covered) covered->setActive(false);
    covered_ = covered;
    panel->setActive(true);
}

void SettingsPanel::Close() {
    saveNote_.clear();
    panel->setActive(false);
    if (covered_) covered_->setActive(true);
    covered_ = {};
}

void SettingsPanel::MusicDown() {
    change([](Settings& s) { s.musicVolume = std::max(0, s.musicVolume - kVolumeStep); });
    show();
}
void SettingsPanel::MusicUp() {
    change([](Settings& s) { s.musicVolume = std::min(100, s.musicVolume + kVolumeStep); });
    show();
}
void SettingsPanel::SoundDown() {
    change([](Settings& s) { s.soundVolume = std::max(0, s.soundVolume - kVolumeStep); });
    show();
}
void SettingsPanel::SoundUp() {
    change([](Settings& s) { s.soundVolume = std::min(100, s.soundVolume + kVolumeStep); });
    show();
}
void SettingsPanel::CameraDown() {
    change([](Settings& s) { s.cameraSensitivity = std::max(25, s.cameraSensitivity - kCameraStep); });
    show();
}
void SettingsPanel::CameraUp() {
    change([](Settings& s) { s.cameraSensitivity = std::min(300, s.cameraSensitivity + kCameraStep); });
    show();
}
void SettingsPanel::FrameCap() {
    change([](Settings& s) { s.frameCap = s.frameCap == 60 ? 30 : 60; });
    show();
}
void SettingsPanel::LeftHanded() {
    change([](Settings& s) { s.leftHanded = !s.leftHanded; });
    show();
}
void SettingsPanel::InvertCamera() {
    change([](Settings& s) { s.invertCameraY = !s.invertCameraY; });
    show();
}
void SettingsPanel::LargeText() {
    change([](Settings& s) { s.largeText = !s.largeText; });
    show();
}

void SettingsPanel::Vibration() {
    change([](Settings& s) { s.vibration = !s.vibration; });
    show();
}

void SettingsPanel::ExportSave() {
    saveNote_ = wh::offerSave(wh::prefs());
    showSaves();
}

void SettingsPanel::ImportSave() {
    saveNote_ = wh::askForSave(wh::prefs());
    if (saveNote_.empty()) saveNote_ = "Choose a save file to import";
    showSaves();
}

void SettingsPanel::onFrame() {
    // A picked file arrives when the player has chosen it (a page's picker answers later).
    if (std::string text; wh::takePickedSave(text)) imported(text);
    if (panel && panel->activeInHierarchy()) showSaves();
}

void SettingsPanel::imported(const std::string& text) {
    const wh::ImportResult r = wh::importSave(wh::prefs(), text);
    saveNote_ = r.message;
    if (!r.ok) {
        wh::Log::warning("save: " + r.message);
        showSaves();
        return;
    }
    wh::Log::plain("save: imported " + std::to_string(r.keys) + " values");
    // Everything shown was read from the old values: the settings are read again and the menu opens on
    // the imported progress (through the scene before it, as the wardrobe's way back does).
    if (auto* service = wh::engine().system<SettingsService>()) service->load(wh::engine());
    wh::engine().setTimeScale(1.0f);
    wh::scenes().load("MyAds");
}

void SettingsPanel::showSaves() {
    if (!saveStatus) return;
    const wh::SaveStatus s = wh::saveStatus(wh::prefs());
    std::string line = s.kept;
    if (!s.failing.empty())
        line += "\n" + s.failing;
    else if (!saveNote_.empty())
        line += "\n" + saveNote_;
    if (saveStatus->text == line) return;
    // Told in the log too, so a page's test can read what the panel says.
    std::string told = line;
    std::replace(told.begin(), told.end(), '\n', ' ');
    wh::Log::plain("save status: " + told);
    saveStatus->text = std::move(line);
}

void SettingsPanel::show() {
    showSaves();
    const Settings& s = currentSettings();
    setText(musicValue, std::to_string(s.musicVolume) + "%");
    setText(soundValue, std::to_string(s.soundVolume) + "%");
    setText(cameraValue, std::to_string(s.cameraSensitivity) + "%");
    setText(frameCapValue, std::to_string(s.frameCap) + " fps");
    setText(leftHandedValue, onOff(s.leftHanded));
    setText(invertValue, onOff(s.invertCameraY));
    setText(largeTextValue, onOff(s.largeText));
    setText(vibrationValue, onOff(s.vibration));
}

}  // namespace game
