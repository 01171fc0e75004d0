// Every button's label stands out from its button, in every shipped scene and on every panel: the
// contrast between the colours the frame draws (the label's and the button's, as shaded behind the
// words) is at least 4.5 to 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/app/frame_assembly.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

float luminance(glm::vec3 c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

float contrast(glm::vec3 a, glm::vec3 b) {
    const float la = luminance(glm::clamp(a, 0.0f, 1.0f)), lb = luminance(glm::clamp(b, 0.0f, 1.0f));
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

// Every object of the loaded scenes, shown or not, parents first.
std::vector<wh::ObjectRef> everyObject(const wh::Engine& e) {
    std::vector<wh::ObjectRef> out, todo;
    for (wh::SceneId id : {e.persistentSceneId(), e.activeSceneId()})
        if (const wh::SceneInfo* s = e.scene(id)) todo.insert(todo.end(), s->roots.rbegin(), s->roots.rend());
    while (!todo.empty()) {
        const wh::ObjectRef o = todo.back();
        todo.pop_back();
        if (!o) continue;
        out.push_back(o);
        todo.insert(todo.end(), o->children().rbegin(), o->children().rend());
    }
    return out;
}

// The label of a button: a text on it, or on a child of it that is no button of its own.
wh::ObjectRef labelOf(const wh::SceneObject& button) {
    if (button.getComponent<wh::Text>()) return button.self();
    for (const wh::ObjectRef& c : button.children())
        if (c && c->getComponent<wh::Text>() && !c->getComponent<wh::Button>()) return c;
    return {};
}

bool near(glm::vec2 a, glm::vec2 b) { return glm::distance(a, b) < 0.5f; }

class ButtonLabelsTest : public gametest::ShippedSceneTest {};

TEST_F(ButtonLabelsTest, EveryLabelStandsOutFromItsButtonByAtLeastFourAndAHalfToOne) {
    struct Case {
        const char* scene;
        int atLeast;  // labelled buttons drawn, so that none slips by unseen
    };
    for (const Case& c : {Case{"MainMenu", 80}, Case{"ENVIORMENT1", 20}, Case{"ENVIORMENT2", 20},
                          Case{"FreeENVIORMENT1", 20}, Case{"FreeENVIORMENT2", 20}}) {
        SCOPED_TRACE(c.scene);
        wh::prefs().setInt("Enviorment1", 1);
        wh::prefs().setInt("Enviorment2", 1);
        ASSERT_TRUE(e->scenes().loadNow(c.scene));
        e->runFrames(2);
        int checked = 0;
        for (const wh::ObjectRef& o : everyObject(*e)) {
            if (!o->getComponent<wh::Button>() || !o->getComponent<wh::Image>()) continue;
            const wh::ObjectRef label = labelOf(*o);
            if (!label || label->getComponent<wh::Text>()->text.empty()) continue;
            // Shown as its panel shows it: every object above it active, every canvas above it on.
            for (wh::SceneObject* cur = o.get(); cur; cur = cur->parent().get()) {
                cur->setActive(true);
                for (const wh::Ref<wh::Canvas>& canvas : cur->getComponents<wh::Canvas>()) canvas->setEnabled(true);
            }
            label->setActive(true);
            // A panel in the menu's room is looked at from where it is seen.
            if (const wh::Ref<wh::Canvas> canvas = wh::canvasOf(*o); canvas && canvas->worldSpace) {
                wh::SceneObject& cam = wh::mainCamera()->obj();
                const glm::vec3 centre = canvas->obj().position();
                const glm::vec3 from =
                    canvas->shownWithin > 0.0f ? canvas->shownFrom : centre - canvas->obj().forward() * 3.0f;
                cam.setPosition(from);
                cam.setRotation(glm::quatLookAtLH(glm::normalize(centre - from), glm::vec3(0, 1, 0)));
            }
            wh::ScreenQuad bq, lq;
            ASSERT_TRUE(wh::screenQuad(*o, bq) && wh::screenQuad(*label, lq)) << o->name() << " is not in view";
            wh::DrawFrame f;
            wh::collectFrame(*e, f);
            const auto button = std::find_if(f.ui.begin(), f.ui.end(), [&](const wh::UiQuad& q) {
                return !q.text && q.picture < 0 && near(glm::vec2(q.corners[0]), bq.corners[0]) &&
                       near(glm::vec2(q.corners[2]), bq.corners[2]);
            });
            const std::string words = label->getComponent<wh::Text>()->text;
            const auto run = std::find_if(f.texts.begin(), f.texts.end(), [&](const wh::TextRun& r) {
                return near(r.center, lq.center()) && f.chars.substr(r.first, r.count) == words;
            });
            SCOPED_TRACE(o->name() + " \"" + words + "\"");
            ASSERT_NE(button, f.ui.end()) << "the button is drawn";
            ASSERT_NE(run, f.texts.end()) << "its label is drawn";
            // Behind the words the button is lit from 0.84 at its bottom to 1.06 at its top.
            const float bottom = button->corners[0].y, height = button->corners[2].y - bottom;
            float worst = 1e9f;
            for (float y : {run->center.y - run->size * 0.5f, run->center.y + run->size * 0.5f}) {
                const float lit = 0.84f + 0.22f * std::clamp((y - bottom) / height, 0.0f, 1.0f);
                const glm::vec3 behind = glm::vec3(button->color) * (button->shade > 0.0f ? lit : 1.0f);
                worst = std::min(worst, contrast(glm::vec3(run->color), behind));
            }
            EXPECT_GE(worst, 4.5f);
            ++checked;
        }
        EXPECT_GE(checked, c.atLeast);
    }
}

}  // namespace
