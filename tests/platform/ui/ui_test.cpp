// UI state: bars keep their value in range, rectangles follow their anchors, hit testing finds the
// top-most usable button (an open dialog takes every tap), and clicks reach the bound operations.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"

using namespace wh;

namespace {
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A script with bindable operations, as a HUD script has.
struct Counter : Behaviour {
    int total = 0;
    int pings = 0;
    ObjectRef missing;  // never set: Explode fails on it
    // Takes an int, which a binding supplies through its "arg" field; Ping and Explode are bound
    // without one.
    void Add(int n) { total += n; }
    void Ping() { ++pings; }
    // Going through the unset reference raises a MissingReference error. The click test relies on
    // that error being caught and logged for this operation alone, so that the bindings after it
    // still run.
    void Explode() { missing->setActive(false); }
    // The strings given here are the names that "op" in a scene's onClick is matched against, so
    // renaming one breaks the bindings in the scenes below.
    static void describe(Describe<Counter>& d) {
        d.op("Add", &Counter::Add).op("Ping", &Counter::Ping).op("Explode", &Counter::Explode);
    }
};
// Another script, with no operations of its own.
struct Bystander : Behaviour {};

struct UiTest : ::testing::Test {
    // The log is shared by the whole process, so it is emptied first to keep lines of an earlier
    // test out of the counts. The two scripts are registered before a test loads its scene,
    // because scenes refer to them by the names given here, not by their C++ names.
    UiTest() {
        Log::clear();
        installUi(e);
        registerClass<Counter>("UiTestCounter");
        registerClass<Bystander>("UiTestBystander");
    }
    ObjectRef obj(std::string_view name) const { return e.find(name); }
    // This and the next two helpers follow the result of the lookup at once, so the named object
    // has to exist in the loaded scene.
    Ref<UiRect> rect(std::string_view name) const { return obj(name)->getComponent<UiRect>(); }
    Ref<Button> btn(std::string_view name) const { return obj(name)->getComponent<Button>(); }
    // Expects the scene to hold an object called exactly "Hud" that carries a Counter.
    Counter& hud() const { return *obj("Hud")->getComponent<Counter>(); }
    Engine e;
};

// A 100x100 button centred at (x, y) on the screen; `extra` adds fields to the Button.
std::string button(const std::string& name, int x, int y, const std::string& extra = "") {
    // No size or pivot is written, so the 100 x 100 size and the centring come from the UiRect
    // defaults. The comma before `extra` is added here, so callers pass bare fields such as
    // "interactable": false.
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(] },
        { "type": "Button")" +
           (extra.empty() ? "" : ", " + extra) + " } ] }";
}

// The tolerance of a hundredth of a pixel absorbs float rounding in the anchor arithmetic while
// still catching an error of a whole pixel.
void expectRect(const ScreenRect& r, glm::vec2 min, glm::vec2 max) {
    EXPECT_NEAR(r.min.x, min.x, 0.01f);
    EXPECT_NEAR(r.min.y, min.y, 0.01f);
    EXPECT_NEAR(r.max.x, max.x, 0.01f);
    EXPECT_NEAR(r.max.y, max.y, 0.01f);
}
}  // namespace

TEST_F(UiTest, BarKeepsItsValueWithinTheRangeAndRefusesNonFiniteInput) {
    enum class Set { Min, Max, Value };
    struct Case {
        const char* what;
        Set set;
        float to;
        float min, max, value;  // afterwards, starting from 0..100 at 50
        // True when the setter must leave all three numbers as they were and log one "refused"
        // line. Clamping a finite number is silent.
        bool refused;
    };
    // A limit pushed past the other one takes it along, and the value follows: min to 150 gives
    // 150..150 with value 150, and max to -10 gives -10..-10 with value -10. The range therefore
    // never turns inside out. NaN and the infinities change nothing, whichever setter gets them.
    const Case cases[] = {
        {"value inside", Set::Value, 42.5f, 0, 100, 42.5f, false},
        {"value above max", Set::Value, 150, 0, 100, 100, false},
        {"value below min", Set::Value, -5, 0, 100, 0, false},
        {"NaN value", Set::Value, kNaN, 0, 100, 50, true},
        {"infinite value", Set::Value, kInf, 0, 100, 50, true},
        {"-infinite value", Set::Value, -kInf, 0, 100, 50, true},
        {"min raised past value", Set::Min, 60, 60, 100, 60, false},
        {"min raised past max", Set::Min, 150, 150, 150, 150, false},
        {"max lowered past value", Set::Max, 30, 0, 30, 30, false},
        {"max lowered past min", Set::Max, -10, -10, -10, -10, false},
        {"NaN min", Set::Min, kNaN, 0, 100, 50, true},
        {"infinite max", Set::Max, kInf, 0, 100, 50, true},
    };
    Ref<Bar> bar = e.createObject("Hunger")->addComponent<Bar>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One bar serves all the cases, so the start state is restored here, and the value has to
        // come last. After the case that ends at -10..-10, setting the value first would clamp 50
        // back to -10; with the limits already at 0 and 100 it is kept.
        bar->setMinValue(0);
        bar->setMaxValue(100);
        bar->setValue(50);
        // Cleared after the reset, so that the count below covers just the one setter under test.
        Log::clear();
        switch (c.set) {
            case Set::Min:
                bar->setMinValue(c.to);
                break;
            case Set::Max:
                bar->setMaxValue(c.to);
                break;
            case Set::Value:
                bar->setValue(c.to);
                break;
        }
        EXPECT_FLOAT_EQ(bar->minValue(), c.min);
        EXPECT_FLOAT_EQ(bar->maxValue(), c.max);
        EXPECT_FLOAT_EQ(bar->value(), c.value);
        EXPECT_EQ(Log::count("refused"), c.refused ? 1 : 0);
    }
    // The last case was refused, so the bar is still 0..100 and 25 sits a quarter of the way
    // along.
    bar->setValue(25);
    EXPECT_FLOAT_EQ(bar->normalizedValue(), 0.25f);
}

TEST_F(UiTest, BarFromTheSceneIsBroughtIntoRangeWhenCreated) {
    // These values arrive as scene fields, not through the setters, so the same rules have to be
    // applied on creation. Full is clamped from 250 to 100. Upside has max 5 below min 10, so max
    // is raised to 10 and the value 7 then has only 10 left to go to.
    loadSceneText(e, R"({ "objects": [
        { "name": "Full", "components": [ { "type": "Bar", "minValue": 0, "maxValue": 100, "value": 250 } ] },
        { "name": "Upside", "components": [ { "type": "Bar", "minValue": 10, "maxValue": 5, "value": 7 } ] } ] })");
    const Bar& full = *obj("Full")->getComponent<Bar>();
    EXPECT_FLOAT_EQ(full.value(), 100.0f);
    const Bar& upside = *obj("Upside")->getComponent<Bar>();
    EXPECT_FLOAT_EQ(upside.maxValue(), 10.0f);
    EXPECT_FLOAT_EQ(upside.value(), 10.0f);
    EXPECT_EQ(Log::count("Bar on Upside: maxValue in the scene is below minValue"), 1);
}

TEST_F(UiTest, RectanglesFollowTheirAnchorsOnTheScreenAndOnTheirParent) {
    // A panel inset 20 px on every side with a 100x50 badge 10 px in from its top-right corner, a
    // square in the bottom-left corner, one in the middle and a strip across; a popup starts hidden.
    loadSceneText(e, R"({ "objects": [
      { "name": "Hud", "components": [ { "type": "Canvas" } ], "children": [
        { "name": "Panel", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                             "sizeDelta": [-40, -40] } ],
          "children": [ { "name": "Badge", "components": [ { "type": "UiRect", "anchorMin": [1, 1], "anchorMax": [1, 1],
                                                             "pivot": [1, 1], "anchoredPosition": [-10, -10],
                                                             "sizeDelta": [100, 50] } ] } ] },
        { "name": "Corner", "components": [ { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                              "anchoredPosition": [5, 5], "sizeDelta": [10, 10] } ] },
        { "name": "Middle", "components": [ { "type": "UiRect" } ] },
        { "name": "Strip", "components": [ { "type": "UiRect", "anchorMin": [0, 0.5], "anchorMax": [1, 0.5],
                                             "sizeDelta": [0, 30] } ] },
        { "name": "Popup", "active": false, "components": [ { "type": "UiRect", "anchorMin": [1, 0], "anchorMax": [1, 0],
                                                               "pivot": [1, 0], "sizeDelta": [200, 100] } ] } ] } ] })");
    expectRect(rect("Panel")->rect(), {20, 20}, {1260, 700});
    expectRect(rect("Badge")->rect(), {1150, 640}, {1250, 690});
    expectRect(rect("Corner")->rect(), {5, 5}, {15, 15});
    expectRect(rect("Middle")->rect(), {590, 310}, {690, 410});
    expectRect(rect("Strip")->rect(), {0, 345}, {1280, 375});
    // The element's world position is its pivot on the screen.
    EXPECT_EQ(glm::vec2(obj("Middle")->position()), glm::vec2(640, 360));

    // A new screen size re-places everything by its anchors, hidden elements included; on 1920x1080 a
    // unit of the 1280x720 layout is 1.5 pixels.
    const ObjectRef strip = obj("Strip");
    strip->setActive(false);
    e.system<RenderSystem>()->setScreenSize({1920, 1080});
    expectRect(rect("Panel")->rect(), {30, 30}, {1890, 1050});
    expectRect(rect("Badge")->rect(), {1725, 960}, {1875, 1035});
    expectRect(rect("Middle")->rect(), {885, 465}, {1035, 615});
    EXPECT_NEAR(rect("Badge")->anchoredPosition().x, -10.0f, 0.01f);
    strip->setActive(true);
    expectRect(rect("Strip")->rect(), {0, 517.5f}, {1920, 562.5f});
    const ObjectRef popup = obj("Hud")->findChild("Popup");
    popup->setActive(true);  // first shown now: laid out on today's screen
    expectRect(popup->getComponent<UiRect>()->rect(), {1620, 0}, {1920, 150});

    // Shrinking the panel drags the badge along with its corner.
    rect("Panel")->setSizeDelta({-100, -100});
    expectRect(rect("Badge")->rect(), {1680, 915}, {1830, 990});

    // A script moving the object (a picture flying to a counter) moves the rectangle with it; its
    // anchored position reads in units.
    obj("Middle")->setPosition({100, 200, 0});
    expectRect(rect("Middle")->rect(), {25, 125}, {175, 275});
    EXPECT_NEAR(rect("Middle")->anchoredPosition().x, (100.0f - 960.0f) / 1.5f, 0.01f);

    rect("Middle")->setPivot({kNaN, 0});
    rect("Middle")->setAnchors({0, 0}, {kInf, 1});
    expectRect(rect("Middle")->rect(), {25, 125}, {175, 275});
    EXPECT_EQ(Log::count("UiRect on 'Middle'"), 2);
}

TEST_F(UiTest, HitTestingFindsTheTopMostUsableButton) {
    // The front canvas comes first in the document but sorts above the other one.
    loadSceneText(e, R"({ "objects": [
        { "name": "FrontCanvas", "components": [ { "type": "Canvas", "sortOrder": 1 } ],
          "children": [ )" +
                         button("Front", 200, 200) + R"( ] },
        { "name": "BackCanvas", "components": [ { "type": "Canvas" } ],
          "children": [ )" +
                         button("First", 250, 250) + ", " + button("Second", 250, 250) + R"( ] },
        { "name": "Loose", "children": [ )" +
                         button("NoCanvas", 600, 600) + R"( ] } ] })");
    // Front covers 150 to 250 and both back buttons cover 200 to 300 on each axis, so (220, 220)
    // lies on all three and (290, 290) only on the back pair.
    const glm::vec2 overlap(220, 220), backOnly(290, 290);
    EXPECT_EQ(buttonAt(overlap), btn("Front"));    // higher sort order wins
    EXPECT_EQ(buttonAt(backOnly), btn("Second"));  // same canvas: later in document order wins
    EXPECT_FALSE(buttonAt({1000, 100}));           // nothing there
    EXPECT_FALSE(buttonAt({600, 600}));            // a button on no canvas is never hit

    // From here one condition changes at a time. A greyed Front is passed over, not treated as a
    // blocker, so the search goes on to the canvas behind it.
    btn("Front")->interactable = false;
    EXPECT_EQ(buttonAt(overlap), btn("Second"));
    const Ref<Button> first = btn("First");
    obj("Second")->setActive(false);
    EXPECT_EQ(buttonAt(overlap), first);
    // Disabling the component is enough, although its object stays active. With Front greyed and
    // Second hidden, nothing is left at this point.
    first->setEnabled(false);
    EXPECT_FALSE(buttonAt(overlap));
    first->setEnabled(true);
    // First is enabled again, so it is now the switched-off canvas alone that keeps it from being
    // found.
    obj("BackCanvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(buttonAt(overlap));
    // Front comes back although the other canvas is still off: each canvas is switched on its own.
    btn("Front")->interactable = true;
    EXPECT_EQ(buttonAt(overlap), btn("Front"));
}

TEST_F(UiTest, ClickCallsTheBoundOperationsWithTheirArgument) {
    // "#hud" lands on the first script of Hud, the bystander; the operations are found on its neighbour.
    loadSceneText(e, R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestBystander" }, { "type": "UiTestCounter" } ] },
        { "id": "other", "name": "Other", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                         button("Add", 100, 100, R"("onClick": [
                          { "target": "#hud", "op": "Add", "arg": 5 },
                          { "target": "#hud", "op": "Explode" },
                          { "target": "#hud", "op": "Ping" },
                          { "target": "#hud", "op": "NoSuchThing" },
                          { "target": "#hud", "op": "Add", "arg": 2 } ])") +
                         ", " + button("Orphan", 400, 400, R"("onClick": [
                          { "target": "#other", "op": "Ping" }, { "target": "#hud", "op": "Ping" } ])") +
                         R"( ] } ] })");
    // The click counts as done even though two of its five bindings cannot be carried out.
    EXPECT_TRUE(clickAt({100, 100}));
    // 5 from the first binding and 2 from the last, which comes after both bad ones.
    EXPECT_EQ(hud().total, 7);
    EXPECT_EQ(hud().pings, 1);
    // A failing operation stops itself only; an unknown one is reported.
    EXPECT_EQ(Log::count("MissingReference in UiTestCounter.Explode"), 1);
    EXPECT_EQ(Log::count("has no operation NoSuchThing"), 1);

    // A binding whose target is gone says so, and the rest still run.
    e.destroy(obj("Other"));
    // Runs a frame between the destruction and the click, so that the button meets a target that
    // is already gone.
    e.runFrames(1);
    EXPECT_TRUE(btn("Orphan")->click());
    EXPECT_EQ(Log::count("Button on Orphan: the target of Ping is none"), 1);
    // One ping from the first click and one from Orphan's second binding.
    EXPECT_EQ(hud().pings, 2);
}

TEST_F(UiTest, ClickOnANonInteractableButtonDoesNothing) {
    loadSceneText(e,
                  R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                      button("Pause", 100, 100,
                             R"("interactable": false, "onClick": [ { "target": "#hud", "op": "Add", "arg": 1 } ])") +
                      R"( ] } ] })");
    const Ref<Button> pause = btn("Pause");
    // Three ways to press the button are tried in turn: directly, by a point on it and by its
    // name. Each has to report failure and leave the total alone.
    EXPECT_FALSE(pause->click());
    EXPECT_FALSE(clickAt({100, 100}));
    EXPECT_FALSE(clickButton("Pause"));
    EXPECT_EQ(hud().total, 0);
    // The three attempts together leave a single line of this kind.
    EXPECT_EQ(Log::count("the button Pause is not interactable"), 1);
    // The same button works as soon as the flag is set, which shows that the flag alone held the
    // clicks back.
    pause->interactable = true;
    EXPECT_TRUE(pause->click());
    EXPECT_EQ(hud().total, 1);
}

TEST_F(UiTest, ClickButtonByNameClicksTheLiveShownButton) {
    // The first Play is switched off through its parent, not by itself, and comes earlier in the
    // document. The amounts 100 and 1 tell which of the two was pressed.
    loadSceneText(e, R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "name": "Off", "active": false, "children": [ )" +
                         button("Play", 100, 100, R"("onClick": [ { "target": "#hud", "op": "Add", "arg": 100 } ])") +
                         R"( ] }, )" +
                         button("Play", 300, 100, R"("onClick": [ { "target": "#hud", "op": "Add", "arg": 1 } ])") +
                         R"( ] } ] })");
    EXPECT_TRUE(clickButton("Play"));
    EXPECT_EQ(hud().total, 1);  // the inactive namesake is passed over

    EXPECT_FALSE(clickButton("Nope"));
    EXPECT_EQ(Log::count("no live button named Nope"), 1);

    // The remaining Play is itself still active and enabled, yet with its canvas off it is not
    // shown, so the name no longer reaches it and the total stays at 1.
    obj("Canvas")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_FALSE(clickButton("Play"));
    EXPECT_EQ(hud().total, 1);
}

TEST_F(UiTest, CopiedButtonCallsTheCopyOfItsTargetAndStaysWhereItWasPut) {
    // Coin's button targets its own object, so a copy that kept the old reference would add to the
    // original's counter.
    loadSceneText(e, R"({ "objects": [
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
            { "id": "coin", "name": "Coin", "components": [
                { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 100] },
                { "type": "UiTestCounter" },
                { "type": "Button", "onClick": [ { "target": "#coin", "op": "Add", "arg": 3 } ] } ] } ] } ] })");
    const ObjectRef coin = obj("Coin");
    // The position is a place on the screen, unlike the original's anchoredPosition of (100, 100).
    // The copy's layout has to take it over instead of returning to the copied offset; the last
    // check expects 50 pixels on each side of (500, 400).
    const ObjectRef copy = e.instantiate(coin, {500, 400, 0}, glm::quat(1, 0, 0, 0), obj("Canvas"));
    EXPECT_TRUE(copy->getComponent<Button>()->click());
    EXPECT_EQ(copy->getComponent<Counter>()->total, 3);
    EXPECT_EQ(coin->getComponent<Counter>()->total, 0);
    expectRect(copy->getComponent<UiRect>()->rect(), {450, 350}, {550, 450});
}

namespace {
// A 100x100 picture centred at (x, y); `extra` adds fields to the Image.
std::string picture(const std::string& name, int x, int y, const std::string& extra = "") {
    // Built like button() but with an Image and no Button, so it can cover a button without being
    // one.
    return R"({ "name": ")" + name + R"(", "components": [
        { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [)" +
           std::to_string(x) + ", " + std::to_string(y) + R"(] },
        { "type": "Image")" +
           (extra.empty() ? "" : ", " + extra) + " } ] }";
}
// A bare field for the `extra` of button(). The scene that uses it has to contain an object with
// the id "hud" and a Counter on it.
std::string adds(int n) {
    return R"("onClick": [ { "target": "#hud", "op": "Add", "arg": )" + std::to_string(n) + " } ]";
}
// Keeps the order in which the lines were logged, so a comparison checks the sequence of taps as
// well as their results. Searching back from position 0 matches only at the start of a line.
std::vector<std::string> tapLines() {
    std::vector<std::string> out;
    for (const LogLine& l : Log::lines())
        if (l.text.rfind("tap", 0) == 0 || l.text.rfind("touch", 0) == 0) out.push_back(l.text);
    return out;
}
}  // namespace

TEST_F(UiTest, TapsInATimelineReachOnlyWhatThePlayerSees) {
    // Each button adds its own amount, so the total tells which were pressed.
    loadSceneText(e, R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                         button("Play", 100, 100, adds(1)) + ", " + button("Hidden", 300, 100, adds(10)) + ", " +
                         picture("Cover", 300, 100) + ", " + button("UnderGlass", 500, 100, adds(100)) + ", " +
                         picture("Glass", 500, 100, R"("color": [1, 1, 1, 0])") + ", " +
                         button("UnderHint", 700, 100, adds(1000)) + ", " +
                         picture("Hint", 700, 100, R"("catchesTaps": false)") + ", " +
                         button("Beneath", 900, 100, adds(10000)) + ", " +
                         button("Greyed", 900, 100, R"("interactable": false, )" + adds(100000)) + R"(,
            { "name": "Labelled", "components": [
                { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [100, 300] },
                { "type": "Image" }, { "type": "Button", )" +
                         adds(1000000) + R"( } ],
              "children": [ { "name": "Label", "components": [ { "type": "UiRect" }, { "type": "Text", "text": "Go" } ] } ] }
        ] } ] })");
    // One event per frame keeps the log in the order of the timeline. "tapOn" names an element and
    // "tap" gives a point.
    ASSERT_EQ(input::loadScript(R"({"events": [
        {"frame": 1, "tap": [100, 100]},
        {"frame": 2, "tap": [300, 100]},
        {"frame": 3, "tapOn": "Hidden"},
        {"frame": 4, "tap": [500, 100]},
        {"frame": 5, "tap": [700, 100]},
        {"frame": 6, "tap": [900.5, 100]},
        {"frame": 7, "tapOn": "Labelled"},
        {"frame": 8, "tap": [1200, 600]},
        {"frame": 9, "tap": [-5, 100]},
        {"frame": 10, "tapOn": "Nobody"}]})"),
              "");
    Log::clear();
    e.runFrames(12);
    // A tapOn becomes a tap at the element's centre and then goes through the same hit test, so
    // aiming at Hidden still reaches Cover. The clear Glass, the Hint and the Greyed button let
    // the tap through, and the tap on the label counts for its button.
    EXPECT_EQ(tapLines(), (std::vector<std::string>{
                              "tap 100,100 -> Play",
                              "tap 300,100 -> Cover",
                              "tap 300,100 on Hidden -> Cover",
                              "tap 500,100 -> UnderGlass",
                              "tap 700,100 -> UnderHint",
                              "tap 900.5,100 -> Beneath",
                              "tap 100,300 on Labelled -> Labelled",
                              "tap 1200,600 -> nothing",
                              "tap -5,100 -> nothing",
                              "tap on Nobody: not on the screen -> nothing",
                          }));
    // The sum is 1011101, one decimal digit for each button; the zeros for 10 and 100000 stand for
    // Hidden and Greyed.
    EXPECT_EQ(hud().total, 1 + 100 + 1000 + 10000 + 1000000) << "the covered and the greyed buttons took nothing";

    // What goes away stops taking taps: a hidden cover lets its button through, a hidden button is gone.
    obj("Cover")->setActive(false);
    obj("Play")->setActive(false);
    Log::clear();
    // Frame numbers go on from the first run: 12 frames have passed, so these events are at 13 and
    // 14, and three more frames take in both.
    ASSERT_EQ(input::loadScript(R"({"events": [{"frame": 13, "tap": [300, 100]}, {"frame": 14, "tapOn": "Play"}]})"),
              "");
    e.runFrames(3);
    EXPECT_EQ(tapLines(),
              (std::vector<std::string>{"tap 300,100 -> Hidden", "tap on Play: not on the screen -> nothing"}));
}

TEST_F(UiTest, AHeldFingerPressesTheButtonItLiftsOverAndADraggedAwayOneDoesNot) {
    loadSceneText(e, R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                         button("Jump", 100, 100, adds(1)) + ", " + button("Fire", 300, 100, adds(10)) + R"( ] } ] })");
    // Two fingers are down at once and told apart by id. Finger 0 shifts to (110, 90), still
    // within Jump's 50 to 150, while finger 1 leaves Fire's 250 to 350 before it lifts.
    ASSERT_EQ(input::loadScript(R"({"events": [
        {"frame": 1, "touch": {"id": 0, "phase": "down", "at": [100, 100]}},
        {"frame": 1, "touch": {"id": 1, "phase": "down", "at": [300, 100]}},
        {"frame": 3, "touch": {"id": 0, "phase": "move", "at": [110, 90]}},
        {"frame": 4, "touch": {"id": 1, "phase": "move", "at": [600, 400]}},
        {"frame": 5, "touch": {"id": 0, "phase": "up", "at": [110, 90]}},
        {"frame": 6, "touch": {"id": 1, "phase": "up", "at": [600, 400]}}]})"),
              "");
    Log::clear();
    e.runFrames(8);
    EXPECT_EQ(hud().total, 1) << "the finger dragged off Fire before lifting pressed nothing";
    // The moves leave no lines of their own; each "up" names what lies under the finger at that
    // moment, not what it first touched.
    EXPECT_EQ(tapLines(), (std::vector<std::string>{"touch 0 down 100,100 -> Jump", "touch 1 down 300,100 -> Fire",
                                                    "touch 0 up 110,90 -> Jump", "touch 1 up 600,400 -> nothing"}));
}

// Panels in the scene, seen through the main camera: a world canvas shows its elements where the camera
// projects them, the nearer panel covers the farther, a screen canvas lies over both, and a panel out of
// view (behind the camera, or its camera rule unmet) takes no tap.
TEST_F(UiTest, WorldCanvasesAreHitWhereTheMainCameraSeesThem) {
    // The camera at the origin looking along +Z. A 1280 x 720 panel 1 m ahead, scaled to fill the
    // view, lays out exactly as the screen would; a second one 2 m ahead is half as large on screen.
    const float fill = 2.0f * std::tan(glm::radians(30.0f)) / 720.0f;
    // The scale grows with the distance, so a panel 2 m away is twice as large as one at 1 m and
    // fills the view just the same. Positions on such panels can then be written as screen pixels.
    // `extra` follows a Canvas field directly, so it starts with a comma.
    auto panel = [&](const std::string& name, float z, const std::string& extra, const std::string& kids) {
        const float s = fill * z;
        return R"({ "name": ")" + name + R"(", "position": [0, 0, )" + std::to_string(z) + R"(], "scale": [)" +
               std::to_string(s) + ", " + std::to_string(s) + ", " + std::to_string(s) + R"(],
            "components": [ { "type": "Canvas", "worldSpace": true)" +
               extra + R"( } ], "children": [ )" + kids + " ] }";
    };
    // NearButton and FarButton share the centre of the screen, so only their distance decides
    // between them. FarEdge lies where the near panel has no element, and the overlay button is on
    // a screen canvas.
    loadSceneText(e,
                  R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Eye", "components": [ { "type": "Camera", "main": true, "fieldOfView": 60 } ] },
        )" + panel("Near", 1.0f, "", button("NearButton", 640, 360, adds(1))) +
                      ",\n" +
                      panel("Far", 2.0f, "",
                            button("FarButton", 640, 360, adds(10)) + ", " + button("FarEdge", 1180, 360, adds(100))) +
                      ",\n" + panel("Behind", -1.0f, "", button("BehindButton", 640, 360, adds(1000))) + ",\n" +
                      panel("Elsewhere", 1.5f, R"(, "shownFrom": [5, 0, 0], "shownWithin": 0.1)",
                            button("ElsewhereButton", 100, 100, adds(10000))) +
                      R"(,
        { "name": "Overlay", "components": [ { "type": "Canvas" } ], "children": [ )" +
                      button("OverlayButton", 1200, 650, adds(100000)) + R"( ] } ] })");
    ScreenQuad q;
    ASSERT_TRUE(screenQuad(*obj("NearButton"), q));
    EXPECT_NEAR(q.corners[0].x, 590.0f, 0.1f);
    EXPECT_NEAR(q.corners[0].y, 310.0f, 0.1f);
    EXPECT_NEAR(q.corners[2].x, 690.0f, 0.1f);
    // The depth is the distance ahead of the camera in world units, here the panel's z of 1.
    EXPECT_NEAR(q.depth, 1.0f, 1e-4f);
    ASSERT_TRUE(screenQuad(*obj("FarEdge"), q));
    EXPECT_NEAR(q.center().x, 1180.0f, 0.1f) << "a panel scaled with its distance looks the same";
    EXPECT_FALSE(screenQuad(*obj("BehindButton"), q));
    // This panel is in front of the camera, but it is to be seen from within 0.1 of (5, 0, 0) and
    // the camera stands 5 away from that.
    EXPECT_FALSE(screenQuad(*obj("ElsewhereButton"), q));

    EXPECT_EQ(hitAt({640, 360}).element, obj("NearButton")) << "the nearer panel covers the farther";
    // The near panel spans this point too, but has no element there, so it does not block the far
    // one: elements take taps, not the whole canvas.
    EXPECT_EQ(hitAt({1180, 360}).element, obj("FarEdge"));
    EXPECT_EQ(hitAt({100, 100}).element, ObjectRef{}) << "a panel out of view takes no tap";
    EXPECT_EQ(hitAt({1200, 650}).element, obj("OverlayButton"));

    // Standing where the panel is meant to be seen from makes it take taps; the near panel, once
    // switched off, lets the far one through.
    obj("Eye")->setPosition({5, 0, 0});
    // The camera rule is met now, but the panel is still centred at x = 0 and about 1.5 to each
    // side, while the view at its distance starts near x = 3.5.
    EXPECT_EQ(hitAt({100, 100}).element, ObjectRef{}) << "seen from there it lies off to the left";
    obj("Elsewhere")->setPosition({5, 0, 1.5f});
    // With the panel centred in front of the moved camera, its units match screen pixels again and
    // the button is found at its own (100, 100).
    EXPECT_EQ(hitAt({100, 100}).element, obj("ElsewhereButton"));
    // Back at the origin the camera sees the first two panels as before, so switching Near off is
    // the only change that uncovers FarButton.
    obj("Eye")->setPosition({0, 0, 0});
    obj("Near")->getComponent<Canvas>()->setEnabled(false);
    EXPECT_EQ(hitAt({640, 360}).element, obj("FarButton"));
}

// An open dialog takes every finger: a tap beside it on a button behind reaches the dialog and presses
// nothing, its own buttons and what lies above it answer as ever, and once it is closed (or on a canvas
// that is switched off) the button behind answers again.
TEST_F(UiTest, AnOpenDialogTakesEveryTapUntilItIsClosed) {
    auto dialog = [](const std::string& name, const std::string& kids) {
        return R"({ "name": ")" + name + R"(", "components": [
            { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [640, 360], "sizeDelta": [400, 300] },
            { "type": "Image" }, { "type": "Modal" } ], "children": [ )" +
               kids + " ] }";
    };
    loadSceneText(e, R"({ "objects": [
        { "id": "hud", "name": "Hud", "components": [ { "type": "UiTestCounter" } ] },
        { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [ )" +
                         button("Behind", 100, 100, adds(1)) + ", " +
                         dialog("Dialog", button("Ok", 200, 150, adds(10))) + R"( ] },
        { "name": "Top", "components": [ { "type": "Canvas", "sortOrder": 1 } ], "children": [ )" +
                         button("Above", 100, 600, adds(100)) + R"( ] },
        { "name": "Off", "components": [ { "type": "Canvas", "sortOrder": 2, "enabled": false } ], "children": [ )" +
                         dialog("OffDialog", "") + R"( ] } ] })");
    ASSERT_EQ(input::loadScript(R"({"events": [
        {"frame": 1, "tap": [100, 100]},
        {"frame": 2, "tapOn": "Behind"},
        {"frame": 3, "touch": {"id": 0, "phase": "down", "at": [100, 100]}},
        {"frame": 4, "touch": {"id": 0, "phase": "up", "at": [100, 100]}},
        {"frame": 5, "tap": [1200, 700]},
        {"frame": 6, "tap": [640, 360]},
        {"frame": 7, "tap": [100, 600]}]})"),
              "");
    Log::clear();
    e.runFrames(9);
    EXPECT_EQ(tapLines(), (std::vector<std::string>{
                              "tap 100,100 -> Dialog",
                              "tap 100,100 on Behind -> Dialog",
                              "touch 0 down 100,100 -> Dialog",
                              "touch 0 up 100,100 -> Dialog",
                              "tap 1200,700 -> Dialog",
                              "tap 640,360 -> Ok",
                              "tap 100,600 -> Above",
                          }));
    EXPECT_EQ(hud().total, 10 + 100) << "nothing behind the dialog was pressed";
    EXPECT_EQ(buttonAt({100, 100}), Ref<Button>{});

    obj("Dialog")->setActive(false);
    EXPECT_EQ(hitAt({100, 100}).element, obj("Behind")) << "closed, it lets the taps through again";
    EXPECT_EQ(hitAt({1200, 700}).element, ObjectRef{});
}
