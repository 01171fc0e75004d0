// The settings panel, reached from the main menu and the pause panel: music and sound volume, frame
// cap, left-handed controls, camera sensitivity and inverted camera, larger text, vibration. Every change is
// stored and takes effect at once.
#pragma once
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class SettingsPanel : public wh::Behaviour {
public:
    wh::ObjectRef panel;  // the panel itself, hidden until opened
    wh::Ref<wh::Text> musicValue, soundValue, cameraValue;
    wh::Ref<wh::Text> frameCapValue, leftHandedValue, invertValue, largeTextValue, vibrationValue;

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

    static void describe(wh::Describe<SettingsPanel>& d);

private:
    /// Shows the current settings on the panel.
    void show();

    wh::ObjectRef covered_;
};

}  // namespace game
