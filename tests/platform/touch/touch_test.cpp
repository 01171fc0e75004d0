// Tests of the touch layer on a small HUD: every finger gets one owner from the UI's one hit test (the
// stick, a held button, the camera drag), the game's bindings press their shortcuts or hold their key,
// a panel hides the play controls (and what shows only in play) and lets go of what they held, and
// keys and the focus reach only the dialog on top.
#include "platform/touch/touch.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"

using namespace wh;

namespace {

struct Tally : Behaviour {
    int total = 0;
    void Add(int n) { total += n; }
    static void describe(Describe<Tally>& d) { d.op("Add", &Tally::Add); }
};

// A 200x200 element centred at (x, y) on the screen.
std::string element(const std::string& name, int x, int y, const std::string& components) {
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [200, 200],
          "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + "] }, " + components + " ] }";
}
std::string button(int adds, const std::string& control) {
    return R"({ "type": "Image" }, { "type": "Button", "onClick": [ { "target": "#tally", "op": "Add", "arg": )" +
           std::to_string(adds) + R"( } ] }, { "type": "InputControl", )" + control + " }";
}

struct TouchTest : ::testing::Test {
    void SetUp() override {
        Log::clear();
        saved = input::bindings();
        input::setBindings({{"hop", {"H"}, {"x"}, "land", "j"}});
        installTouch(e);
        installTouch(e);  // idempotent
        registerClass<Tally>("TouchTestTally");
        loadSceneText(e, R"({ "objects": [
            { "id": "tally", "name": "Tally", "components": [ { "type": "TouchTestTally" } ] },
            { "name": "Hud", "components": [ { "type": "Canvas" }, { "type": "TouchControls" } ], "children": [ )" +
                             element("Stick", 200, 200, R"({ "type": "Image" }, { "type": "TouchStick" })") + ", " +
                             element("Jump", 1100, 150, button(0, R"("button": "Jump")")) + ", " +
                             element("Hop", 1100, 400, button(1, R"("shortcut": "hop")")) + ", " +
                             element("Land", 850, 150, button(10, R"("shortcut": "land")")) + R"( ] },
            { "name": "Panels", "components": [ { "type": "Canvas", "sortOrder": 1 } ], "children": [
                { "name": "Panel", "active": false, "components": [ { "type": "UiPanel" } ], "children": [ )" +
                             element("Close", 640, 600, button(100, R"("shortcut": "back")")) + " ] } ] } ] }");
    }
    void TearDown() override { input::setBindings(saved); }

    int total() const { return e.find("Tally")->getComponent<Tally>()->total; }
    glm::vec2 at(const char* name) const { return glm::vec2(e.find(name)->position()); }
    const UiFinger* finger(int id) {
        for (const UiFinger& f : e.system<UiSystem>()->fingers())
            if (f.id == id) return &f;
        return nullptr;
    }
    std::vector<std::string> touchLines() const {
        std::vector<std::string> out;
        for (const LogLine& l : Log::lines())
            if (l.text.rfind("touch", 0) == 0) out.push_back(l.text);
        return out;
    }

    Engine e;
    std::vector<input::Binding> saved;
};

TEST_F(TouchTest, EachFingerHasOneOwnerFromTheUisHitTest) {
    const glm::vec2 home = at("Stick");
    ASSERT_EQ(input::loadScript(R"({"events": [
        {"frame": 1, "touch": {"id": 0, "phase": "down", "at": [300, 260]}},
        {"frame": 1, "touch": {"id": 1, "phase": "down", "at": [1100, 150]}},
        {"frame": 1, "touch": {"id": 2, "phase": "down", "at": [900, 500]}},
        {"frame": 2, "touch": {"id": 0, "phase": "move", "at": [300, 360]}},
        {"frame": 2, "touch": {"id": 2, "phase": "move", "at": [972, 500]}},
        {"frame": 3, "touch": {"id": 0, "phase": "move", "at": [300, 560]}},
        {"frame": 4, "touch": {"id": 0, "phase": "up", "at": [300, 560]}},
        {"frame": 4, "touch": {"id": 1, "phase": "up", "at": [1100, 150]}},
        {"frame": 4, "touch": {"id": 2, "phase": "up", "at": [972, 500]}}]})"),
              "");
    e.runFrames(2);
    // The thumb on the free left half took the stick, which came to it; the UI's table says so.
    EXPECT_EQ(at("Stick"), glm::vec2(300, 260));
    ASSERT_TRUE(finger(0));
    EXPECT_EQ(finger(0)->on.element, e.find("Stick"));
    EXPECT_TRUE(input::buttonDown("Jump")) << "the finger on Jump holds its button";
    EXPECT_EQ(finger(1)->on.button, e.find("Jump")->getComponent<Button>());
    EXPECT_FALSE(finger(2)->on.element) << "the right half's free part is the camera's";

    e.runFrames(1);  // frame 2: the stick pushed to its rim, the camera dragged a tenth of the height
    EXPECT_NEAR(input::axis("Vertical"), 1.0f, 1e-5f);
    EXPECT_NEAR(input::axis(input::kLookDragX), 72.0f / 720.0f, 1e-5f);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f) << "the drag is not the stick";

    e.runFrames(1);  // frame 3: dragged past the rim, the stick follows
    EXPECT_EQ(at("Stick"), glm::vec2(300, 460));
    EXPECT_TRUE(input::buttonHeld("Jump"));

    e.runFrames(2);
    EXPECT_EQ(at("Stick"), home);
    EXPECT_EQ(input::axis("Vertical"), 0.0f);
    EXPECT_FALSE(input::buttonHeld("Jump"));
    EXPECT_TRUE(e.system<UiSystem>()->fingers().empty());
    EXPECT_EQ(total(), 0) << "holding a play button clicks nothing of its own";
    // The stick goes home as the thumb lifts, so the lift lands where it no longer is.
    EXPECT_EQ(touchLines(),
              (std::vector<std::string>{"touch 0 down 300,260 -> Stick", "touch 1 down 1100,150 -> Jump",
                                        "touch 2 down 900,500 -> nothing", "touch 0 up 300,560 -> nothing",
                                        "touch 1 up 1100,150 -> Jump", "touch 2 up 972,500 -> nothing"}));
}

TEST_F(TouchTest, BoundActionsPressTheirShortcutButtonsOrHoldTheirKey) {
    Input& in = *e.system<Input>();
    e.runFrames(1);
    in.action("hop", true);
    e.runFrames(1);
    EXPECT_EQ(total(), 1);
    in.action("hop", false);
    e.runFrames(1);
    EXPECT_EQ(total(), 11) << "letting go pressed the released shortcut";

    // Without its button on the screen, the action holds its key while the play controls show.
    e.find("Hop")->setActive(false);
    in.action("hop", true);
    e.runFrames(2);
    EXPECT_TRUE(input::keyHeld("j"));
    EXPECT_EQ(total(), 11);
    in.action("hop", false);
    in.action("nope", true);  // an unbound name does nothing
    e.runFrames(1);
    EXPECT_FALSE(input::keyHeld("j"));
    EXPECT_EQ(total(), 21);

    // Timelines name bound actions; a name nobody bound is refused and the old timeline kept.
    EXPECT_EQ(input::loadScript(R"({"events": [{"frame": 90, "action": "hop", "down": true}]})"), "");
    EXPECT_EQ(input::loadScript(R"({"events": [{"frame": 1, "action": "nope", "down": true}]})"),
              R"(input script: /events/0/action: expected an action name ("attack", "confirm", ...), got "nope")");
    InputControl stray;
    stray.shortcut = "nope";
    EXPECT_EQ(stray.validate(), R"(InputControl shortcut must be one of hop, land, pause, back, confirm; got "nope")");

    // A key name SDL does not know is left out with a warning; the rest of the binding stands.
    input::setBindings({{"hop", {"No Such Key", "H"}, {}, "", ""}});
    EXPECT_TRUE(Log::contains("the binding \"hop\" names no key \"No Such Key\""));
    ASSERT_EQ(input::binding("hop")->keys, std::vector<std::string>{"H"});
}

TEST_F(TouchTest, TheKeyboardReachesBindingsByKeyPosition) {
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    Input& in = *e.system<Input>();
    ASSERT_TRUE(in.attachSdl());
    for (bool down : {true, false}) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = SDL_SCANCODE_H;
        ev.key.keysym.sym = SDLK_h;
        in.handleSdlEvent(&ev);
    }
    e.runFrames(1);
    ASSERT_EQ(in.actionEvents().size(), 2u);
    EXPECT_EQ(in.actionEvents()[0].action, "hop");
    EXPECT_EQ(total(), 11);
    in.detachSdl();
    SDL_Quit();
}

TEST_F(TouchTest, APanelHidesThePlayControlsAndLetsGoOfWhatTheyHeld) {
    ASSERT_EQ(input::loadScript(R"({"events": [
        {"frame": 1, "touch": {"id": 0, "phase": "down", "at": [300, 260]}},
        {"frame": 1, "touch": {"id": 1, "phase": "down", "at": [1100, 150]}},
        {"frame": 2, "touch": {"id": 0, "phase": "move", "at": [300, 360]}}]})"),
              "");
    e.runFrames(3);
    ASSERT_NEAR(input::axis("Vertical"), 1.0f, 1e-5f);
    ASSERT_TRUE(input::buttonHeld("Jump"));

    e.find("Panels")->children().front()->setActive(true);
    e.runFrames(1);
    EXPECT_FALSE(e.find("Hud")->getComponent<Canvas>()->enabled());
    EXPECT_FALSE(e.find("Hud")->getComponent<TouchControls>()->shown());
    EXPECT_EQ(input::axis("Vertical"), 0.0f);
    EXPECT_FALSE(input::buttonHeld("Jump"));
    EXPECT_EQ(at("Stick"), glm::vec2(200, 200)) << "the stick went home";

    e.system<Input>()->action(input::kEscape, true);
    e.runFrames(1);
    EXPECT_EQ(total(), 100) << "Esc pressed the panel's back button";
}

TEST(TouchPanels, WhatShowsOnlyInPlayHidesWithTheControlsAndComesBackAsItWas) {
    Engine game;
    installTouch(game);
    loadSceneText(game, R"({ "objects": [
        { "name": "Hud", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Corner", "components": [ { "type": "UiRect", "sizeDelta": [100, 100] }, { "type": "Image" },
                { "type": "Button" }, { "type": "ShownInPlay" } ], "children": [
                { "name": "Badge", "components": [ { "type": "UiRect", "sizeDelta": [20, 20], "anchoredPosition": [40, 40] },
                    { "type": "Image" } ] },
                { "name": "Spare", "components": [ { "type": "UiRect" }, { "type": "Text", "text": "x" } ] } ] },
            { "name": "Panels", "children": [
                { "name": "Panel", "active": false, "components": [ { "type": "UiRect" }, { "type": "UiPanel" } ] } ] } ] } ] })");
    SceneObject& corner = *game.find("Corner");
    const ObjectRef panel = game.find("Panels")->children().front();
    game.find("Spare")->getComponent<Text>()->setEnabled(false);  // a script's own switch
    game.runFrames(1);
    EXPECT_TRUE(corner.getComponent<ShownInPlay>()->shown());
    EXPECT_EQ(game.system<UiSystem>()->buttonAt(glm::vec2(640, 360)), corner.getComponent<Button>());
    panel->setActive(true);
    game.runFrames(1);
    EXPECT_FALSE(corner.getComponent<ShownInPlay>()->shown());
    EXPECT_FALSE(corner.getComponent<Image>()->enabled());
    EXPECT_FALSE(game.find("Badge")->getComponent<Image>()->enabled()) << "what lies below it hides too";
    EXPECT_FALSE(game.system<UiSystem>()->hitAt(glm::vec2(640, 360)).element) << "nor is it reached";
    panel->setActive(false);
    game.runFrames(1);
    EXPECT_TRUE(corner.getComponent<Image>()->enabled());
    EXPECT_TRUE(game.find("Badge")->getComponent<Image>()->enabled());
    EXPECT_FALSE(game.find("Spare")->getComponent<Text>()->enabled()) << "what a script switched off stays off";
    EXPECT_EQ(game.system<UiSystem>()->buttonAt(glm::vec2(640, 360)), corner.getComponent<Button>());
}

TEST(TouchPanels, KeysAndTheFocusReachOnlyTheDialogOnTop) {
    // A dialog over the game's pause button, and a tip on a canvas above the dialog that also goes back.
    Engine game;
    installTouch(game);
    registerClass<Tally>("TouchTestTally");
    loadSceneText(game, R"({ "objects": [
        { "id": "tally", "name": "Tally", "components": [ { "type": "TouchTestTally" } ] },
        { "name": "Game", "components": [ { "type": "Canvas" } ], "children": [ )" +
                            element("Pause", 1100, 600, button(1, R"("shortcut": "pause")")) + R"( ] },
        { "name": "Dialogs", "components": [ { "type": "Canvas", "sortOrder": 1 } ], "children": [
            { "name": "Dialog", "components": [ { "type": "UiRect", "sizeDelta": [700, 500] }, { "type": "Image" },
                { "type": "Modal" } ], "children": [ )" +
                            element("Close", 560, 300, button(10, R"("shortcut": "back")")) + ", " +
                            element("Ok", 760, 300, button(100, R"("shortcut": "")")) + R"( ] } ] },
        { "name": "Tips", "components": [ { "type": "Canvas", "sortOrder": 2 } ], "children": [ )" +
                            element("Tip", 150, 600, button(1000, R"("shortcut": "back")")) + R"( ] } ] })");
    Input& in = *game.system<Input>();
    auto tally = [&] { return game.find("Tally")->getComponent<Tally>()->total; };
    auto press = [&](std::string_view action) {
        in.action(action, true);
        game.runFrames(1);
        in.action(action, false);
        game.runFrames(1);
    };
    game.runFrames(1);
    struct Case {
        std::string_view action;
        int adds;
    };
    // Esc and Start both go back, to the dialog's Close: not the tip above it, nor the pause under it.
    for (const Case& c : {Case{input::kEscape, 10}, Case{input::kPause, 10}}) {
        SCOPED_TRACE(c.action);
        const int before = tally();
        press(c.action);
        EXPECT_EQ(tally() - before, c.adds);
    }
    // The focus walks the dialog's two buttons only, whichever way it is pushed.
    for (std::string_view dir : {input::kFocusLeft, input::kFocusUp, input::kFocusRight, input::kFocusDown,
                                 input::kFocusLeft, input::kFocusLeft, input::kFocusUp}) {
        press(dir);
        const Ref<Button> f = game.system<TouchSystem>()->focused();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->obj().name() == "Close" || f->obj().name() == "Ok") << f->obj().name();
    }
    // The dialog gone, the tip's shortcut is the one on the screen.
    game.find("Dialog")->setActive(false);
    const int before = tally();
    press(input::kEscape);
    EXPECT_EQ(tally() - before, 1000);
    EXPECT_FALSE(game.system<TouchSystem>()->focused()) << "the focus went with the dialog";
}

}  // namespace
