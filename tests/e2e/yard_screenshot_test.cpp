// The first environment seen from where play starts: a person looking at it should see a back yard,
// a house with a red roof beyond the lawn and a wooden fence round it, not shapes standing in.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {

bool roofRed(glm::vec3 c) { return c.r > 0.55f && c.g < 0.45f && c.b < 0.35f && c.r > c.g + 0.25f; }
bool wood(glm::vec3 c) { return c.r > c.g + 0.08f && c.g > c.b + 0.05f && c.r > 0.3f && c.r < 0.75f; }

TEST(YardScreenshot, BothYardScenesShowAHouseWithARedRoofAndAWoodenFenceBeyondTheLawn) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-yard-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path input = dir / "ok.json";
    std::FILE* f = std::fopen(input.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})", f);
    std::fclose(f);
    for (const char* scene : {"ENVIORMENT1", "FreeENVIORMENT1"}) {
        SCOPED_TRACE(scene);
        const fs::path out = dir / (std::string(scene) + ".png");
        const whtest::ProgramResult r = whtest::runWhiskers(
            std::string("screenshot --scene ") + scene + " --frames 40 --size 960x540 --prefs " +
            (dir / (std::string(scene) + ".db")).string() + " --input " + input.string() + " --out " + out.string());
        ASSERT_EQ(r.status, 0) << r.out;
        const whtest::Picture p = whtest::Picture::load(out.string());
        ASSERT_FALSE(p.empty());
        // The far half of the picture, above the cat: the roof and the fence boards each cover a part of it.
        EXPECT_GT(p.share(roofRed, 0.0f, 0.0f, 1.0f, 0.5f), 0.005f) << "a red roof";
        EXPECT_GT(p.share(wood, 0.0f, 0.0f, 1.0f, 0.5f), 0.01f) << "wooden fence boards";
        // And the lawn is lawn: the ground before the cat is grass, not paving or beds.
        EXPECT_TRUE(whtest::looksLikeGrass(p.mean(0.0f, 0.75f, 0.25f, 1.0f)));
    }
    fs::remove_all(dir);
}

}  // namespace
