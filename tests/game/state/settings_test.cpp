// The game's settings as the program's services are wired: what the store holds is in effect from the
// start (a fresh install with the defaults, a damaged value brought into range), and applied settings
// reach the engine at once: volumes, the hand of the controls, the text size and the frame cap.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "game/state/services.h"
#include "game/state/settings.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/touch/touch.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"

using namespace wh;
using game::Settings;
namespace keys = game::settings;

namespace {
struct SettingsTest : ::testing::Test {
    void SetUp() override { game::registerServices(); }
};
}  // namespace

TEST_F(SettingsTest, AppliedSettingsReachThePlayersAtOnce) {
    Engine e;
    installServices(e);
    AudioSystem& audio = *e.system<AudioSystem>();
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1.0f);  // a fresh install: full
    EXPECT_FLOAT_EQ(audio.soundVolume(), 1.0f);
    Settings s = game::currentSettings();
    s.musicVolume = 25;
    s.soundVolume = 80;
    game::applySettings(s);
    EXPECT_FLOAT_EQ(audio.musicVolume(), 0.25f);
    EXPECT_FLOAT_EQ(audio.soundVolume(), 0.8f);
    // What the panel wrote is what a later start reads.
    EXPECT_EQ(prefs(e).getInt(keys::kMusicVolume), 25);
    EXPECT_EQ(prefs(e).getInt(keys::kSoundVolume), 80);
    EXPECT_EQ(prefs(e).getInt(keys::kSaved), 1);
}

TEST_F(SettingsTest, VolumeSettingsComeFromTheStoreAndAFreshInstallPlaysAtFullVolume) {
    struct Case {
        int saved, music, sound;
        float wantMusic, wantSound;
    };
    const Case cases[] = {
        {0, 0, 0, 1.0f, 1.0f},      // never written: full
        {1, 40, 75, 0.4f, 0.75f},   // the panel's choice
        {1, 0, 100, 0.0f, 1.0f},    // music off
        {1, -20, 900, 0.0f, 1.0f},  // a damaged store is brought into range
        {0, 10, 10, 1.0f, 1.0f},    // keys without the saved marker are not trusted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.music);
        Engine e;
        installPrefs(e);  // the store first, as at start
        prefs(e).setInt(keys::kSaved, c.saved);
        prefs(e).setInt(keys::kMusicVolume, c.music);
        prefs(e).setInt(keys::kSoundVolume, c.sound);
        installServices(e);
        EXPECT_FLOAT_EQ(e.system<AudioSystem>()->musicVolume(), c.wantMusic);
        EXPECT_FLOAT_EQ(e.system<AudioSystem>()->soundVolume(), c.wantSound);
    }
}

TEST_F(SettingsTest, TheEngineIsToldAtLoadAndAtEveryChange) {
    Engine e;
    installPrefs(e);
    prefs(e).setInt(keys::kSaved, 1);
    prefs(e).setInt(keys::kLeftHanded, 1);
    prefs(e).setInt(keys::kLargeText, 1);
    prefs(e).setInt(keys::kFrameCap, 30);
    installServices(e);
    EXPECT_TRUE(e.system<TouchSystem>()->leftHanded());
    EXPECT_FLOAT_EQ(e.system<UiSystem>()->textScale(), 1.25f);
    EXPECT_EQ(frameCapOf(e), 30);

    game::applySettings(Settings{});
    EXPECT_FALSE(e.system<TouchSystem>()->leftHanded());
    EXPECT_FLOAT_EQ(e.system<UiSystem>()->textScale(), 1.0f);
    EXPECT_EQ(frameCapOf(e), 60);
}

TEST_F(SettingsTest, ReadAtStartAndADamagedValueIsBroughtIntoRange) {
    Log::setEcho(false);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("wh_settings_" + std::to_string(::getpid()) + ".db")).string();
    std::filesystem::remove(path);
    {
        Engine e;
        installServices(e, path);
        Settings s = game::currentSettings();
        EXPECT_EQ(s, Settings{}) << "a fresh install plays with the defaults";
        s.musicVolume = 30;
        s.leftHanded = true;
        game::applySettings(s);
        prefs().setInt(keys::kSoundVolume, 500);  // damaged behind the service's back
        prefs().setInt(keys::kFrameCap, 45);
    }
    {
        Engine e;
        installServices(e, path);
        const Settings& s = game::currentSettings();
        EXPECT_EQ(s.musicVolume, 30);
        EXPECT_TRUE(s.leftHanded);
        EXPECT_EQ(s.soundVolume, 100);
        EXPECT_EQ(s.frameCap, 60);
        EXPECT_TRUE(e.system<TouchSystem>()->leftHanded());
        EXPECT_FLOAT_EQ(e.system<AudioSystem>()->musicVolume(), 0.3f);
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    Log::setEcho(true);
}
