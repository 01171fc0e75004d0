// The draw-call budget of every shipped scene: each is played as a person would (the objective panel
// open, then closed and the camera turned all the way round; the menu's screens reached by taps) and
// drawn with the OpenGL ES 3 renderer offscreen at 1280x720 every few frames (every level of both places), and no frame
// may take 50 draw calls or more (phones pay for each). Time is for bench/render_bench, not for tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "game/game.h"
#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/renderer.h"
#include "offscreen_suite.h"

namespace {
constexpr int kBudget = 50;

struct Case {
    const char* scene;
    const char* input;
    int frames;     // drawn every tenth of them, from the second
    int level = 1;  // the level a level scene is opened at, as the level selection stores it
};

// 150 degrees a second of camera turn: 240 frames at 1/60 s see all round.
constexpr const char* kLookAround =
    R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}, {"frame": 30, "axis": "LookHorizontal", "value": 1}]})";

const Case kCases[] = {
    {"ENVIORMENT1", R"({"events": []})", 12},  // on its objective panel
    {"ENVIORMENT1", kLookAround, 270, 1},
    {"ENVIORMENT1", kLookAround, 270, 2},
    {"ENVIORMENT1", kLookAround, 270, 3},
    {"ENVIORMENT1", kLookAround, 270, 4},
    {"ENVIORMENT1", kLookAround, 270, 5},
    // The settings panel over the pause panel over the HUD: the most UI a level shows at once.
    {"ENVIORMENT1", R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}, {"frame": 30, "tapOn": "PauseButton"},
                                   {"frame": 60, "tapOn": "PauseSettingsButton"}]})",
     100},
    {"ENVIORMENT2", R"({"events": []})", 12},
    {"ENVIORMENT2", kLookAround, 270, 1},
    {"ENVIORMENT2", kLookAround, 270, 2},
    {"ENVIORMENT2", kLookAround, 270, 3},
    {"ENVIORMENT2", kLookAround, 270, 4},
    {"ENVIORMENT2", kLookAround, 270, 5},
    {"FreeENVIORMENT1", kLookAround, 270},
    {"FreeENVIORMENT2", kLookAround, 270},
    {"MainMenu", R"({"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AnimalsButton"}]})", 200},
    {"MainMenu", R"({"events": [{"frame": 5, "tapOn": "PlayButton"}, {"frame": 100, "tapOn": "AdventureButton"},
                                {"frame": 200, "tapOn": "LevelModeButton"}]})",
     300},
};

struct RenderBudget : whtest::OffscreenSuite<::testing::TestWithParam<Case>> {
    static void SetUpTestSuite() { openOffscreen({1280, 720}); }
};

TEST_P(RenderBudget, EveryFrameTakesFewerThanFiftyDrawCalls) {
    const Case& c = GetParam();
    ASSERT_TRUE(renderer) << "no offscreen OpenGL ES 3 context: " << error;
    wh::Engine e;
    wh::installServices(e);
    // Each level brings its own items; a level scene opened with no level stored shows none of them.
    const std::string_view scene = c.scene;
    if (scene == "ENVIORMENT1" || scene == "ENVIORMENT2")
        wh::prefs(e).setInt(scene == "ENVIORMENT1" ? "Enviorment1" : "Enviorment2", c.level);
    wh::RunOptions run;
    run.scene = c.scene;
    run.width = 1280;
    run.height = 720;
    ASSERT_LT(wh::startScene(e, run), 0);
    ASSERT_EQ(e.scenes().activeName(), c.scene);
    ASSERT_EQ(e.system<wh::Input>()->loadScript(c.input), "");
    wh::DrawFrame frame;
    int most = 0, drawn = 0;
    for (int f = 1; f <= c.frames; ++f) {
        e.runFrames(1);
        if (f % 10 != 2) continue;
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        const wh::RenderStats s = renderer->stats();
        EXPECT_LT(s.drawCalls, kBudget) << c.scene << " at frame " << f;
        EXPECT_GT(s.triangles, 0) << c.scene << " at frame " << f << " drew nothing";
        most = std::max(most, s.drawCalls);
        ++drawn;
    }
    EXPECT_GT(drawn, 0);
    RecordProperty("most_draw_calls", most);
}

INSTANTIATE_TEST_SUITE_P(ShippedScenes, RenderBudget, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.scene) + "_" + std::to_string(info.index);
                         });
}  // namespace
