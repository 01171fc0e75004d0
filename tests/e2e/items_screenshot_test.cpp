// Items and effects as a player sees them: close-ups drawn by `whiskers screenshot` from small fixture
// scenes that use the shipped prefabs, looked at for what anyone would notice (the barrel's wood and
// iron, the ball's red and white, confetti in many colours, a glow that pulses round the cat).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "picture.h"
#include "program.h"

namespace fs = std::filesystem;
using whtest::Picture;

namespace {

struct ItemsScreenshot : ::testing::Test {
    ItemsScreenshot() {
        dir = fs::temp_directory_path() / ("whiskers-items-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "scenes");
        fs::create_directory_symlink(fs::path(WH_SOURCE_DIR) / "assets" / "prefabs", dir / "prefabs");
        std::ofstream(dir / "scenes" / "build.json") << R"({"scenes": ["Closeup"]})";
    }
    ~ItemsScreenshot() override { fs::remove_all(dir); }

    /// Draws a scene of a camera at (0, 1.2, -4) looking north and a little down at a lawn, with `objects`.
    Picture shot(const std::string& objects, int frames) {
        std::ofstream(dir / "scenes" / "Closeup.json") << R"({"scene": "Closeup", "objects": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 1.2, -4], "rotation": [10, 0, 0],
             "components": [{"type": "Camera", "fieldOfView": 40}]},
            {"name": "Lawn", "position": [0, -0.5, 0], "scale": [40, 1, 40],
             "components": [{"type": "ShapeRenderer", "shape": "box", "color": [0.42, 0.62, 0.3, 1]}]},
            )" + objects + "]}";
        const fs::path out = dir / ("shot" + std::to_string(frames) + ".png");
        const auto [status, said] = whtest::runWhiskers(
            "screenshot --assets " + dir.string() + " --scene Closeup --frames " + std::to_string(frames) +
            " --prefs " + (dir / "prefs.db").string() + " --out " + out.string());
        EXPECT_EQ(status, 0) << said;
        return Picture::load(out.string());
    }
    fs::path dir;
};

bool wood(glm::vec3 c) { return c.r > 0.15f && c.r > c.g + 0.05f && c.g > c.b + 0.03f && c.b < 0.35f; }
bool iron(glm::vec3 c) {
    return std::abs(c.r - c.g) < 0.05f && c.b >= c.g - 0.01f && c.b < c.g + 0.1f && c.g > 0.12f && c.g < 0.5f;
}
bool red(glm::vec3 c) { return c.r > 0.5f && c.g < 0.25f && c.b < 0.25f; }
// White, also in the shade: a light grey.
bool white(glm::vec3 c) { return c.r > 0.35f && std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < 0.08f; }
bool pumpkinOrange(glm::vec3 c) { return c.r > 0.6f && c.g > 0.2f && c.g < 0.6f && c.b < 0.15f; }
bool yellowGlass(glm::vec3 c) { return c.r > 0.45f && c.g > 0.4f && c.b < 0.3f && c.r > c.b + 0.25f; }

// Five items in a row a metre apart, four metres before the camera: their columns on the picture.
TEST_F(ItemsScreenshot, EachItemShowsItsOwnMaterials) {
    const Picture p = shot(R"(
        {"prefab": "barrel", "position": [-2, 0, 0]},
        {"prefab": "woodbox", "position": [-1, 0, 0], "rotation": [0, 20, 0]},
        {"prefab": "ball", "position": [0, 0, 0]},
        {"prefab": "pumpkin", "position": [1, 0, 0]},
        {"prefab": "yellowvase", "position": [2, 0, 0]})",
                           3);
    ASSERT_FALSE(p.empty());
    const auto column = [&](float x, auto test) { return p.share(test, x - 0.035f, 0.45f, x + 0.035f, 0.62f); };
    // The barrel: wooden staves with iron hoops round them.
    EXPECT_GT(column(0.115f, wood), 0.4f) << "the barrel's staves";
    EXPECT_GT(column(0.115f, iron), 0.05f) << "the barrel's hoops";
    // The crate: wood, in a light plank colour and a darker frame.
    const float light = column(0.307f, [](glm::vec3 c) { return wood(c) && c.r > 0.3f; });
    const float dark = column(0.307f, [](glm::vec3 c) { return wood(c) && c.r <= 0.3f; });
    EXPECT_GT(light, 0.15f);
    EXPECT_GT(dark, 0.1f);
    // The ball: red with a white band.
    EXPECT_GT(column(0.5f, red), 0.25f);
    EXPECT_GT(column(0.5f, white), 0.04f);
    // The pumpkin: orange.
    EXPECT_GT(column(0.693f, pumpkinOrange), 0.4f);
    // The vase: yellow glass, the lawn seen through it making it greener than the glass alone, so not
    // one flat colour.
    EXPECT_GT(column(0.886f, yellowGlass), 0.25f);
    const glm::vec3 vase = p.mean(0.87f, 0.5f, 0.9f, 0.58f);
    EXPECT_LT(vase.r - vase.g, 0.5f) << vase.r << " " << vase.g << " " << vase.b;
    // Between the items, the lawn.
    EXPECT_TRUE(whtest::looksLikeGrass(p.mean(0.19f, 0.8f, 0.23f, 0.95f)));
}

// Confetti thrown up before the camera, and the hunger warning glowing round a cat.
constexpr const char* kEffects = R"(
    {"name": "Cat", "position": [1, 0.3, 0], "components": [{"type": "ShapeRenderer", "model": "cat.ginger"}]},
    {"name": "LightGlow", "position": [1, 0.4, 0],
     "components": [{"type": "ParticleEffect", "duration": 1, "loop": true, "playOnAwake": true}]},
    {"prefab": "confetti", "position": [-1, 0.2, 1]})";

TEST_F(ItemsScreenshot, ConfettiBurstsInColoursAndTheWarningGlowPulsesRoundTheCat) {
    const Picture bright = shot(kEffects, 20), dim = shot(kEffects, 46);
    ASSERT_FALSE(bright.empty());
    ASSERT_FALSE(dim.empty());
    // The confetti over the left half: pieces of at least four clearly different colours.
    std::set<int> hues;
    for (int y = 0; y < bright.height * 6 / 10; y += 2)
        for (int x = 0; x < bright.width / 2; x += 2) {
            const glm::vec3 c = bright.at(x, y);
            const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
            if (hi - lo < 0.35f || (c.b > c.r && c.b > c.g && c.g > 0.5f)) continue;  // grey, lawn-dull or sky
            hues.insert(c.r == hi ? (c.g > 0.6f * hi ? 1 : 0) : c.g == hi ? 2 : (c.r > 0.5f * hi ? 4 : 3));
        }
    EXPECT_GE(hues.size(), 4u) << "red, yellow, green, blue, purple";
    // The glow: warm light on the lawn round the cat's feet, much stronger at the top of its pulse.
    const auto warm = [](glm::vec3 c) { return c.r > c.g + 0.1f && c.r > 0.5f; };
    const float strong = bright.share(warm, 0.5f, 0.68f, 0.9f, 0.8f);
    const float weak = dim.share(warm, 0.5f, 0.68f, 0.9f, 0.8f);
    EXPECT_GT(strong, 0.05f);
    EXPECT_GT(strong, weak * 1.5f) << strong << " " << weak;
}

}  // namespace
