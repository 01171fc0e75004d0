// What the menus show a person, drawn by `whiskers screenshot`: the cat in the doll's house is not
// hidden behind the Play button, the level board's row names stay inside its frame, and the keyboard
// focus rings the button it is on so anyone sees it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;
using whtest::Picture;

namespace {

struct HudScreenshot : ::testing::Test {
    HudScreenshot() {
        dir = fs::temp_directory_path() / ("whiskers-hudshot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HudScreenshot() override { fs::remove_all(dir); }
    // The main menu after `frames`, with the timeline `events` (a JSON list), on a fresh store.
    Picture menu(const std::string& name, int frames, const std::string& events) {
        std::ofstream(dir / (name + ".json")) << R"({"events": )" << events << "}";
        const fs::path out = dir / (name + ".png");
        const whtest::ProgramResult r = whtest::runWhiskers(
            "screenshot --scene MainMenu --frames " + std::to_string(frames) + " --prefs " +
            (dir / (name + ".db")).string() + " --input " + (dir / (name + ".json")).string() + " --out " + out.string());
        EXPECT_EQ(r.status, 0) << r.out;
        return Picture::load(out.string());
    }
    fs::path dir;
};

// The cat's coat in the house's light: a darker ginger than any button.
bool ginger(glm::vec3 c) { return c.r > 0.3f && c.r < 0.7f && c.r > c.g + 0.15f && c.g > c.b + 0.05f; }

TEST_F(HudScreenshot, TheCatOnTheRugShowsAboveThePlayButton) {
    const Picture p = menu("menu", 30, "[]");
    ASSERT_FALSE(p.empty());
    // Where the cat sits on the rug, left of its owner: its coat, not the button's orange.
    EXPECT_GT(p.share(ginger, 0.45f, 0.5f, 0.485f, 0.555f), 0.05f) << "the cat is seen";
    EXPECT_LT(p.share(whtest::orange, 0.45f, 0.5f, 0.485f, 0.555f), 0.2f) << "no button over it";
}

TEST_F(HudScreenshot, TheLevelBoardsRowNamesStayInsideItsFrame) {
    const Picture p = menu("levels", 300, R"([{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AdventureButton"},
        {"frame": 200, "tapOn": "LevelModeButton"}])");
    ASSERT_FALSE(p.empty());
    auto boardBlue = [](glm::vec3 c) { return c.b > c.r + 0.15f && c.g > c.r + 0.08f && c.b < 0.8f && c.r > 0.25f; };
    // The rows of "Back yard" and "Farm": the white letters start right of where the board's face does.
    for (const float row : {240.0f, 400.0f}) {
        SCOPED_TRACE(row);
        const int top = static_cast<int>((row - 18.0f) / 720.0f * static_cast<float>(p.height));
        const int bottom = static_cast<int>((row + 18.0f) / 720.0f * static_cast<float>(p.height));
        int face = p.width;  // the first column where the face shows at every height of the row
        for (int x = 0; x < p.width / 3 && face == p.width; ++x) {
            bool blue = true;
            for (int y = top; y <= bottom && blue; y += 6) blue = boardBlue(p.at(x, y)) || whtest::nearWhite(p.at(x, y));
            if (blue && boardBlue(p.at(x, top))) face = x;
        }
        ASSERT_LT(face, p.width / 3) << "the board's face";
        int firstLetter = p.width;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < p.width / 3; ++x)
                if (whtest::nearWhite(p.at(x, y))) firstLetter = std::min(firstLetter, x);
        EXPECT_LT(firstLetter, p.width / 3) << "the row's name is drawn";
        EXPECT_GT(firstLetter, face + 10) << "the name runs over the frame";
    }
}

TEST_F(HudScreenshot, TheKeyboardFocusRingsItsButton) {
    const Picture plain = menu("plain", 30, "[]");
    // The arrow keys' action puts the focus on the menu's first button, then on the next one down.
    const Picture focused = menu("focused", 30, R"([{"frame": 10, "action": "focus-down", "down": true},
        {"frame": 11, "action": "focus-down", "down": false}])");
    ASSERT_FALSE(plain.empty() || focused.empty());
    // A band just outside one of the buttons turns white: count the band pixels that changed to white
    // over the whole picture's button rows (Settings at the top right, Play, and the row below).
    int changed = 0;
    for (int y = 0; y < plain.height; ++y)
        for (int x = 0; x < plain.width; ++x)
            if (whtest::nearWhite(focused.at(x, y)) && glm::length(focused.at(x, y) - plain.at(x, y)) > 0.3f) ++changed;
    EXPECT_GT(changed, 1500) << "a white ring round the focused button, plain to see";
    EXPECT_LT(changed, 20000) << "round one button, not the screen";
}

}  // namespace
