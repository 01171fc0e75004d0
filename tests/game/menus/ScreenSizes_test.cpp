// Every control a finger's size on the phones and tablet the game is played on, read through the hit
// test's screenQuad: a table of screens (CSS size and pixel ratio) by views of the shipped scenes (the
// menu's boards, a wardrobe close-up, the settings, a level's objectives, its play controls, its pause
// panel). Each button a tap reaches is inside the screen, at least 7 mm on its shorter side (the play
// controls and the menu's main buttons 9 mm), and apart from every other.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

struct Screen {
    const char* name;
    glm::ivec2 css;
    float ratio;
};
const Screen kScreens[] = {
    {"small phone", {640, 360}, 2.0f}, {"phone", {844, 390}, 2.0f},  {"3x phone", {852, 393}, 3.0f},
    {"tablet", {1180, 820}, 2.0f},     {"desktop", {1280, 720}, 1.0f},
};

// A view: the scene, the buttons pressed on the way there (each followed by the camera's move), and
// the controls held to 9 mm rather than 7.
struct View {
    const char* name;
    const char* scene;
    std::vector<const char*> taps;
    std::vector<const char*> nineMm;
};
const std::vector<View> kViews = {
    {"menu", "MainMenu", {}, {"PlayButton", "RateButton", "MoreButton", "QuitButton", "SettingsButton"}},
    {"character", "MainMenu", {"PlayButton"}, {"AdventureButton"}},
    {"mode", "MainMenu", {"PlayButton", "AdventureButton"}, {"LevelModeButton", "FreeModeButton"}},
    {"levels", "MainMenu", {"PlayButton", "AdventureButton", "LevelModeButton"}, {"Env1Lock2", "FreeEnv1Button"}},
    {"cat close-up", "MainMenu", {"PlayButton", "AnimalsButton"}, {}},
    {"settings", "MainMenu", {"SettingsButton"}, {"SettingsCloseButton"}},
    {"objectives", "ENVIORMENT1", {}, {"ObjectiveOkButton", "ObjectiveReplayButton"}},
    {"play", "ENVIORMENT1", {"ObjectiveOkButton"},
     {"Joystick", "JumpButton", "CrouchButton", "Fire", "TongueButton", "RunButton", "WalkButton", "PauseButton"}},
    {"pause", "ENVIORMENT1", {"ObjectiveOkButton", "PauseButton"}, {"ResumeButton", "PauseSettingsButton"}},
};

struct Control {
    std::string name;
    glm::vec2 min, max;
};

float mm(float pixels, float ratio) { return pixels / ratio * 25.4f / 96.0f; }

class ScreenSizesTest : public gametest::ShippedSceneTest {
protected:
    // Every button a tap at its centre reaches, and the floating stick where it rests.
    std::vector<Control> controls() {
        std::vector<Control> out;
        wh::UiSystem& ui = *wh::uiSystem();
        const auto add = [&](const wh::SceneObject& o) {
            wh::ScreenQuad q;
            if (!wh::screenQuad(o, q)) return;
            glm::vec2 lo = q.corners[0], hi = q.corners[0];
            for (glm::vec2 c : q.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
            out.push_back({o.name(), lo, hi});
        };
        for (const wh::Ref<wh::Button>& b : ui.buttons()) {
            if (!b || !b->interactable || !b->isActiveAndEnabled()) continue;
            wh::ScreenQuad q;
            if (!wh::screenQuad(b->obj(), q) || ui.hitAt(q.center()).button != b) continue;
            add(b->obj());
        }
        for (const wh::Ref<wh::TouchStick>& s : e->findComponents<wh::TouchStick>())
            if (s->isActiveAndEnabled() && wh::onShownCanvas(s->obj())) add(s->obj());
        return out;
    }
};

TEST_F(ScreenSizesTest, EveryControlIsAFingersSizeInsideTheScreenAndApartOnEveryScreen) {
    for (const Screen& s : kScreens)
        for (const View& v : kViews) {
            SCOPED_TRACE(std::string(s.name) + ", " + v.name);
            restart();  // a fresh install for each: the menu's hint and panels as a new player meets them
            wh::installSceneFiles(*e, wh::SceneSource::folder(gametest::kAssets));
            ASSERT_TRUE(e->scenes().loadNow("MyAds"));
            wh::RenderSystem& r = *e->system<wh::RenderSystem>();
            const glm::vec2 screen = glm::vec2(s.css) * s.ratio;
            r.setPixelRatio(s.ratio);
            r.setScreenSize(glm::ivec2(screen));
            ASSERT_TRUE(e->scenes().loadNow(v.scene));
            e->runFrames(2);
            for (const char* tap : v.taps) {
                ASSERT_TRUE(wh::clickButton(tap)) << tap;
                e->runFrames(70);  // the menu camera's one-second move
            }
            const std::vector<Control> all = controls();
            ASSERT_GE(all.size(), 2u);
            for (const char* name : v.nineMm)
                EXPECT_TRUE(std::any_of(all.begin(), all.end(), [&](const Control& c) { return c.name == name; }))
                    << name << " is not among the controls a tap reaches";
            for (std::size_t i = 0; i < all.size(); ++i) {
                const Control& c = all[i];
                const bool nine = std::find_if(v.nineMm.begin(), v.nineMm.end(),
                                               [&](const char* n) { return c.name == n; }) != v.nineMm.end();
                const glm::vec2 size = c.max - c.min;
                EXPECT_GE(mm(std::min(size.x, size.y), s.ratio), nine ? 9.0f : 7.0f)
                    << c.name << " is " << size.x << " x " << size.y << " px";
                EXPECT_TRUE(c.min.x >= -0.5f && c.min.y >= -0.5f && c.max.x <= screen.x + 0.5f &&
                            c.max.y <= screen.y + 0.5f)
                    << c.name << " leaves the screen: " << c.min.x << "," << c.min.y << " .. " << c.max.x << ","
                    << c.max.y;
                for (std::size_t j = i + 1; j < all.size(); ++j) {
                    const Control& d = all[j];
                    const bool apart = c.max.x < d.min.x || d.max.x < c.min.x || c.max.y < d.min.y || d.max.y < c.min.y;
                    EXPECT_TRUE(apart) << c.name << " and " << d.name << " overlap or touch";
                }
            }
        }
}

}  // namespace
