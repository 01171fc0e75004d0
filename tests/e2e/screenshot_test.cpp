// What a person sees: `whiskers screenshot` draws scenes with no display, and the pictures are looked
// at for what anyone would notice (sky above, ground below, the cat in the middle), not pixel by pixel.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;
using whtest::Picture;

namespace {
using Result = whtest::ProgramResult;

Result run(const std::string& args) { return whtest::runWhiskers(args); }

// Each test gets a folder of its own, which holds its input script, preferences and pictures.
// gtest builds a new fixture for each test, so nothing carries over from one test to the next.
struct Screenshot : ::testing::Test {
    Screenshot() {
        // The process id keeps test programs running side by side apart, and the test's name
        // separates tests within one process. The name can be read here because gtest constructs
        // the fixture while that test is already current.
        dir = fs::temp_directory_path() / ("whiskers-shot-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was killed never reached the destructor, and its process id can come round
        // again, so leftovers are cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~Screenshot() override { fs::remove_all(dir); }
    /// Takes a screenshot; fails the test when the program does.
    Picture shot(const std::string& scene, int frames, const std::string& extra = "") {
        // The picture is named after the scene alone, so a second shot of the same scene in one
        // test replaces the first.
        const fs::path out = dir / (scene + ".png");
        const Result r = run("screenshot --scene " + scene + " --frames " + std::to_string(frames) + " --prefs " +
                             (dir / "prefs.db").string() + " --out " + out.string() + " " + extra);
        // An ASSERT returns without a value and so can't be used in a function that returns a
        // Picture. The failure is only recorded here, and callers stop themselves by asserting
        // that the picture isn't empty.
        EXPECT_EQ(r.status, 0) << r.out;
        return Picture::load(out.string());
    }
    fs::path dir;
};
}  // namespace

// Sky above, grass below and something that is not grass in the middle (the cat before the camera).
void expectSkyGroundAndCat(const Picture& p) {
    // Rules out a blank or flatly filled picture before the regions are judged.
    EXPECT_GT(p.distinctColours(), 30);
    // Regions are left, top, right, bottom as fractions of the picture, with y growing downwards.
    // At 1280x720 this one is the top left 320 by about 50 pixels.
    const glm::vec3 sky = p.mean(0.0f, 0.0f, 0.25f, 0.07f);
    const glm::vec3 ground = p.mean(0.3f, 0.92f, 0.45f, 1.0f);
    EXPECT_TRUE(whtest::looksLikeSky(sky)) << sky.r << " " << sky.g << " " << sky.b;
    EXPECT_TRUE(whtest::looksLikeGrass(ground)) << ground.r << " " << ground.g << " " << ground.b;
    // The cat is sought as whatever departs from this picture's own ground colour, not from a
    // fixed green. At 1280x720 the box is 256 by 216 pixels, so 5 per cent is about 2,765 of them.
    EXPECT_GT(p.shareUnlike(ground, 0.15f, 0.4f, 0.4f, 0.6f, 0.7f), 0.05f) << "the cat in the middle";
}

TEST_F(Screenshot, ALevelOpensOnItsObjectivePanelWithTheHudAroundIt) {
    // Two frames and no tap, so the panel is still up when the picture is taken.
    const Picture p = shot("ENVIORMENT1", 2);
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.width, 1280);
    EXPECT_EQ(p.height, 720);
    // The panel covers the middle: dark and bluish, where the ground would be green.
    const glm::vec3 middle = p.mean(0.3f, 0.35f, 0.7f, 0.6f);
    // The three channels add up to 3 for white; below 1.3 they average under about 0.43.
    EXPECT_LT(middle.r + middle.g + middle.b, 1.3f);
    EXPECT_GT(middle.b, middle.g - 0.02f);
    // Its title, and the coin counter beside the coin, are written in white.
    EXPECT_GT(p.share(whtest::nearWhite, 0.42f, 0.23f, 0.58f, 0.3f), 0.05f) << "the panel's title";
    EXPECT_GT(p.share(whtest::nearWhite, 0.85f, 0.06f, 0.88f, 0.12f), 0.03f) << "the coin counter";
    EXPECT_GT(p.share(whtest::orange, 0.3f, 0.67f, 0.7f, 0.77f), 0.25f) << "the panel's two buttons";
}

TEST_F(Screenshot, ALevelPlayingShowsSkyGroundAndTheCatOnceThePanelIsClosed) {
    const fs::path input = dir / "ok.json";
    std::FILE* f = std::fopen(input.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})", f);
    // Closing flushes the buffered text, which has to be on disk before the program opens the
    // script.
    std::fclose(f);
    // The tap comes at frame 3, which leaves the rest of the 40 frames for the panel to go and
    // play to show.
    const Picture p = shot("ENVIORMENT1", 40, "--input " + input.string());
    ASSERT_FALSE(p.empty());
    expectSkyGroundAndCat(p);
    // This patch lies inside the area the panel test finds dark and bluish, and just left of the
    // box searched for the cat.
    EXPECT_TRUE(whtest::looksLikeGrass(p.mean(0.3f, 0.45f, 0.4f, 0.6f))) << "the panel is gone";
}

TEST_F(Screenshot, AFreeRoamSceneShowsSkyGroundAndTheCat) {
    const fs::path input = dir / "ok.json";
    std::FILE* f = std::fopen(input.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})", f);
    std::fclose(f);
    // 960x540 has the same 16:9 shape as 1280x720, so the same fractions frame the same things.
    const Picture p = shot("FreeENVIORMENT1", 40, "--input " + input.string() + " --size 960x540");
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.width, 960);
    expectSkyGroundAndCat(p);
}

TEST_F(Screenshot, TheMainMenuShowsItsButtonsWithTheirLabels) {
    const Picture p = shot("MainMenu", 30);
    ASSERT_FALSE(p.empty());
    EXPECT_TRUE(whtest::looksLikeSky(p.mean(0.0f, 0.0f, 1.0f, 0.1f)));
    EXPECT_GT(p.share(whtest::orange, 0.2f, 0.82f, 0.8f, 0.9f), 0.5f) << "Rate, More games and Quit";
    EXPECT_GT(p.share(whtest::orange, 0.42f, 0.67f, 0.58f, 0.75f), 0.5f) << "Play, below the house";
    EXPECT_GT(p.share(whtest::nearBlack, 0.46f, 0.69f, 0.54f, 0.74f), 0.04f) << "the word on Play";
}

TEST_F(Screenshot, TheWardrobeShowsTheCatCloseUpWithItsButtons) {
    const fs::path input = dir / "cats.json";
    std::FILE* f = std::fopen(input.c_str(), "w");
    ASSERT_TRUE(f);
    // The second tap waits until frame 100 because its button is reached by way of Play; the
    // picture follows another 100 frames later.
    std::fputs(R"({"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AnimalsButton"}]})", f);
    std::fclose(f);
    const Picture p = shot("MainMenu", 200, "--input " + input.string());
    ASSERT_FALSE(p.empty());
    EXPECT_GT(p.share(whtest::orange, 0.44f, 0.4f, 0.6f, 0.72f), 0.07f) << "the ginger cat stands in the middle";
    auto cream = [](glm::vec3 c) { return c.r > 0.75f && c.g > 0.65f && c.b > 0.5f; };
    EXPECT_GT(p.share(cream, 0.44f, 0.4f, 0.6f, 0.72f), 0.02f) << "with its pale chest, muzzle and paws";
    EXPECT_GT(p.share(whtest::orange, 0.42f, 0.83f, 0.58f, 0.91f), 0.5f) << "the Select button below it";
}

// The collar and glasses close-ups come nearer: the ginger cat fills the middle, with the red collar at
// its neck and the black rims of the round glasses over its eyes where the view centres.
TEST_F(Screenshot, TheCollarAndGlassesCloseUpsFrameTheCatsNeckAndFace) {
    struct View {
        const char* button;
        // A plain function pointer, which both the capture-free lambda and the named colour test
        // convert to.
        bool (*worn)(glm::vec3);
        float x0, y0, x1, y1;
        const char* what;
    };
    // The low ceiling on green separates the collar from the fur: (0.8, 0.1, 0.1) counts as red,
    // while an orange such as (0.9, 0.5, 0.1) doesn't.
    auto red = [](glm::vec3 c) { return c.r > 0.5f && c.g < 0.2f && c.b < 0.2f; };
    for (const View& v :
         {View{"CollerButton", red, 0.4f, 0.48f, 0.58f, 0.66f, "the red collar round its neck"},
          View{"GlassesButton", whtest::nearBlack, 0.48f, 0.3f, 0.68f, 0.5f, "the rims over its eyes"}}) {
        SCOPED_TRACE(v.button);
        const fs::path input = dir / "closeup.json";
        // Both passes use this same path, and opening with "w" empties the previous pass's script.
        std::FILE* f = std::fopen(input.c_str(), "w");
        ASSERT_TRUE(f);
        std::fprintf(f, R"({"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "%s"}]})",
                     v.button);
        std::fclose(f);
        const Picture p = shot("MainMenu", 200, "--input " + input.string());
        ASSERT_FALSE(p.empty());
        EXPECT_GT(p.distinctColours(), 30);
        EXPECT_GT(p.share(whtest::orange, 0.35f, 0.25f, 0.65f, 0.75f), 0.08f) << "the ginger cat fills the middle";
        EXPECT_GT(p.share(v.worn, v.x0, v.y0, v.x1, v.y1), 0.06f) << v.what;
    }
}

TEST_F(Screenshot, TheLevelSelectionShowsLockedLevelsAfterTheFirst) {
    const fs::path input = dir / "levels.json";
    std::FILE* f = std::fopen(input.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(R"({"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AdventureButton"},
                 {"frame": 200, "tapOn": "LevelModeButton"}]})",
               f);
    std::fclose(f);
    const Picture p = shot("MainMenu", 300, "--input " + input.string());
    ASSERT_FALSE(p.empty());
    // Green is bounded on both sides: below 0.6 lie the deeper oranges, above 0.82 the bright
    // yellows, and the ceiling on blue keeps white out.
    auto lockGold = [](glm::vec3 c) { return c.r > 0.85f && c.g > 0.6f && c.g < 0.82f && c.b < 0.35f; };
    EXPECT_GT(p.share(lockGold, 0.33f, 0.3f, 0.8f, 0.62f), 0.08f) << "locks on levels 2 to 5";
    // A share under 1 per cent, not zero, lets a few stray pixels of that colour pass.
    EXPECT_LT(p.share(lockGold, 0.2f, 0.25f, 0.3f, 0.64f), 0.01f) << "level 1 is open";
}

TEST_F(Screenshot, RefusesABadSizeAndNeedsAnOutputFile) {
    EXPECT_EQ(run("screenshot --scene 0 --size 0x10 --out " + (dir / "a.png").string()).status, 2);
    EXPECT_EQ(run("screenshot --scene 0 --size big --out " + (dir / "a.png").string()).status, 2);
    EXPECT_NE(run("screenshot --scene 0").status, 0);
    EXPECT_EQ(run("screenshot --scene NoSuchScene --out " + (dir / "a.png").string()).status, 2);
    // The refused runs that name an output all name this file, so one check shows that none of
    // them left a picture behind.
    EXPECT_FALSE(fs::exists(dir / "a.png"));
}

// A recording drawn at a frame it passes: the splash at frame 30 of a session that goes on to the menu,
// filling the picture at the recording's own screen size; without --frames it plays to its end.
TEST_F(Screenshot, ARecordingStopsAtTheFrameAskedForAndFillsThePictureAtItsOwnSize) {
    const fs::path rec = dir / "menu.session";
    {
        std::ofstream out(rec);
        out << R"({"session": 1, "seed": 1, "scene": "Splash", "width": 640, "height": 360, "store": []})"
            << "\n{\"dt\": [";
        for (int i = 0; i < 400; ++i) out << (i ? ", " : "") << 167;  // 1/60 s in tenths of a millisecond
        out << "], \"events\": []}\n";
    }
    const fs::path early = dir / "early.png", end = dir / "end.png";
    Result r = run("screenshot --input " + rec.string() + " --frames 30 --out " + early.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("replayed 30 frames of Splash"), std::string::npos) << r.out;
    const Picture splash = Picture::load(early.string());
    ASSERT_FALSE(splash.empty());
    EXPECT_EQ(splash.width, 640);
    EXPECT_EQ(splash.height, 360);
    EXPECT_GT(splash.share(whtest::orange, 0.0f, 0.0f, 1.0f, 1.0f), 0.8f) << "the splash fills the picture";

    r = run("screenshot --input " + rec.string() + " --out " + end.string());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("replayed 400 frames of MainMenu"), std::string::npos) << r.out;
    const Picture menu = Picture::load(end.string());
    ASSERT_FALSE(menu.empty());
    EXPECT_TRUE(whtest::looksLikeSky(menu.mean(0.0f, 0.0f, 1.0f, 0.1f)));
}
