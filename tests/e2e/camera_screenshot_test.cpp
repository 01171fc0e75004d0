// The follow camera in the back yard's and the farm's tight spots, as a player sees them: the cat put
// beside the pumpkin bed, the shed (the view turned a full circle), a bench, under the apple tree and
// the west pine; beside the barn, between it and the silo or the haystack, under a tree by the fence,
// in the wheat and beside the coop. Frames are drawn offscreen without the HUD and looked at for what
// anyone would notice: the whole cat in view, not filling the screen, and sky and open ground round it
// rather than a wall or a canopy.
// The cat's pixels are found by drawing the frame once with it and once without; its whole silhouette
// by drawing it alone; sky and open ground are the pixels the frame shares with one of only the ground.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "game/game.h"
#include "game/play/FollowCamera.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/png.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "offscreen_suite.h"

namespace {

constexpr glm::ivec2 kSize{640, 360};

struct Spot {
    const char* name;
    const char* scene;
    glm::vec3 at;   // where the cat stands
    float facing;   // degrees about the vertical (0: +Z); the camera starts behind it
    bool turnRound;  // the player turns the camera a full circle there
    // What a person still calls a good view there: the share of the cat that shows (wheat hides its
    // legs) and of the frame that is sky and open ground (an alley between buildings shows walls).
    float minSeen = 0.9f;
    float minOpen = 1.0f / 3.0f;
};

const Spot kSpots[] = {
    {"PumpkinBed", "ENVIORMENT1", {-14.6f, 0.0f, 9.5f}, 180.0f, false},
    {"BesideTheShed", "ENVIORMENT1", {12.8f, 0.0f, 15.5f}, -90.0f, true},
    {"BesideTheShedFree", "FreeENVIORMENT1", {18.3f, 0.0f, 15.0f}, 90.0f, true},
    {"BehindABench", "ENVIORMENT1", {0.63f, 0.0f, -1.3f}, 0.0f, false},
    {"UnderTheAppleTree", "ENVIORMENT1", {13.1f, 0.0f, -14.0f}, 90.0f, true},
    {"UnderTheWestPine", "FreeENVIORMENT1", {-18.2f, 0.0f, 4.9f}, 180.0f, true},
};

// The farm: beside the barn's wall, in the alley between barn and silo, between barn and haystack,
// under the pear tree by the north fence, in the wheat at the scarecrow, beside the coop.
const Spot kFarmSpots[] = {
    {"BesideTheBarn", "ENVIORMENT2", {15.3f, 0.0f, 1.0f}, -90.0f, true},
    {"BetweenBarnAndSilo", "ENVIORMENT2", {20.0f, 0.0f, 5.2f}, 90.0f, true, 0.9f, 0.25f},
    {"BetweenBarnAndHaystack", "ENVIORMENT2", {21.5f, 0.0f, -5.7f}, 90.0f, true, 0.9f, 0.25f},
    {"UnderThePearTree", "ENVIORMENT2", {15.0f, 0.0f, 16.2f}, 0.0f, true, 0.85f},
    {"InTheWheat", "ENVIORMENT2", {4.2f, 0.0f, 13.2f}, 0.0f, true, 0.6f, 0.3f},
    {"BesideTheCoop", "ENVIORMENT2", {-18.9f, 0.0f, -5.5f}, -90.0f, true},
};

struct Look {
    float cat = 0.0f;          // share of the frame showing the cat
    float catSeen = 0.0f;      // share of the cat's silhouette that shows
    bool catInside = false;    // the silhouette keeps off the frame's edges
    float skyAndLawn = 0.0f;   // share of the frame showing sky or lawn
};

bool differs(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b, std::size_t i) {
    int d = 0;
    for (int c = 0; c < 3; ++c) d += std::abs(int(a[i * 4 + c]) - int(b[i * 4 + c]));
    return d > 6;
}

// What a person counts as open ground: whatever lies flat under the cat's paws and is wider than a
// step (the ground, a farm's dirt and grass, paths, stepping stones).
bool openGround(const wh::ShapeInstance& s) {
    // The world box of the unit shape (-0.5..0.5 on each axis; a plane has no height of its own).
    glm::vec3 size(0.0f);
    for (int i = 0; i < 3; ++i)
        if (!(i == 1 && s.mesh == wh::Shape::Plane)) size += glm::abs(glm::vec3(s.model[i]));
    const float top = s.model[3].y + 0.5f * size.y;
    return top < 0.15f && std::max(size.x, size.z) > 1.0f;
}

struct CameraScreenshot : whtest::OffscreenSuite<::testing::TestWithParam<Spot>> {
    static void SetUpTestSuite() { openOffscreen(kSize); }
    std::vector<std::uint8_t> draw(const wh::DrawFrame& f) {
        renderer->draw(f);
        std::vector<std::uint8_t> px;
        target->readPixels(px);
        return px;
    }

    Look look(wh::Engine& e, wh::ObjectRef cat, const std::string& shot) {
        wh::DrawFrame with, without;
        wh::collectScene(e, with);
        std::vector<wh::Ref<wh::ShapeRenderer>> fur;
        for (const wh::Ref<wh::ShapeRenderer>& s : wh::renderSystem()->shapes())
            if (s->obj().isUnder(cat)) fur.push_back(s);
        for (const wh::Ref<wh::ShapeRenderer>& s : fur) s->setEnabled(false);
        wh::collectScene(e, without);
        for (const wh::Ref<wh::ShapeRenderer>& s : fur) s->setEnabled(true);
        with.shadows = without.shadows;  // the cat's own blob shadow is not the cat
        // The cat alone (its shapes are those the frame without it lacks), and only the ground.
        wh::DrawFrame alone = without, ground = without;
        alone.shapes.clear();
        alone.shadows.clear();
        alone.particles.clear();
        alone.lines.clear();
        ground.shapes.clear();
        ground.particles.clear();
        ground.lines.clear();
        for (std::size_t i = 0, j = 0; i < with.shapes.size(); ++i) {
            const wh::ShapeInstance& s = with.shapes[i];
            if (j < without.shapes.size() && without.shapes[j].model == s.model && without.shapes[j].color == s.color)
                ++j;
            else
                alone.shapes.push_back(s);
        }
        for (const wh::ShapeInstance& s : without.shapes)
            if (openGround(s)) ground.shapes.push_back(s);
        wh::DrawFrame empty = alone;
        empty.shapes.clear();
        const auto a = draw(with), b = draw(without), c = draw(alone), g = draw(ground), n = draw(empty);
        // WH_SHOTS=DIR keeps the frames for a person to look at.
        if (const char* dir = std::getenv("WH_SHOTS")) wh::writePng(std::string(dir) + "/" + shot + ".png", kSize, a);
        const std::size_t total = static_cast<std::size_t>(kSize.x) * kSize.y;
        std::size_t seen = 0, silhouette = 0, seenOfIt = 0, open = 0;
        bool edge = false;
        for (std::size_t i = 0; i < total; ++i) {
            const bool shows = differs(a, b, i), inIt = differs(c, n, i);
            seen += shows;
            silhouette += inIt;
            seenOfIt += shows && inIt;
            open += !differs(a, g, i);
            const int x = static_cast<int>(i % kSize.x), y = static_cast<int>(i / kSize.x);
            if (inIt && (x == 0 || y == 0 || x == kSize.x - 1 || y == kSize.y - 1)) edge = true;
        }
        Look l;
        l.cat = static_cast<float>(seen) / total;
        l.catSeen = silhouette ? static_cast<float>(seenOfIt) / silhouette : 0.0f;
        l.catInside = silhouette > 0 && !edge;
        l.skyAndLawn = static_cast<float>(open) / total;
        return l;
    }

};

TEST_P(CameraScreenshot, TheWholeCatShowsWithSkyAndLawnRoundIt) {
    const Spot& spot = GetParam();
    ASSERT_TRUE(renderer) << "no offscreen OpenGL ES 3 context: " << error;
    wh::Engine e;
    wh::installServices(e);
    if (std::string(spot.scene) == "ENVIORMENT1") wh::prefs(e).setInt("Enviorment1", 1);
    if (std::string(spot.scene) == "ENVIORMENT2") wh::prefs(e).setInt("Enviorment2", 1);
    wh::RunOptions run;
    run.scene = spot.scene;
    run.width = kSize.x;
    run.height = kSize.y;
    ASSERT_LT(wh::startScene(e, run), 0);
    // The player closes the objective panel; where the view turns, at 150 degrees a second for 2.4 s.
    constexpr int kPlaced = 10, kTurnFrom = 80, kTurnFrames = 144;
    std::string script = R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"})";
    if (spot.turnRound)
        script += R"(, {"frame": )" + std::to_string(kTurnFrom) + R"(, "axis": "LookHorizontal", "value": 1},
                      {"frame": )" + std::to_string(kTurnFrom + kTurnFrames) + R"(, "axis": "LookHorizontal", "value": 0})";
    ASSERT_EQ(e.system<wh::Input>()->loadScript(script + "]}"), "");
    e.runFrames(kPlaced);
    const wh::ObjectRef cat = wh::findWithTag("Player");
    ASSERT_TRUE(cat);
    cat->setPosition(spot.at);
    cat->setRotation(glm::angleAxis(glm::radians(spot.facing), glm::vec3(0.0f, 1.0f, 0.0f)));
    cat->getComponent<wh::Rigidbody>()->setVelocity(glm::vec3(0.0f));
    const wh::Ref<game::FollowCamera> camera = wh::mainCamera()->obj().getComponent<game::FollowCamera>();
    camera->snap();
    e.runFrames(kTurnFrom - kPlaced);
    const int frames = spot.turnRound ? kTurnFrames + 12 : 1;
    int looked = 0;
    for (int f = 0; f < frames; f += 12, ++looked) {
        const Look l = look(e, cat, std::string(spot.name) + "-" + std::to_string(f));
        std::printf("%s frame %d: cat %.2f%% (seen %.0f%%%s), sky and lawn %.0f%%, camera %.2f m, lift %.0f, swing %.0f\n",
                    spot.name, f, 100.0f * l.cat, 100.0f * l.catSeen, l.catInside ? "" : ", cut", 100.0f * l.skyAndLawn,
                    camera->currentDistance(), camera->lift(), camera->swing());
        SCOPED_TRACE(std::string(spot.name) + " after " + std::to_string(f) + " frames of turning");
        EXPECT_GT(l.catSeen, spot.minSeen) << "the cat is hidden";
        EXPECT_TRUE(l.catInside) << "the cat is cut by the frame's edge";
        EXPECT_LT(l.cat, 0.1f) << "the cat fills the screen";
        EXPECT_GT(l.skyAndLawn, spot.minOpen) << "sky and lawn are covered";
        e.runFrames(12);
    }
    EXPECT_GT(looked, 0);
}

INSTANTIATE_TEST_SUITE_P(BackYard, CameraScreenshot, ::testing::ValuesIn(kSpots),
                         [](const ::testing::TestParamInfo<Spot>& info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(Farm, CameraScreenshot, ::testing::ValuesIn(kFarmSpots),
                         [](const ::testing::TestParamInfo<Spot>& info) { return std::string(info.param.name); });

}  // namespace
