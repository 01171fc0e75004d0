// The celebrations as a player sees them in the yard's first level: an objective done shows a ribbon
// with its word above the cat, and the level done shows the level's banner, not a blank rectangle and
// not over the cat. Drawn with the OpenGL ES 3 renderer offscreen; the counts are driven one short and
// the last one comes from a contact, as the cat's bump gives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/art/banners.h"
#include "game/game.h"
#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/play/Uiscripts.h"
#include "picture.h"
#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/png.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"
#include "offscreen_suite.h"
#include "platform/ui/ui.h"

namespace fs = std::filesystem;

namespace {

struct CelebrationScreenshot : whtest::OffscreenSuite<> {
    static void SetUpTestSuite() { openOffscreen({1280, 720}); }
    void SetUp() override {
        dir = fs::temp_directory_path() / ("whiskers-celebration-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    // The pictures stay for a look when a check fails (or WH_KEEP_PICTURES is set).
    void TearDown() override {
        if (!HasFailure() && !std::getenv("WH_KEEP_PICTURES")) fs::remove_all(dir);
    }

    // Draws the engine's frame and reads it back as a person would see it, saved as NAME.png.
    whtest::Picture draw(const wh::Engine& e, const std::string& name, wh::DrawFrame& frame) {
        wh::collectFrame(e, frame);
        renderer->draw(frame);
        std::vector<std::uint8_t> pixels;
        target->readPixels(pixels);
        const std::string path = (dir / (name + ".png")).string();
        EXPECT_TRUE(wh::writePng(path, target->size(), pixels)) << path;
        // WH_SHOTS=DIR keeps a copy for the README's pictures.
        if (const char* shots = std::getenv("WH_SHOTS"))
            wh::writePng(std::string(shots) + "/celebration-" + name + ".png", target->size(), pixels);
        return whtest::Picture::load(path);
    }

    fs::path dir;
};

// The first active item of the stage tagged to be touched whose name holds `part`.
wh::ObjectRef untouched(const char* part) {
    for (const wh::ObjectRef& item : wh::findAllWithTag("PushObjects"))
        if (item->activeInHierarchy() && item->name().find(part) != std::string::npos) return item;
    return {};
}

// What a person checks of a banner on the screen: where it is, its word written in it, its ribbon
// in the picture's colour with the word in white over it, and the cat not under it.
void expectBanner(const wh::ObjectRef& banner, const wh::DrawFrame& frame, const whtest::Picture& p) {
    ASSERT_TRUE(banner->activeInHierarchy());
    const std::string picture = banner->getComponent<wh::Image>()->picture.name;
    const game::art::BannerLook* look = game::art::bannerLook(picture);
    ASSERT_TRUE(look) << "a celebration picture, not \"" << picture << "\"";
    wh::ScreenQuad q;
    ASSERT_TRUE(wh::screenQuad(*banner, q));
    const glm::vec2 lo = q.corners[0], hi = q.corners[2];

    // The word is written in the ribbon.
    bool written = false;
    for (const wh::TextRun& run : frame.texts) {
        const std::string text = frame.chars.substr(run.first, run.count);
        if (text == look->word && run.color.r > 0.9f && lo.x < run.center.x && run.center.x < hi.x &&
            lo.y < run.center.y && run.center.y < hi.y)
            written = true;
    }
    EXPECT_TRUE(written) << "\"" << look->word << "\" in white on the " << picture << " ribbon";

    // The picture of the ribbon (rows from the top, in fractions): mostly its colour, with white letters.
    const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
    const float x0 = lo.x / w, x1 = hi.x / w, y0 = 1.0f - hi.y / h, y1 = 1.0f - lo.y / h;
    const glm::vec3 colour(look->colour);
    const float ribbon = p.share([&](glm::vec3 c) { return glm::distance(c, colour) < 0.3f; }, x0, y0, x1, y1);
    const float letters = p.share(whtest::nearWhite, x0, y0, x1, y1);
    EXPECT_GT(ribbon, 0.35f) << "the ribbon's colour";
    EXPECT_GT(letters, 0.02f) << "white letters";
    EXPECT_LT(letters, 0.4f) << "not a white rectangle";
    // Above the cat: the cat's middle and its head show below the ribbon, tails and all.
    const wh::ObjectRef cat = wh::findWithTag("Player");
    for (const float up : {0.2f, 0.45f}) {
        const glm::vec3 s = wh::mainCamera()->worldToScreen(cat->position() + glm::vec3(0.0f, up, 0.0f));
        EXPECT_LT(s.y, lo.y - 30.0f) << "the cat " << up << " m up is below the banner";
    }
}

TEST_F(CelebrationScreenshot, AnObjectiveShowsItsWordOnARibbonAboveTheCatAndTheLevelItsBanner) {
    ASSERT_TRUE(renderer) << "no offscreen OpenGL ES 3 context: " << error;
    wh::Engine e;
    wh::installServices(e);
    wh::prefs(e).setInt("Enviorment1", 1);  // touch benches, touch pumpkins, break barrels
    wh::RunOptions run;
    run.scene = "ENVIORMENT1";
    run.width = 1280;
    run.height = 720;
    ASSERT_LT(wh::startScene(e, run), 0);
    ASSERT_EQ(e.system<wh::Input>()->loadScript(R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})"), "");
    e.runFrames(10);

    game::ItemsBreak& items = *game::ItemsBreak::instance;
    game::TasksScript& tasks = *game::TasksScript::instance;
    game::Uiscripts& ui = *game::Uiscripts::instance;
    const auto bump = [&](const char* part) {
        const wh::ObjectRef item = untouched(part);
        ASSERT_TRUE(item) << part;
        e.invoke(items, "onCollisionBegin", [&] { items.onCollisionBegin(wh::Collision{item}); });
    };
    wh::DrawFrame frame;

    // The third bench: the first objective is done.
    items.touchbenchcounter = tasks.touchbench - 1;
    bump("Bench");
    ASSERT_TRUE(ui.effect->activeSelf());
    e.runFor(0.5);  // popped in
    {
        SCOPED_TRACE("objective");
        const whtest::Picture p = draw(e, "objective", frame);
        ASSERT_FALSE(p.empty());
        expectBanner(ui.effect, frame, p);
    }
    // A tap on the ribbon goes through it: a celebration never takes a finger.
    wh::ScreenQuad q;
    ASSERT_TRUE(wh::screenQuad(*ui.effect, q));
    EXPECT_NE(wh::hitAt(q.center()).element, ui.effect);

    // The barrels broken long ago, then the last pumpkin: the level is done.
    items.destroybarrelcounter = tasks.destroybarrel + 1;
    items.touchpumpkincounter = tasks.touchpumpkin - 1;
    e.runFor(1.0);
    bump("Pumpkin");
    ASSERT_TRUE(ui.CompleteEffect->activeSelf());
    e.runFor(1.2);  // the objective's ribbon has gone, the level's shows
    EXPECT_FALSE(ui.effect->activeSelf());
    {
        SCOPED_TRACE("level");
        const whtest::Picture p = draw(e, "level", frame);
        ASSERT_FALSE(p.empty());
        expectBanner(ui.CompleteEffect, frame, p);
    }
    EXPECT_EQ(wh::Log::count("no such picture"), 0);
}

}  // namespace
