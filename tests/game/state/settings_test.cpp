// The game's settings as the program's services are wired: what the store holds is in effect from the
// start (a fresh install with the defaults, a damaged value brought into range, a missing or unreadable
// row its own default), and applied settings reach the engine at once: volumes, the hand of the
// controls, the text size and the frame cap.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>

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
        {1, 0, 100, 1.0f, 1.0f},    // no music row (a 0 written to a new key leaves none): its default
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
        s.musicVolume = 0;  // music off: a stored 0 is not a missing row
        s.leftHanded = true;
        game::applySettings(s);
        prefs().setInt(keys::kSoundVolume, 500);  // damaged behind the service's back
        prefs().setInt(keys::kFrameCap, 45);
    }
    {
        Engine e;
        installServices(e, path);
        const Settings& s = game::currentSettings();
        EXPECT_EQ(s.musicVolume, 0);
        EXPECT_TRUE(s.leftHanded);
        EXPECT_EQ(s.soundVolume, 100);
        EXPECT_EQ(s.frameCap, 60);
        EXPECT_TRUE(e.system<TouchSystem>()->leftHanded());
        EXPECT_FLOAT_EQ(e.system<AudioSystem>()->musicVolume(), 0.0f);
    }
    std::filesystem::remove(path);
    std::filesystem::remove(path + "-wal");
    std::filesystem::remove(path + "-shm");
    Log::setEcho(true);
}

// Every setting chosen away from its default, then one row damaged or dropped in the file behind the
// game's back: that key alone comes back as its own default (never 0: music silent, the camera at its
// slowest), with one warning for a row that cannot be read; the other settings and the progress stay.
TEST_F(SettingsTest, AMissingOrUnreadableRowFallsBackToThatKeysOwnDefault) {
    Log::setEcho(false);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("wh_settings_rows_" + std::to_string(::getpid()) + ".db")).string();
    Settings chosen;
    chosen.musicVolume = 30;
    chosen.soundVolume = 40;
    chosen.frameCap = 30;
    chosen.leftHanded = true;
    chosen.cameraSensitivity = 200;
    chosen.invertCameraY = true;
    chosen.largeText = true;
    chosen.vibration = false;
    struct Case {
        const char* what;
        const char* sql;
        void (*back)(Settings&);  // the one setting that returns to its default
        const char* warning;      // "" for none
    };
    const Case cases[] = {
        {"an integer past 32 bits", "UPDATE prefs SET ivalue=9999999999 WHERE key='wh.settings.musicVolume'",
         [](Settings& s) { s.musicVolume = 100; }, "\"wh.settings.musicVolume\" cannot be read"},
        {"text in the integer", "UPDATE prefs SET ivalue='fast' WHERE key='wh.settings.cameraSensitivity'",
         [](Settings& s) { s.cameraSensitivity = 100; }, "\"wh.settings.cameraSensitivity\" cannot be read"},
        {"a text row under the key", "UPDATE prefs SET kind=1, svalue='30' WHERE key='wh.settings.frameCap'",
         [](Settings& s) { s.frameCap = 60; }, "settings: wh.settings.frameCap holds a text"},
        {"no sound row", "DELETE FROM prefs WHERE key='wh.settings.soundVolume'",
         [](Settings& s) { s.soundVolume = 100; }, ""},
        {"no switch row", "DELETE FROM prefs WHERE key='wh.settings.leftHanded'",
         [](Settings& s) { s.leftHanded = false; }, ""},
        {"no vibration row", "DELETE FROM prefs WHERE key='wh.settings.vibration'",
         [](Settings& s) { s.vibration = true; }, ""},
    };
    auto removeStore = [&] {
        for (const char* side : {"", "-wal", "-shm"}) std::filesystem::remove(path + side);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removeStore();
        {
            Engine e;
            installServices(e, path);
            game::applySettings(chosen);
            prefs().setInt("Coin", 58);
            prefs().setInt("UnlockEnviorment1", 6);
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        const std::string sql = std::string("PRAGMA ignore_check_constraints=ON; ") + c.sql + ";";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        EXPECT_EQ(sqlite3_changes(db), 1);
        sqlite3_close(db);

        Settings want = chosen;
        c.back(want);
        for (int start = 0; start < 2; ++start) {
            SCOPED_TRACE(start == 0 ? "the start after" : "the start after that");
            Log::clear();
            Engine e;
            installServices(e, path);
            EXPECT_EQ(game::currentSettings(), want);
            EXPECT_FLOAT_EQ(e.system<AudioSystem>()->musicVolume(), want.musicVolume / 100.0f);
            EXPECT_EQ(frameCapOf(e), want.frameCap);
            EXPECT_EQ(prefs().getInt("Coin"), 58) << "no progress is lost";
            EXPECT_EQ(prefs().getInt("UnlockEnviorment1"), 6);
            std::vector<std::string> warned;
            for (const LogLine& l : Log::lines())
                if (l.level == LogLevel::Warning) warned.push_back(l.text);
            // The first start writes the default in place of the bad row; the next one reads it quietly.
            const bool told = start == 0 && *c.warning != '\0';
            ASSERT_EQ(warned.size(), told ? 1u : 0u) << (warned.empty() ? "" : warned.front());
            if (told) {
                EXPECT_NE(warned.front().find(c.warning), std::string::npos) << warned.front();
            }
        }
    }
    removeStore();
    Log::setEcho(true);
}
