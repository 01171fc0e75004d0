// The menu's dialogues and the level's panels as a player meets them, by taps at screen points: an open
// dialogue takes every tap until it is closed (the arrows behind it browse nothing), and every word on
// a dialogue or panel stands out from the solid picture it is drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/OwnerSelection.h"
#include "game/play/Uiscripts.h"
#include "game/state/Keys.h"
#include "platform/app/frame_assembly.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

using namespace game;

namespace {

// The relative luminance of a colour (0..1 sRGB) and the contrast ratio of two, from 1 to 21.
float luminance(glm::vec3 c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}
float contrast(glm::vec3 a, glm::vec3 b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool holds(const wh::UiQuad& q, glm::vec2 p) {
    glm::vec2 lo(q.corners[0]), hi(q.corners[0]);
    for (const glm::vec3& c : q.corners) {
        lo = glm::min(lo, glm::vec2(c));
        hi = glm::max(hi, glm::vec2(c));
    }
    return p.x >= lo.x && p.y >= lo.y && p.x <= hi.x && p.y <= hi.y;
}

class DialogsTest : public gametest::ShippedSceneTest {
protected:
    /// A tap at the centre of the named element as the screen shows it, through the input timeline;
    /// what its log line says it reached.
    std::string tapOn(const std::string& name) {
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(0), name));
        wh::Log::clear();
        e->runFrames(1);
        for (const wh::LogLine& l : wh::Log::lines())
            if (l.text.rfind("tap ", 0) == 0) return l.text.substr(l.text.find(" -> ") + 4);
        return "(no tap line)";
    }
    /// A tap, then the menu camera's one-second move.
    std::string tapAndSettle(const std::string& name) {
        const std::string reached = tapOn(name);
        e->runFrames(62);
        return reached;
    }
    bool shown(const std::string& name) { return wh::find(name) && wh::find(name)->activeInHierarchy(); }

    /// Every word drawn on the element `o` (its own texts and those of the elements on it) against the
    /// top-most picture drawn under it: that picture is opaque, and the text's colour stands out from it
    /// by at least 4.5 to 1.
    void expectReadable(wh::ObjectRef o) {
        ASSERT_TRUE(o);
        SCOPED_TRACE(o->name());
        e->runFrames(1);  // what the frame after the last tap shows
        wh::DrawFrame f;
        wh::collectFrame(*e, f);
        int texts = 0;
        std::vector<wh::ObjectRef> open{o};
        while (!open.empty()) {
            const wh::ObjectRef at = open.back();
            open.pop_back();
            if (!at->activeInHierarchy()) continue;
            for (int k = 0; k < at->childCount(); ++k) open.push_back(at->child(k));
            const wh::Ref<wh::Text> text = at->getComponent<wh::Text>();
            wh::ScreenQuad q;
            if (!text || text->text.empty() || !wh::screenQuad(*at, q)) continue;
            const auto run = std::find_if(f.texts.begin(), f.texts.end(), [&](const wh::TextRun& t) {
                return f.chars.compare(t.first, t.count, text->text) == 0 && glm::distance(t.center, q.center()) < 0.5f;
            });
            ASSERT_NE(run, f.texts.end()) << "\"" << text->text << "\" is drawn";
            const wh::UiQuad* under = nullptr;
            for (const wh::UiQuad& u : f.ui)
                if (!u.text && holds(u, run->center)) under = &u;
            ASSERT_TRUE(under) << text->text;
            EXPECT_GE(under->color.a, 0.99f) << "\"" << text->text << "\" lies on a see-through picture";
            EXPECT_GE(contrast(glm::vec3(run->color), glm::vec3(under->color)), 4.5f) << "\"" << text->text << "\"";
            ++texts;
        }
        EXPECT_GT(texts, 0);
    }
    void expectReadable(const std::string& name) { expectReadable(wh::find(name)); }
};

struct Screen {
    const char* open;    // the character view's button that opens the screen
    const char* prefix;  // of its own elements' names
    int (*position)();   // the browse position
};
const Screen kScreens[] = {
    {"AnimalsButton", "Cat", [] { return BuilderSelection::instance->catcounter; }},
    {"OwnerButton", "Owner", [] { return OwnerSelection::instance->ownercounter; }},
    {"CollerButton", "Coller", [] { return CollerSelection::instance->Collercounter; }},
    {"GlassesButton", "Glasses", [] { return GlassesSelection::instance->Glassescounter; }},
};

}  // namespace

TEST_F(DialogsTest, AWardrobeDialogueTakesEveryTapUntilItsOkAndItsWordsStandOut) {
    while (e->scenes().activeName() != "MainMenu") e->runFrames(1);
    e->runFrames(1);
    tapAndSettle("PlayButton");
    for (const Screen& s : kScreens) {
        const std::string p = s.prefix;
        SCOPED_TRACE(p);
        setInt(keys::Coin, 0);
        ASSERT_EQ(tapAndSettle(s.open), s.open);
        ASSERT_EQ(tapOn(p + "RightButton"), p + "RightButton");
        ASSERT_EQ(s.position(), 1);

        // Not enough coins: the arrows, the Done button and Buy again behind it all reach the dialogue.
        EXPECT_EQ(tapOn(p + "BuyButton"), p + "BuyButton");
        ASSERT_TRUE(shown(p + "NoCashDialogue"));
        for (const char* behind : {"RightButton", "LeftButton", "DoneButton", "BuyButton"})
            EXPECT_EQ(tapOn(p + behind), p + "NoCashDialogue") << behind;
        EXPECT_EQ(s.position(), 1) << "nothing was browsed behind the dialogue";
        expectReadable(p + "NoCashDialogue");
        EXPECT_EQ(tapOn(p + "NoCashDialogueOk"), p + "NoCashDialogueOk");
        EXPECT_FALSE(shown(p + "NoCashDialogue"));

        // Bought: the same.
        setInt(keys::Coin, 100000);
        EXPECT_EQ(tapOn(p + "BuyButton"), p + "BuyButton");
        ASSERT_TRUE(shown(p + "PurchasedDialogue"));
        EXPECT_EQ(tapOn(p + "RightButton"), p + "PurchasedDialogue");
        EXPECT_EQ(s.position(), 1);
        expectReadable(p + "PurchasedDialogue");
        EXPECT_EQ(tapOn(p + "PurchasedDialogueOk"), p + "PurchasedDialogueOk");

        // Closed, the arrows browse again.
        EXPECT_EQ(tapOn(p + "RightButton"), p + "RightButton");
        EXPECT_EQ(s.position(), 2);
        EXPECT_EQ(tapAndSettle(p + "DoneButton"), p + "DoneButton");
    }
}

TEST_F(DialogsTest, EveryWordOnALevelsPanelsStandsOut) {
    wh::prefs().setInt("Enviorment1", 1);
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFor(2.0);  // the objectives have been written out
    expectReadable("Objectivepanel");
    tapOn("ObjectiveOkButton");
    ASSERT_EQ(tapOn("PauseButton"), "PauseButton");
    expectReadable("Pausepanel");
    ASSERT_EQ(tapOn("PauseSettingsButton"), "PauseSettingsButton");
    expectReadable("SettingsPanel");
    tapOn("SettingsCloseButton");
    ASSERT_EQ(tapOn("ResumeButton"), "ResumeButton");
    // The panels that end a level, each put up alone to be looked at.
    const Uiscripts& hud = *Uiscripts::instance;
    for (const wh::ObjectRef& panel : {hud.Completepanel, hud.Failedpanel, hud.LowStaminapanel}) {
        panel->setActive(true);
        expectReadable(panel);
        panel->setActive(false);
    }
}
