// The settings panel, reached from the main menu and the pause panel: music and sound volume, frame
// cap, left-handed controls, camera sensitivity and inverted camera, larger text, vibration. Every change is
// stored and takes effect at once. Its last row tells where progress is kept and exports or imports it.
#pragma once
#include <string>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class SettingsPanel : public wh::Behaviour {
public:
    wh::ObjectRef panel;  // the panel itself, hidden until opened
    wh::Ref<wh::Text> musicValue, soundValue, cameraValue;
    wh::Ref<wh::Text> frameCapValue, leftHandedValue, invertValue, largeTextValue, vibrationValue;
    wh::Ref<wh::Text> saveStatus;  // where progress is kept, and a failing save or the last export or import

    void onFrame() override;

    void onFirstFrame() override;

    /// Shows the panel in place of `covered` (the pause panel it was opened from; none from the menu),
    /// which stays hidden until Close brings it back, so nothing of it reads through or takes a tap.
    void Open(wh::ObjectRef covered);
    void Close();
    void MusicDown();
    void MusicUp();
    void SoundDown();
    void SoundUp();
    void CameraDown();
    void CameraUp();
    void FrameCap();
    void LeftHanded();
    void InvertCamera();
    void LargeText();
    void Vibration();
    /// Hands the progress to the player as a save file (the browser's download; a file beside the store).
    void ExportSave();
    /// Asks for a save file; once it arrives its values replace the store's and the menu opens afresh
    /// on them. A file that is not a whole save of ours changes nothing and says why.
    void ImportSave();

    static void describe(wh::Describe<SettingsPanel>& d);

private:
    /// Shows the current settings on the panel.
    void show();
    void showSaves();
    void imported(const std::string& text);

    wh::ObjectRef covered_;
    std::string saveNote_;  // the last export's or import's line, shown until the panel closes
};

}  // namespace game
