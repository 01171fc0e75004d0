// What the UI draws: quads where screenQuad puts their elements, in the order that makes the top-most
// quad under a point the element a tap there reaches; readable text; nothing from hidden canvases.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/render/frame.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"

using namespace wh;

namespace {
// GoogleTest builds a fresh fixture for each test, so scenes and finger state don't carry over.
// The engine member exists before the constructor body runs, and the services are installed before
// a test loads its scene.
struct UiDrawTest : ::testing::Test {
    UiDrawTest() { installServices(e); }
    Engine e;
};

// An element of `size` pixels centred at (x, y) with a plain picture of colour `rgb`.
std::string element(const std::string& name, int x, int y, int size, const std::string& rgb,
                    const std::string& more = "") {
    // Both anchors sit at the bottom-left corner, so x and y read as pixels on the 1280x720
    // screen. `rgb` is pasted as three comma-separated numbers with alpha 1 added; `more` follows
    // the Button entry, so it must begin with a comma.
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(], "sizeDelta": [)" + std::to_string(size) + ", " +
           std::to_string(size) + R"(] },
        { "type": "Image", "picture": "panel", "color": [)" +
           rgb + R"(, 1] }, { "type": "Button" } )" + more + " ] }";
}

// Takes corners 0 and 2 as the minimum and maximum, which holds only for upright, unflipped quads.
// Edges count as inside.
bool inside(const UiQuad& q, glm::vec2 p) {
    return p.x >= q.corners[0].x && p.x <= q.corners[2].x && p.y >= q.corners[0].y && p.y <= q.corners[2].y;
}
}  // namespace

TEST_F(UiDrawTest, TheTopmostQuadUnderAPointIsTheElementATapThereReaches) {
    // A world panel filling the view 1 m ahead, two screen canvases over it and a switched-off one.
    const float s = 2.0f * std::tan(glm::radians(30.0f)) / 720.0f;
    // At 1 m a 60 degree view is 2 * tan(30°), about 1.155 m, high; divided by 720 that gives the
    // scale at which one canvas unit covers one screen pixel. World thus spans x 340 to 940, Under
    // 540 to 740 and High 650 to 750.
    loadSceneText(e, R"({ "objects": [
        { "name": "Eye", "components": [ { "type": "Camera", "main": true, "fieldOfView": 60 } ] },
        { "name": "Panel", "position": [0, 0, 1], "scale": [)" +
                         std::to_string(s) + ", " + std::to_string(s) + ", " + std::to_string(s) + R"(],
          "components": [ { "type": "Canvas", "worldSpace": true } ],
          "children": [ )" +
                         element("World", 640, 360, 600, "0, 0, 1") + R"( ] },
        { "name": "Top", "components": [ { "type": "Canvas", "sortOrder": 5 } ],
          "children": [ )" +
                         element("High", 700, 360, 100, "0, 1, 0") + R"( ] },
        { "name": "Low", "components": [ { "type": "Canvas", "sortOrder": 1 } ],
          "children": [ )" +
                         element("Under", 640, 360, 200, "1, 0, 0") + R"( ] },
        { "name": "Off", "components": [ { "type": "Canvas", "sortOrder": 9, "enabled": false } ],
          "children": [ )" +
                         element("Hidden", 640, 360, 400, "1, 1, 1") + R"( ] } ] })");
    DrawFrame f;
    collectFrame(e, f);
    ASSERT_EQ(f.ui.size(), 3u) << "the switched-off canvas draws nothing";
    // In order, the points should find Under (High starts at x 650), High, World alone, and Under
    // again near its lower-left corner.
    for (glm::vec2 p : {glm::vec2(640, 360), glm::vec2(700, 360), glm::vec2(400, 360), glm::vec2(560, 300)}) {
        const UiQuad* top = nullptr;
        // The list is in paint order, so the loop runs on without a break and the last match is
        // the top-most quad.
        for (const UiQuad& q : f.ui)
            if (inside(q, p)) top = &q;
        const ObjectRef hit = hitAt(p).element;
        ASSERT_TRUE(top && hit) << p.x << "," << p.y;
        ScreenQuad sq;
        ASSERT_TRUE(screenQuad(*hit, sq));
        // The comparison has no tolerance, so drawing and hit testing must agree exactly. The
        // three elements differ in size, so matching corners also identify the element.
        EXPECT_EQ(glm::vec2(top->corners[0]), sq.corners[0]) << hit->name() << " is drawn where it is hit";
        EXPECT_EQ(glm::vec2(top->corners[2]), sq.corners[2]) << hit->name();
    }
}

TEST_F(UiDrawTest, TextIsLaidOutInItsRectangleAndNeverBelowFourteenPixelsAt720p) {
    loadSceneText(e, R"({ "objects": [
        { "name": "Hud", "components": [ { "type": "Canvas" } ], "children": [
          { "name": "Label", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [300, 200], "sizeDelta": [200, 100] },
            { "type": "Text", "text": "Tiny words wrap here", "fontSize": 6, "color": [1, 1, 1, 1] } ] } ] } ] })");
    DrawFrame f;
    collectFrame(e, f);
    ASSERT_EQ(f.texts.size(), 1u);
    EXPECT_FLOAT_EQ(f.texts[0].size, 14.0f);
    // A text entry holds a start and a length into the frame's shared character buffer.
    EXPECT_EQ(f.chars.substr(f.texts[0].first, f.texts[0].count), "Tiny words wrap here");
    ASSERT_GT(f.ui.size(), 10u);
    // A 200x100 rectangle centred at (300, 200) spans 200 to 400 across and 150 to 250 up.
    for (const UiQuad& q : f.ui) {
        EXPECT_TRUE(q.text);
        EXPECT_GE(q.corners[0].x, 200.0f);
        EXPECT_LE(q.corners[2].x, 400.0f);
        EXPECT_GT(q.corners[0].y, 150.0f);
        EXPECT_LT(q.corners[2].y, 250.0f);
    }
    // A long text in a narrow rectangle breaks into lines: its glyphs span several rows.

    e.find("Label")->getComponent<UiRect>()->setSizeDelta({60, 100});
    collectFrame(e, f);
    // The seeds lie far outside the screen, so the first quad replaces both; with no quads the
    // difference would be hugely negative and the check below would fail.
    float lowest = 1e9f, highest = -1e9f;
    for (const UiQuad& q : f.ui) {
        lowest = std::min(lowest, q.corners[0].y);
        highest = std::max(highest, q.corners[2].y);
    }
    // The limit is 35 px, while two 14 px rows stacked without a gap cover only 28.
    EXPECT_GT(highest - lowest, 14.0f * 2.5f);
}

TEST_F(UiDrawTest, AButtonHeldUnderAFingerIsDarkerAndADisabledOneIsGreyed) {
    loadSceneText(e, R"({ "objects": [ { "name": "Hud", "components": [ { "type": "Canvas" } ], "children": [ )" +
                         element("Go", 640, 360, 100, "1, 0.5, 0") + R"( ] } ] })");
    UiSystem& ui = *e.system<UiSystem>();
    DrawFrame f;
    // Collects again on each call, so a change of finger or button shows without running a frame.
    // An empty frame gives -1, which no real colour matches, instead of reading past the end.
    auto colour = [&] {
        collectFrame(e, f);
        return f.ui.empty() ? glm::vec4(-1.0f) : f.ui[0].color;
    };
    const glm::vec4 idle = colour();
    ui.fingerDown(1, {640, 360});
    const glm::vec4 held = colour();
    // The channels are summed because blue is already 0 and cannot fall.
    EXPECT_LT(held.r + held.g + held.b, idle.r + idle.g + idle.b);
    // Go spans 590 to 690 by 310 to 410, so the finger is now well outside it but still down.
    ui.fingerMove(1, {100, 100});
    EXPECT_EQ(colour(), idle) << "slid off: lifting would not click, so it is not drawn pressed";
    // Lifted before the button is disabled, so the last colour shows the disabled look alone.
    ui.fingerUp(1, {100, 100});
    e.find("Go")->getComponent<Button>()->interactable = false;
    const glm::vec4 off = colour();
    EXPECT_LT(off.a, idle.a);
    // Blue starts at 0, so any blend towards grey must raise it.
    EXPECT_GT(off.b, idle.b) << "greyed towards the middle";
}
