// Panels and dialogs as a player sees them: solid, so nothing behind reads through, and the settings
// panel opened from the pause panel shows none of the pause panel's buttons.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;
using whtest::Picture;

namespace {

// The panels' navy and the dialogues' (what their picture styles draw).
constexpr glm::vec3 kPanel{0.1f, 0.13f, 0.22f};
constexpr glm::vec3 kDialogue{0.13f, 0.17f, 0.3f};

struct PanelShot : ::testing::Test {
    PanelShot() {
        dir = fs::temp_directory_path() / ("whiskers-panels-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~PanelShot() override { fs::remove_all(dir); }
    Picture shot(const std::string& scene, int frames, const std::string& timeline) {
        std::ofstream(dir / "taps.json") << timeline;
        const fs::path out = dir / "shot.png";
        const auto [status, said] = whtest::runWhiskers(
            "screenshot --scene " + scene + " --frames " + std::to_string(frames) + " --prefs " +
            (dir / "prefs.db").string() + " --input " + (dir / "taps.json").string() + " --out " + out.string());
        EXPECT_EQ(status, 0) << said;
        return Picture::load(out.string());
    }
    fs::path dir;
};

TEST_F(PanelShot, TheSettingsOverAPausedLevelShowNothingOfThePausePanelOrTheHud) {
    const Picture p = shot("FreeENVIORMENT1", 40, R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"},
        {"frame": 20, "tapOn": "PauseButton"}, {"frame": 30, "tapOn": "PauseSettingsButton"}]})");
    ASSERT_FALSE(p.empty());
    // Where the pause panel's Resume, Restart and Home buttons stand, between the settings' two columns,
    // and where the bone counter stands at the top right, the settings panel is plain navy.
    EXPECT_LT(p.shareUnlike(kPanel, 0.03f, 0.505f, 0.28f, 0.58f, 0.6f), 0.002f) << "the pause buttons read through";
    EXPECT_LT(p.shareUnlike(kPanel, 0.03f, 0.78f, 0.14f, 0.88f, 0.21f), 0.002f) << "the bone counter reads through";
    // The settings themselves are there: white labels and orange buttons.
    EXPECT_GT(p.share(whtest::nearWhite, 0.13f, 0.27f, 0.21f, 0.31f), 0.02f) << "the Music label";
    EXPECT_GT(p.share(whtest::orange, 0.4f, 0.87f, 0.6f, 0.94f), 0.5f) << "the Close button";
}

TEST_F(PanelShot, NotEnoughCoinsIsWhiteOnASolidDialogue) {
    const Picture p = shot("MainMenu", 230, R"({"events": [{"frame": 5, "tapOn": "PlayButton"},
        {"frame": 100, "tapOn": "AnimalsButton"}, {"frame": 180, "tapOn": "CatRightButton"},
        {"frame": 200, "tapOn": "CatBuyButton"}]})");
    ASSERT_FALSE(p.empty());
    // The words in white in the dialogue's upper half; beside them and below, the cat behind does not
    // show through.
    EXPECT_GT(p.share(whtest::nearWhite, 0.4f, 0.4f, 0.6f, 0.46f), 0.02f) << "the words are light";
    EXPECT_LT(p.share(whtest::nearBlack, 0.4f, 0.4f, 0.6f, 0.46f), 0.005f) << "no dark words";
    EXPECT_LT(p.shareUnlike(kDialogue, 0.03f, 0.28f, 0.48f, 0.42f, 0.69f), 0.002f) << "the cat reads through";
    EXPECT_LT(p.shareUnlike(kDialogue, 0.03f, 0.58f, 0.48f, 0.72f, 0.69f), 0.002f) << "the cat reads through";
}

}  // namespace
