// The farm as a person sees it: free roam opens with the barn in red at the right, the wheat field's
// gold across the back, sky above and grass below.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;

// Plays the scene for 40 frames in a fresh folder named after the process id, with a scripted tap
// closing the opening panel, then judges the saved PNG by the colours found in boxes given as
// fractions of the picture.
TEST(FarmScreenshot, FreeRoamOpensOnARedBarnAndGoldenWheatUnderTheSky) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-farm-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::FILE* f = std::fopen((dir / "ok.json").c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})", f);
    std::fclose(f);
    const whtest::ProgramResult r =
        whtest::runWhiskers("screenshot --scene FreeENVIORMENT2 --frames 40 --prefs " + (dir / "prefs.db").string() +
                            " --input " + (dir / "ok.json").string() + " --out " + (dir / "farm.png").string());
    EXPECT_EQ(r.status, 0) << r.out;
    const whtest::Picture p = whtest::Picture::load((dir / "farm.png").string());
    // The picture is already in memory, so the folder goes before the assertion below, which would
    // leave the test early and skip the clean-up.
    fs::remove_all(dir);
    ASSERT_FALSE(p.empty());

    EXPECT_TRUE(whtest::looksLikeSky(p.mean(0.0f, 0.0f, 0.2f, 0.06f)));
    EXPECT_GT(p.share(whtest::looksLikeGrass, 0.0f, 0.32f, 0.2f, 0.48f), 0.8f) << "grass on the left";
    EXPECT_GT(p.share(whtest::looksLikeGrass, 0.7f, 0.4f, 0.85f, 0.5f), 0.8f) << "grass on the right";
    // Red is judged by ratio, so shading matters less: (0.5, 0.15, 0.1) passes, since 2.5 * 0.15
    // is 0.375, while a brown (0.5, 0.3, 0.2) fails.
    auto barnRed = [](glm::vec3 c) { return c.r > 0.25f && c.r > 2.5f * c.g && c.r > 2.5f * c.b; };
    EXPECT_GT(p.share(barnRed, 0.85f, 0.0f, 1.0f, 0.3f), 0.15f) << "the barn at the right";
    auto wheatGold = [](glm::vec3 c) { return c.r > 0.55f && c.g > 0.4f && c.r > c.g && c.g > c.b + 0.15f; };
    EXPECT_GT(p.share(wheatGold, 0.4f, 0.2f, 0.7f, 0.28f), 0.015f) << "the wheat field ahead";
}
