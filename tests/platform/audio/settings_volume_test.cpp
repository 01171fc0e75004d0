// The settings panel's volumes, as the program's services are wired: applied settings reach the mixer
// at once, and the store's settings are there from the start.
#include <gtest/gtest.h>

#include "platform/app/runner.h"
#include "platform/app/settings.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"

using namespace wh;

TEST(SettingsVolumes, AppliedSettingsReachThePlayersAtOnce) {
    Engine e;
    installServices(e);
    AudioSystem& audio = *e.system<AudioSystem>();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);  // a fresh install: full
    EXPECT_FLOAT_EQ(audio.soundVolume(), 1.0f);
    Settings s = currentSettings();
    s.musicVolume = 25;
    s.soundVolume = 80;
    applySettings(s);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.8f);
    // What the panel wrote is what a later start reads.
    EXPECT_FLOAT_EQ(readVolumeSettings(e).music, 0.25f);
    EXPECT_FLOAT_EQ(readVolumeSettings(e).sound, 0.8f);
}
