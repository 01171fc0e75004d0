// The settings panel played with taps: reached from the main menu and from the pause panel (whose place
// it takes while it is open), every change stored under the "wh.settings." keys and in effect at once;
// its last row exports the progress to a save file and imports one.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/state/settings.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/prefs/save_file.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"
#include "tests/support/log_lines.h"

namespace {

class SettingsPanelTest : public gametest::ShippedSceneTest {
protected:
    /// A tap on the centre of the named element as the screen shows it, through the input timeline.
    std::string tapOn(const char* name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(0), name));
        return reached();
    }
    /// Runs the frame of the tap just scripted; what its log line says it reached.
    std::string reached() {
        wh::Log::clear();
        e->runFrames(1);
        return testsupport::tapReached();
    }
    /// A tap at a screen point, through the input timeline; what its log line says it reached.
    std::string tap(glm::vec2 at) {
        wh::input::setScript(wh::input::Script().tap(wh::input::atFrame(0), at));
        return reached();
    }
    bool shown(const char* name) { return wh::find(name) && wh::find(name)->activeInHierarchy(); }
    std::string text(const char* name) { return wh::find(name)->getComponent<wh::Text>()->text; }
    int stored(std::string_view key) { return wh::prefs().getInt(key); }
};

TEST_F(SettingsPanelTest, FromTheMenuEveryChangeIsStoredAndAppliedAtOnce) {
    while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
    e->runFrames(1);
    EXPECT_EQ(tapOn("SettingsButton"), "SettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    EXPECT_EQ(text("MusicValue"), "100%");

    EXPECT_EQ(tapOn("MusicDownButton"), "MusicDownButton");
    tapOn("MusicDownButton");
    EXPECT_EQ(text("MusicValue"), "80%");
    EXPECT_EQ(stored(game::settings::kMusicVolume), 80);
    EXPECT_FLOAT_EQ(e->system<wh::AudioSystem>()->musicVolume(), 0.8f);
    tapOn("SoundUpButton");  // already at full: stays there
    EXPECT_EQ(stored(game::settings::kSoundVolume), 100);

    struct Toggle {
        const char* button;
        std::string_view key;
        int after;
        const char* shows;
    };
    for (const Toggle& t : {Toggle{"FrameCapButton", game::settings::kFrameCap, 30, "30 fps"},
                            Toggle{"LeftHandedButton", game::settings::kLeftHanded, 1, "On"},
                            Toggle{"InvertCameraButton", game::settings::kInvertCameraY, 1, "On"},
                            Toggle{"LargeTextButton", game::settings::kLargeText, 1, "On"},
                            Toggle{"VibrationButton", game::settings::kVibration, 0, "Off"}}) {
        SCOPED_TRACE(t.button);
        EXPECT_EQ(tapOn(t.button), t.button);
        EXPECT_EQ(stored(t.key), t.after);
        EXPECT_EQ(text(t.button), t.shows);
    }
    tapOn("CameraUpButton");
    EXPECT_EQ(game::currentSettings().cameraSensitivity, 125);
    EXPECT_TRUE(e->system<wh::TouchSystem>()->leftHanded());
    EXPECT_EQ(wh::frameCapOf(*e), 30);
    EXPECT_FLOAT_EQ(e->system<wh::UiSystem>()->textScale(), 1.25f);

    EXPECT_EQ(tapOn("SettingsCloseButton"), "SettingsCloseButton");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_EQ(tapOn("PlayButton"), "PlayButton") << "the menu answers again";
}

TEST_F(SettingsPanelTest, FromThePausePanelOnTopOfIt) {
    wh::prefs().setInt("Enviorment1", 1);
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFrames(2);
    tapOn("ObjectiveOkButton");
    tapOn("PauseButton");
    ASSERT_TRUE(shown("Pausepanel"));
    wh::ScreenQuad resume;
    ASSERT_TRUE(wh::screenQuad(*wh::find("ResumeButton"), resume));
    EXPECT_EQ(tapOn("PauseSettingsButton"), "PauseSettingsButton");
    ASSERT_TRUE(shown("SettingsPanel"));
    // The settings panel takes the pause panel's place: nothing of it shows, and where Resume was a
    // finger reaches the settings panel.
    EXPECT_FALSE(shown("Pausepanel"));
    EXPECT_EQ(tap(resume.center()), "SettingsPanel");
    EXPECT_EQ(tap({30, 30}), "SettingsPanel") << "nor does anything beside it answer";
    EXPECT_EQ(e->time().timeScale, 0.0f);

    const float fireBefore = wh::find("Fire")->getComponent<wh::UiRect>()->rect().center().x;
    tapOn("LeftHandedButton");
    EXPECT_LT(wh::find("Fire")->getComponent<wh::UiRect>()->rect().center().x, 640.0f) << "mirrored at once";
    EXPECT_GT(fireBefore, 640.0f);

    EXPECT_EQ(tapOn("SettingsCloseButton"), "SettingsCloseButton");
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_TRUE(shown("Pausepanel")) << "Close brings the pause panel back";
    EXPECT_EQ(tap(resume.center()), "ResumeButton");
    EXPECT_EQ(e->time().timeScale, 1.0f);
}

TEST_F(SettingsPanelTest, ExportThenImportBringsTheProgressBackAndADamagedFileChangesNothing) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("whiskers-panel-save-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    // The game on a store in a file, as the program runs it.
    e.reset();
    e = std::make_unique<wh::Engine>(wh::EngineConfig{});
    wh::installServices(*e, (dir / "prefs.db").string());
    wh::installSceneFiles(*e, wh::SceneSource::folder(gametest::kAssets));
    ASSERT_TRUE(e->scenes().loadNow("MyAds"));
    wh::prefs().setInt("Coin", 321);
    wh::prefs().setInt("Cat3", 1);
    wh::prefs().setInt("Cat", 2);
    while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
    e->runFrames(1);
    tapOn("SettingsButton");
    e->runFrames(1);
    EXPECT_EQ(text("SaveStatus"), "Saved on this computer");

    EXPECT_EQ(tapOn("ExportSaveButton"), "ExportSaveButton");
    const fs::path file = dir / "whiskers-save.txt";
    ASSERT_TRUE(fs::exists(file));
    EXPECT_NE(text("SaveStatus").find("Exported to " + file.string()), std::string::npos) << text("SaveStatus");
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The coins spent and the cat given up; then a damaged copy is offered first.
    wh::prefs().setInt("Coin", 0);
    wh::prefs().setInt("Cat3", 0);
    wh::prefs().setInt("Cat", 0);
    std::string damaged = good;
    damaged[damaged.find("321")] = '9';
    std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
    EXPECT_EQ(tapOn("ImportSaveButton"), "ImportSaveButton");
    e->runFrames(2);
    EXPECT_NE(text("SaveStatus").find("Not imported: the file is damaged"), std::string::npos) << text("SaveStatus");
    EXPECT_EQ(stored("Coin"), 0);
    EXPECT_TRUE(shown("SettingsPanel")) << "nothing happened";

    std::ofstream(file, std::ios::binary | std::ios::trunc) << good;
    EXPECT_EQ(tapOn("ImportSaveButton"), "ImportSaveButton");
    e->runFrames(2);
    EXPECT_EQ(stored("Coin"), 321);
    EXPECT_EQ(stored("Cat3"), 1);
    EXPECT_EQ(stored("Cat"), 2);
    EXPECT_EQ(wh::prefs().unwritten(), 0u) << "written at once";
    // The menu opens afresh on the imported progress.
    while (e->scenes().activeName() != "MainMenu" || e->scenes().loading()) e->runFrames(1);
    e->runFrames(1);
    EXPECT_FALSE(shown("SettingsPanel"));
    EXPECT_EQ(tapOn("PlayButton"), "PlayButton");
    e.reset();
    fs::remove_all(dir);
}

}  // namespace
