// The level HUD as a player reads it, from the frame the UI draws: each task line reads as one phrase
// with its count right after the label (and keeps it beside the tick once met), the hunger bar has its
// icon, which beats when hunger is low, and the items' pins stand on their items, off the HUD, and no
// two markers, standing or held at the screen's edges, overlap.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/play/Uiscripts.h"
#include "game/state/settings.h"
#include "platform/app/frame_assembly.h"
#include "platform/indicator/indicator.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/models.h"
#include "platform/render/ui_art.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using game::Uiscripts;

struct Box {
    glm::vec2 min{std::numeric_limits<float>::max()}, max{-std::numeric_limits<float>::max()};
    void add(glm::vec2 p) {
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    bool overlaps(const Box& o) const { return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y; }
};

Box boxOf(const wh::UiQuad& q) {
    Box b;
    for (const glm::vec3& c : q.corners) b.add(glm::vec2(c));
    return b;
}

class HudTest : public gametest::ShippedSceneTest {
protected:
    // The level as the level selection starts it, its objective panel closed by a tap on OK.
    void play(const char* scene, const char* key, int level) {
        wh::prefs().setInt(key, level);
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
        ASSERT_EQ(wh::uiSystem()->tapOn("ObjectiveOkButton").element->name(), "ObjectiveOkButton");
        e->runFrames(2);
    }
    Uiscripts& ui() { return *Uiscripts::instance; }
    const wh::DrawFrame& frame() {
        wh::collectFrame(*e, f_);
        return f_;
    }
    std::string textOf(const wh::TextRun& r) const { return f_.chars.substr(r.first, r.count); }
    // A text drawn on the left half of the screen, where the task lines are (the coin count on the right
    // may read the same), nearest to the height `y`.
    const wh::TextRun* run(const std::string& text, float y = 0.0f) const {
        const wh::TextRun* best = nullptr;
        for (const wh::TextRun& r : f_.texts)
            if (textOf(r) == text && r.center.x < f_.screen.x * 0.5f &&
                (!best || std::fabs(r.center.y - y) < std::fabs(best->center.y - y)))
                best = &r;
        return best;
    }
    // The glyph boxes drawn on the left half on the line through `y`, left to right.
    std::vector<Box> glyphsOnLine(float y, float size) const {
        std::vector<Box> out;
        for (const wh::UiQuad& q : f_.ui)
            if (q.text && q.corners[0].x < f_.screen.x * 0.5f &&
                std::fabs((q.corners[0].y + q.corners[2].y) * 0.5f - y) < size * 0.5f)
                out.push_back(boxOf(q));
        std::sort(out.begin(), out.end(), [](const Box& a, const Box& b) { return a.min.x < b.min.x; });
        return out;
    }
    // The quads of the icon `picture` drawn this frame.
    std::vector<wh::UiQuad> icons(const char* picture) const {
        std::vector<wh::UiQuad> out;
        for (const wh::UiQuad& q : f_.ui)
            if (q.picture >= 0 && q.picture == wh::pictureStyle(picture).icon) out.push_back(q);
        return out;
    }
    static Box onScreen(const wh::SceneObject& o) {
        wh::ScreenQuad q;
        Box b;
        if (wh::screenQuad(o, q))
            for (const glm::vec2& c : q.corners) b.add(c);
        return b;
    }
    // Each task line: its label's text as drawn, its count's, and the end of its bar.
    void expectTaskLinesReadAsOnePhrase() {
        frame();
        const std::array<wh::Ref<wh::Text>, 3> labels{ui().Task1text, ui().Task2text, ui().Task3text};
        const std::array<wh::Ref<wh::Text>, 3> counts{ui().task1counter, ui().task2counter, ui().task3counter};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(labels[i]->text);
            const wh::TextRun* label = run(labels[i]->text, 720.0f);
            ASSERT_TRUE(label) << "the label is drawn";
            const wh::TextRun* count = run(counts[i]->text, label->center.y);
            ASSERT_TRUE(count) << "its count is drawn";
            const std::vector<Box> line = glyphsOnLine(label->center.y, label->size);
            ASSERT_GE(line.size(), labels[i]->text.size() / 2);
            // One phrase: no hole between two glyphs wider than a couple of spaces.
            for (std::size_t k = 1; k < line.size(); ++k)
                EXPECT_LT(line[k].min.x - line[k - 1].max.x, label->size * 0.9f) << "a hole before glyph " << k;
            // The count is the line's end, drawn right of the label's "/", on the same baseline.
            EXPECT_NEAR(count->center.y, label->center.y, 1.0f);
            EXPECT_GT(line.back().min.x, count->center.x - label->size);
            EXPECT_GT(count->center.x, label->center.x);
            // And the whole phrase fits on its bar.
            EXPECT_LT(line.back().max.x, onScreen(ui().Task1Slider->obj()).max.x);
        }
    }
    wh::DrawFrame f_;
};

TEST_F(HudTest, TheCountOfEachTaskLineFollowsItsLabelAtEitherTextSize) {
    struct Case {
        const char* scene;
        const char* key;
        int level;
        bool largeText;
    };
    // Level 3 of the yard ends its labels with three spaces; the larger text crowded the counts.
    for (const Case& c : {Case{"ENVIORMENT1", "Enviorment1", 1, false}, Case{"ENVIORMENT1", "Enviorment1", 3, false},
                          Case{"ENVIORMENT2", "Enviorment2", 5, true}, Case{"ENVIORMENT1", "Enviorment1", 3, true}}) {
        SCOPED_TRACE(std::string(c.scene) + " level " + std::to_string(c.level) + (c.largeText ? " large" : ""));
        e->system<wh::UiSystem>()->setTextScale(c.largeText ? 1.25f : 1.0f);
        play(c.scene, c.key, c.level);
        expectTaskLinesReadAsOnePhrase();
    }
}

TEST_F(HudTest, AMetTaskKeepsItsCountWithTheTickAfterIt) {
    play("ENVIORMENT1", "Enviorment1", 1);
    // Level 1 asks for benches touched first: the cat walks into one.
    game::ItemsBreak& items = *game::ItemsBreak::instance;
    items.touchbenchcounter = game::TasksScript::instance->touchbench - 1;
    wh::ObjectRef bench;
    for (const wh::ObjectRef& o : wh::findAllWithTag("PushObjects"))
        if (o->name().find("Bench") != std::string::npos && o->activeInHierarchy()) bench = o;
    ASSERT_TRUE(bench);
    standBefore(bench, 1.2f);
    ASSERT_TRUE(walkUntil([&] { return ui().task1Tick->activeSelf(); }, 2.0));
    e->runFrames(1);
    frame();
    const std::string target = std::to_string(game::TasksScript::instance->touchbench);
    EXPECT_EQ(ui().task1counter->text, target);
    const wh::TextRun* count = run(ui().task1counter->text, 720.0f);
    ASSERT_TRUE(count) << "the count is still drawn once the task is met";
    const std::vector<Box> line = glyphsOnLine(count->center.y, count->size);
    ASSERT_FALSE(line.empty());
    const std::vector<wh::UiQuad> ticks = icons("tick");
    ASSERT_EQ(ticks.size(), 1u);
    const Box tick = boxOf(ticks[0]);
    EXPECT_GT(tick.min.x, line.back().max.x) << "the tick comes after the count, not over it";
    EXPECT_LT(tick.min.x - line.back().max.x, count->size) << "and right after it";
    EXPECT_NEAR((tick.min.y + tick.max.y) * 0.5f, count->center.y, count->size * 0.5f);
    // Once the objective's celebration (a word across the middle of the screen) has gone, every line
    // still reads as one phrase.
    e->runFor(2.0);
    expectTaskLinesReadAsOnePhrase();
}

TEST_F(HudTest, TheHungerBarHasItsIconWhichBeatsWhileHungerIsLow) {
    play("ENVIORMENT1", "Enviorment1", 1);
    frame();
    const Box bar = onScreen(ui().hungerslider->obj());
    auto boneBesideBar = [&]() -> Box {
        for (const wh::UiQuad& q : icons("bone")) {
            const Box b = boxOf(q);
            const float midY = (b.min.y + b.max.y) * 0.5f;
            if (b.max.x <= bar.min.x + 1.0f && bar.min.x - b.max.x < 30.0f && midY > bar.min.y && midY < bar.max.y)
                return b;
        }
        return {};
    };
    const Box rest = boneBesideBar();
    ASSERT_LT(rest.min.x, rest.max.x) << "a bone just left of the hunger bar, level with it";
    // Full: it stands still. Low: over a second it swells and shrinks.
    float smallest = 1e9f, largest = 0.0f;
    for (int k = 0; k < 30; ++k) {
        e->runFrames(1);
        frame();
        const float w = boneBesideBar().max.x - boneBesideBar().min.x;
        smallest = std::min(smallest, w);
        largest = std::max(largest, w);
    }
    EXPECT_NEAR(largest, smallest, 0.5f) << "no beat while hunger is full";
    ui().hungerslider->setValue(Uiscripts::kLowHunger - 5.0f);
    smallest = 1e9f, largest = 0.0f;
    bool reddened = false;
    for (int k = 0; k < 30; ++k) {
        e->runFrames(1);
        frame();
        const Box b = boneBesideBar();
        smallest = std::min(smallest, b.max.x - b.min.x);
        largest = std::max(largest, b.max.x - b.min.x);
        for (const wh::UiQuad& q : icons("bone"))
            if (boxOf(q).overlaps(b) && q.color.g < 0.8f) reddened = true;
    }
    EXPECT_GT(largest - smallest, 8.0f) << "the icon beats while hunger is low";
    EXPECT_TRUE(reddened);
}

// The top of an item as drawn: the height of the highest corner of its shapes' unit meshes (at rest),
// over the middle of them.
glm::vec3 topOf(const wh::SceneObject& item) {
    glm::vec3 lo(1e9f), hi(-1e9f);
    std::vector<const wh::SceneObject*> todo{&item};
    while (!todo.empty()) {
        const wh::SceneObject* o = todo.back();
        todo.pop_back();
        if (!o->activeInHierarchy()) continue;
        for (const wh::ObjectRef& c : o->children()) todo.push_back(c.get());
        const wh::ShapeRenderer* s = o->getComponent<wh::ShapeRenderer>().get();
        const wh::Model* model = s ? wh::findModel(s->model()) : nullptr;
        if (!model) continue;
        const glm::mat4 world = glm::scale(o->localToWorld(), 1.0f / model->designScale);
        for (const wh::ModelPart& p : model->parts)
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 v(world * p.local *
                                  glm::vec4(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f, 1.0f));
                lo = glm::min(lo, v);
                hi = glm::max(hi, v);
            }
    }
    return {(lo.x + hi.x) * 0.5f, hi.y, (lo.z + hi.z) * 0.5f};
}

TEST_F(HudTest, PinsStandOnTheirItemsOffTheHudAndNoTwoMarkersOverlap) {
    // The larger text widens the HUD, which crowds the pins of the benches on the right of the yard.
    for (const float textScale : {1.0f, 1.25f}) {
        SCOPED_TRACE("text scale " + std::to_string(textScale));
        e->system<wh::UiSystem>()->setTextScale(textScale);
        play("ENVIORMENT1", "Enviorment1", 1);
        const float size = wh::IndicatorSystem::markerSize(*e);
        // The HUD's labels, bars, counters and buttons.
        std::vector<std::pair<std::string, Box>> hud;
        for (const char* name : {"Task1text", "Task2text", "Task3text", "task1counter", "task2counter", "task3counter",
                                 "Task1Slider", "Task2Slider", "Task3Slider", "HungerBar", "PauseButton", "CoinText",
                                 "BoneText", "Fire", "JumpButton", "CrouchButton"})
            if (const wh::ObjectRef o = wh::find(name)) hud.emplace_back(name, onScreen(*o));
        ASSERT_GE(hud.size(), 14u);
        int standing = 0, held = 0;
        // The cat turns round on the spot: items come into view and go out of it on either side.
        const wh::ObjectRef start = wh::findWithTag("Player");
        const glm::vec3 at = start->position();
        for (int heading = 0; heading < 360; heading += 30) {
            SCOPED_TRACE("heading " + std::to_string(heading));
            cat()->setPosition(at);
            cat()->setRotation(glm::angleAxis(glm::radians(static_cast<float>(heading)), glm::vec3(0, 1, 0)));
            wh::mainCamera()->obj().getComponent<game::FollowCamera>()->snap();
            e->runFrames(2);
            std::vector<wh::IndicatorMark> marks;
            e->system<wh::IndicatorSystem>()->marks(*e, marks);
            const wh::Camera& cam = *wh::mainCamera();
            std::vector<Box> pins;
            for (const wh::IndicatorMark& m : marks) {
                Box pin;
                pin.add(m.at - glm::vec2(size * 0.5f));
                pin.add(m.at + glm::vec2(size * 0.5f));
                pin.add(m.tip);
                for (const auto& [name, box] : hud) EXPECT_FALSE(pin.overlaps(box)) << "a pin over " << name;
                pins.push_back(pin);
                if (!m.onScreen) ++held;
            }
            // A pin over an item in view has its tip just above the item's top; its disc just above that,
            // or, when it made way for the pin of an item close by, a few markers higher at most.
            for (const wh::Ref<wh::Indicator>& i : e->findComponents<wh::Indicator>()) {
                if (!i->isOn() || !i->isActiveAndEnabled() || !i->obj().parent()) continue;
                const glm::vec3 top = cam.worldToScreen(topOf(*i->obj().parent()));
                for (const wh::IndicatorMark& m : marks)
                    if (m.indicator == i && m.onScreen && m.towards.y < -0.99f) {
                        ++standing;
                        EXPECT_NEAR(m.tip.x, top.x, 4.0f);
                        EXPECT_GE(m.tip.y, top.y - 1.0f) << "the tip is above the item, not in it";
                        EXPECT_LT(m.tip.y, top.y + 12.0f) << "and just above it";
                        const bool madeWay = std::any_of(marks.begin(), marks.end(), [&](const wh::IndicatorMark& o) {
                            return o.indicator != i && o.onScreen && glm::length(o.tip - m.tip) < size * 3.0f;
                        });
                        EXPECT_LT(m.at.y - top.y, size * (madeWay ? 4.3f : 1.3f)) << "the disc does not float off";
                    }
            }
            // Every marker, standing or held: its disc and arrow apart from every other marker's disc.
            for (std::size_t a = 0; a < marks.size(); ++a)
                for (std::size_t b = 0; b < marks.size(); ++b) {
                    if (a == b) continue;
                    EXPECT_GE(glm::length(marks[a].at - marks[b].at), size)
                        << "two discs overlap at " << marks[a].at.x << "," << marks[a].at.y;
                    EXPECT_GE(glm::length(marks[a].tip - marks[b].at), size * 0.5f) << "an arrow on a disc";
                }
        }
        EXPECT_GT(standing, 10) << "pins stood on their items";
        EXPECT_GT(held, 10) << "markers were held at the edges";
    }
}

}  // namespace
