// The shipped level scenes as the game loads them: every scene and prefab checks clean; each stored
// level sets up its own stage, labels and bars; the cat stands, wears the wardrobe's choices, walks
// into items, props and people, breaks items and eats bones; the HUD's buttons reach their operations;
// and every one of the ten levels can be won with the items its stage carries.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/OwnerSelection.h"
#include "game/play/ThirdPersonCharacter.h"
#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "game/state/AudioManagerScript.h"
#include "platform/ads/ads.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using game::Gamemanager;
using game::ItemsBreak;
using game::TasksScript;
using game::Uiscripts;

using gametest::kAssets;
using gametest::warnings;

// An objective kind: its target in the stage's TasksScript, its counter, and how an item is told to
// count for it (the name part the contact or the break looks for).
struct Kind {
    // Used only in messages and traces, to tell which objective a failure belongs to.
    const char* name;
    // Target and counter are pointers to members because the objects behind them are replaced with
    // each loaded scene. They are resolved on the current stage and the current cat at the moment
    // of use.
    int TasksScript::*target;
    int ItemsBreak::*counter;
    bool touch;
    const char* part;
};
const Kind kTouchBarrel{"touch barrel", &TasksScript::touchbarrel, &ItemsBreak::touchbarrelcounter, true, "Barrell"};
const Kind kTouchBench{"touch bench", &TasksScript::touchbench, &ItemsBreak::touchbenchcounter, true, "Bench"};
const Kind kTouchBall{"touch ball", &TasksScript::touchball, &ItemsBreak::touchballcounter, true, "Ball"};
const Kind kTouchPumpkin{"touch pumpkin", &TasksScript::touchpumpkin, &ItemsBreak::touchpumpkincounter, true,
                         "Pumpkin"};
const Kind kTouchBox{"touch box", &TasksScript::touchbox, &ItemsBreak::touchboxcounter, true, "Box"};
const Kind kDestroyBarrel{"destroy barrel", &TasksScript::destroybarrel, &ItemsBreak::destroybarrelcounter, false,
                          "Barrell"};
const Kind kDestroyBench{"destroy bench", &TasksScript::destroybench, &ItemsBreak::destroybenchcounter, false, "Bench"};
const Kind kDestroyBall{"destroy ball", &TasksScript::destroyball, &ItemsBreak::destroyballcounter, false, "Ball"};
const Kind kDestroyPumpkin{"destroy pumpkin", &TasksScript::destroypumpkin, &ItemsBreak::destroypumpkincounter, false,
                           "Pumpkin"};
// Breaking looks for "Wood" where touching looks for "Box", so an item serves both box objectives
// only if its name holds both parts.
const Kind kDestroyBox{"destroy box", &TasksScript::destroybox, &ItemsBreak::destroyboxcounter, false, "Wood"};

// The labels and kinds share their index with the HUD's task slots, so entry 0 describes the first
// text, bar, counter and tick.
struct Level {
    int env;
    int level;
    std::array<const char*, 3> labels;
    std::array<const Kind*, 3> kinds;
    const char* separator;
};

// The label strings are compared character by character, double spaces included. With a target of
// 5 the first slot of the first row has to read "TouchBench  5 / ", and the third level of scene 1
// has a wider separator than the rest. Touch objectives stand before destroy objectives in each
// row, an order the play-through relies on.
const Level kLevels[] = {
    {1, 1, {"TouchBench  ", "TouchPumpkin ", "DestroyBarrel "}, {&kTouchBench, &kTouchPumpkin, &kDestroyBarrel}, " / "},
    {1, 2, {"TouchBarrel ", "TouchBall ", "DestroyBox "}, {&kTouchBarrel, &kTouchBall, &kDestroyBox}, " / "},
    {1, 3, {"DestroyBarrel ", "DestroyBall ", "DestroyBox "}, {&kDestroyBarrel, &kDestroyBall, &kDestroyBox}, " /   "},
    {1, 4, {"DestroyBench ", "DestroyBall ", "DestroyBox "}, {&kDestroyBench, &kDestroyBall, &kDestroyBox}, " / "},
    {1,
     5,
     {"TouchPumpkin ", "DestroyBarrel ", "DestroyBench "},
     {&kTouchPumpkin, &kDestroyBarrel, &kDestroyBench},
     " / "},
    {2, 1, {"TouchPumpkin  ", "DestroyBench ", "DestroyBox "}, {&kTouchPumpkin, &kDestroyBench, &kDestroyBox}, " / "},
    {2, 2, {"TouchBall  ", "TouchBox ", "DestroyPumpkin "}, {&kTouchBall, &kTouchBox, &kDestroyPumpkin}, " / "},
    {2, 3, {"TouchBench  ", "DestroyBarrel ", "DestroyBall "}, {&kTouchBench, &kDestroyBarrel, &kDestroyBall}, " / "},
    {2, 4, {"TouchBarrel  ", "TouchBall ", "TouchBox "}, {&kTouchBarrel, &kTouchBall, &kTouchBox}, " / "},
    {2, 5, {"DestroyBarrel  ", "DestroyBench ", "DestroyBox "}, {&kDestroyBarrel, &kDestroyBench, &kDestroyBox}, " / "},
};

std::string sceneName(int env) { return env == 1 ? "ENVIORMENT1" : "ENVIORMENT2"; }
// The preference key is spelled differently from the scene's name, which is why the two are built
// by separate functions.
std::string levelKey(int env) { return env == 1 ? "Enviorment1" : "Enviorment2"; }
std::string where(const Level& l) { return sceneName(l.env) + " level " + std::to_string(l.level); }

// The search respects upper and lower case, as the name parts in the tables require.
bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
// The three tags an unbroken item passes through. A broken one is tagged "break" and so is left
// out.
bool pushTag(const std::string& tag) { return tag == "PushObjects" || tag == "PushObjectsCircle" || tag == "Push"; }

// Which destroy counter breaking an item of this name advances: the first name part that matches
// decides, as the attack button classifies it ("yellow" and "green" items count for nothing).
const char* breakPart(const std::string& name) {
    // The order decides for names with several parts: "yellowBall" gives "yellow" and not "Ball",
    // so it matches no objective. "Wood" is tried last, so a wooden bench named with both parts is
    // a bench.
    for (const char* part : {"Barrell", "Bench", "Pumpkin", "yellow", "green", "Ball", "Wood"})
        if (has(name, part)) return part;
    // An empty part equals that of no kind, so an item without a known name part is never chosen.
    return "";
}
// Which touch counter the contact advances.
const char* touchPart(const std::string& name) {
    // "Ball" goes ahead of the other parts because balls are counted at a different contact. A
    // name holding both "Ball" and "Box" is therefore a ball here.
    if (has(name, "Ball")) return "Ball";
    for (const char* part : {"Barrell", "Bench", "Pumpkin", "Box"})
        if (has(name, part)) return part;
    return "";
}
bool countsFor(const Kind& kind, const std::string& name) {
    // Wrapping one side in a std::string makes this a comparison of the text. Two plain character
    // pointers would be compared by address.
    return std::string(kind.touch ? touchPart(name) : breakPart(name)) == kind.part;
}

// The accessors below read the published instances anew at each call, so they follow every load. A
// component reference taken before a load belongs to the old scene and must not be carried over.
class LevelScenesTest : public gametest::ShippedSceneTest {
protected:
    // Loads the level scene of `env` with `level` stored, as the level selection leaves it.
    void load(int env, int level) {
        // The level number has to be stored before the scene loads, because the scene chooses its
        // stage from it while it sets itself up.
        wh::prefs().setInt(levelKey(env), level);
        // Cleared before the load and not after it, so that warnings raised during loading still
        // reach the checks of the test.
        wh::Log::clear();
        // A failed assertion leaves only this helper. The calling test carries on, so its next
        // expectations fail as well.
        ASSERT_TRUE(e->scenes().loadNow(sceneName(env)));
    }

    Gamemanager& gm() { return *Gamemanager::Instance; }
    Uiscripts& ui() { return *Uiscripts::instance; }
    ItemsBreak& items() { return *ItemsBreak::instance; }
    TasksScript& tasks() { return *TasksScript::instance; }
    wh::ObjectRef rig() { return gm().Player; }
    // Levels count from 1 and the list from 0, so level 3 is entry 2. Level 0, which some tests
    // store to hide all stages, has no entry and must not be asked for.
    wh::ObjectRef stage(int level) { return gm().levelList.at(static_cast<std::size_t>(level - 1)).STAGE; }
    bool playing(const wh::Ref<wh::AudioSource>& s) { return s->isPlaying(); }

    // The cat bumps the item once: from 1.2 m away it walks into it.
    bool bump(wh::ObjectRef item) {
        standBefore(item, 1.2f);
        // A copy, since the comparison below needs the tag as it was before the contact.
        const std::string before = item->tag();
        // Any change of tag ends the walk, whether or not the contact counted. A ball's first
        // contact therefore returns true with its counter unchanged, and callers that need the
        // count have to call again. False means that two seconds passed without a contact.
        return walkUntil([&] { return item->tag() != before; }, 2.0);
    }
    // The look-ahead finds the item 1.6 m ahead, and the attack button breaks it.
    bool smash(wh::ObjectRef item) {
        standBefore(item, 1.6f);
        // Both conditions have to hold before the click: the look-ahead has picked this very item,
        // and the stored action is to break. Otherwise the button could act on a neighbour or do
        // something else.
        if (gm().Temp != item || wh::prefs().getString("Attack") != "break") return false;
        if (!wh::clickButton("Fire")) return false;
        // The button stays disabled for a while after a hit. Waiting here lets the caller attack
        // again at once, and it also means that each successful smash costs 1.05 seconds of game
        // time.
        e->runFor(1.05);  // the button's cool-down
        // Asks for the tag instead of a counter, so the helper also works for items whose break
        // does not count towards the level.
        return item->compareTag("break");
    }

    // The stage's items that count for `kind` and can still do so: untouched (or, for balls, touched
    // once) for touches, not broken for breaks.
    std::vector<wh::ObjectRef> candidates(int level, const Kind& kind) {
        // Looks at the direct children of the stage only and keeps their order, so the first entry
        // stays the same item until it is used up.
        std::vector<wh::ObjectRef> out;
        for (const wh::ObjectRef& item : stage(level)->children()) {
            if (!countsFor(kind, item->name())) continue;
            const std::string& tag = item->tag();
            // Touching does not use an item up for breaking, since all three push tags pass there.
            // Breaking does use it up for touching, because "break" passes neither test.
            if (kind.touch ? (tag == "PushObjects" || (tag == "PushObjectsCircle" && has(item->name(), "Ball")))
                           : pushTag(tag))
                out.push_back(item);
        }
        return out;
    }
};

}  // namespace

// Reads the files through the scene checker without starting a level, so a mistake in the data is
// reported with the scene or prefab it belongs to.
TEST_F(LevelScenesTest, EveryShippedSceneAndPrefabChecksClean) {
    const wh::SceneSource src = wh::SceneSource::folder(kAssets);
    for (const std::string& name : src.buildList()) {
        auto text = src.scene(name);
        // The text is optional and is opened in the next line, so a scene that is listed but
        // cannot be read has to stop the test here.
        ASSERT_TRUE(text) << name;
        EXPECT_NO_THROW(wh::checkScene(text->first, text->second, src)) << name;
    }
    // Prefabs on their own too, so one that no scene places yet is still read.
    int prefabs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kAssets + "/prefabs")) {
        const std::string name = entry.path().stem().string();
        // The checker takes whole scenes, so the prefab is wrapped in a minimal one whose only
        // object places it.
        const std::string scene = R"({"scene": "Check", "objects": [{"prefab": ")" + name + R"("}]})";
        EXPECT_NO_THROW(wh::checkScene(scene, "prefab " + name, src)) << name;
        ++prefabs;
    }
    // With an empty folder the loop above would check nothing and still succeed.
    EXPECT_GT(prefabs, 0);
}

// Loads all ten levels in turn and compares what the HUD shows with the targets stored in the
// active stage, so the expected numbers come from the scene data and only the wording from the
// table.
TEST_F(LevelScenesTest, EachStoredLevelShowsItsOwnStageLabelsAndBarsWithoutAWarning) {
    for (const Level& l : kLevels) {
        SCOPED_TRACE(where(l));
        load(l.env, l.level);
        EXPECT_EQ(gm().SCENE, l.env);
        // Checks all five stages, so a second stage left active beside the right one is noticed
        // too.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(stage(n)->activeSelf(), n == l.level) << "stage " << n;
        // The targets are the shown stage's own.
        EXPECT_EQ(tasks().object(), stage(l.level));
        const std::array<wh::Ref<wh::Text>, 3> texts{ui().Task1text, ui().Task2text, ui().Task3text};
        const std::array<wh::Ref<wh::Bar>, 3> bars{ui().Task1Slider, ui().Task2Slider, ui().Task3Slider};
        for (int i = 0; i < 3; ++i) {
            const int target = tasks().*l.kinds[i]->target;
            // Every objective of the level needs a positive target, or it would count as reached
            // before the player has done anything.
            EXPECT_GT(target, 0) << l.kinds[i]->name;
            EXPECT_EQ(texts[i]->text, l.labels[i] + std::to_string(target) + l.separator) << "slot " << i + 1;
            // The bar's maximum is the target itself, so its value can be the plain counter and
            // the bar is full exactly when the objective is met.
            EXPECT_FLOAT_EQ(bars[i]->maxValue(), static_cast<float>(target)) << "slot " << i + 1;
        }
        // Kinds the level does not ask for never fire (a target of 0 would celebrate at the first check).
        for (int TasksScript::*other : {&TasksScript::touchpot, &TasksScript::destroypot}) EXPECT_GT(tasks().*other, 0);

        // The objective text of this level, revealed in full.
        const std::string& mission = ui().ObjectiveMissions.at(static_cast<std::size_t>(l.level - 1));
        EXPECT_FALSE(mission.empty());
        // The text appears one character per delay. Two extra delays cover the start and the end:
        // a text of 40 characters is given 42.
        e->runFor(ui().Delayshowtext * static_cast<double>(mission.size() + 2));
        EXPECT_TRUE(ui().Objectivepanel->activeSelf());
        EXPECT_EQ(ui().objectivetext->text, mission);
        // Every untouched item of the stage carries one indicator, switched on.
        for (const wh::ObjectRef& item : stage(l.level)->children()) {
            // Objects with another tag are not items waiting for a first touch and need no marker.
            if (!item->compareTag("PushObjects")) continue;
            // Markers that are off are counted apart, so an item with a second, switched-off
            // marker fails as well as one with none.
            int on = 0, off = 0;
            for (const wh::ObjectRef& child : item->children())
                if (const auto marker = child->getComponent<wh::Indicator>()) ++(marker->isOn() ? on : off);
            EXPECT_EQ(on, 1) << item->name();
            EXPECT_EQ(off, 0) << item->name();
        }
        // Comparing with an empty list instead of testing for emptiness prints the warnings
        // themselves when the check fails.
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(LevelScenesTest, TheCatStandsOnTheFloorAtItsStartPointDressedAsChosen) {
    // Three different values, none of them 0, so that neither a default choice nor a mix-up
    // between the three keys could pass.
    wh::prefs().setInt("Cat", 3);
    wh::prefs().setInt("Coller", 2);
    wh::prefs().setInt("Glasses", 1);
    for (const int env : {1, 2}) {
        SCOPED_TRACE(sceneName(env));
        load(env, 1);
        // The start point is picked during the load, so its position can be read before any frame
        // runs and compared with where the cat ends up.
        const glm::vec3 start = ui().Startpoint.at(static_cast<std::size_t>(gm().startpoint))->position();
        // Time for the cat to drop on to the floor and come to rest. The sideways checks then show
        // that it did not slide away meanwhile.
        e->runFor(3.0);
        const glm::vec3 at = rig()->position();
        EXPECT_NEAR(at.x, start.x, 0.02f);
        EXPECT_NEAR(at.z, start.z, 0.02f);
        EXPECT_NEAR(at.y, 0.0f, 0.02f) << "the floor's top is at 0";
        EXPECT_TRUE(rig()->getComponent<game::ThirdPersonCharacter>()->m_IsGrounded);
        EXPECT_EQ(gm().tempcat, wh::find("Tuxedo"));
        EXPECT_EQ(wh::findWithTag("Cat"), gm().tempcat) << "the only cat model showing";
        // The saved numbers count from 0, so collar 2 is the third child of its holder and glasses
        // 1 the second. The names checked below tie those positions to actual pieces.
        EXPECT_TRUE(wh::find("COLLER")->child(2)->activeSelf());
        EXPECT_TRUE(wh::find("GLASSES")->child(1)->activeSelf());
        EXPECT_EQ(wh::find("COLLER")->child(2)->name(), "CollerStuds");
        EXPECT_EQ(wh::find("GLASSES")->child(1)->name(), "GlassesStar");
        EXPECT_TRUE(playing(game::AudioManagerScript::instance->BgSound));
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

// The level dresses the cat by the indices the wardrobe saved, so its lists name the wardrobe's items
// in the wardrobe's order.
TEST_F(LevelScenesTest, TheDressListsHoldTheWardrobeItemsInItsOrder) {
    // The menu is read first and only names are kept, because loading a level replaces the menu's
    // objects.
    ASSERT_TRUE(e->scenes().loadNow("MainMenu"));
    // The four lists hold different record types, so the field with the object is passed in as a
    // pointer to a member and one helper serves them all.
    auto names = [](const auto& list, auto field) {
        std::vector<std::string> out;
        for (const auto& record : list) out.push_back((record.*field)->name());
        return out;
    };
    const std::vector<std::string> cats =
        names(game::BuilderSelection::instance->CatList, &game::CatCustomization::Cat);
    const std::vector<std::string> owners =
        names(game::OwnerSelection::instance->ownerList, &game::CharactersCustomization::Player);
    const std::vector<std::string> collars =
        names(game::CollerSelection::instance->CollerList, &game::CollerCustomization::Coller);
    const std::vector<std::string> glasses =
        names(game::GlassesSelection::instance->GlassesList, &game::GlassesCustomization::Glasses);
    auto children = [](const char* holder) {
        std::vector<std::string> out;
        for (const wh::ObjectRef& c : wh::find(holder)->children()) out.push_back(c->name());
        return out;
    };
    for (const int env : {1, 2}) {
        SCOPED_TRACE(sceneName(env));
        load(env, 1);
        // Comparing whole lists covers length and order together. One entry inserted in the middle
        // of either list would make every later saved index dress the cat in the wrong item.
        EXPECT_EQ(names(gm().CatList, &game::CatCustomization::Cat), cats);
        EXPECT_EQ(names(gm().ownerList, &game::CharactersCustomization::Player), owners);
        EXPECT_EQ(children("COLLER"), collars);
        EXPECT_EQ(children("GLASSES"), glasses);
        for (const game::CatCustomization& c : gm().CatList) EXPECT_TRUE(c.Cat->compareTag("Cat")) << c.Cat->name();
    }
}

TEST_F(LevelScenesTest, WalkingIntoABenchCountsTheTouchOnTheHud) {
    load(1, 1);
    const wh::ObjectRef bench = candidates(1, kTouchBench).at(0);
    standBefore(bench, 2.0f);
    wh::input::Script walk;
    // The input starts at the next frame, as the current one has already been counted. No release
    // is scripted, so the cat keeps walking until the loop below stops running frames.
    walk.axis(wh::input::atFrame(e->time().frameCount + 1), "Vertical", 1.0f);
    e->system<wh::Input>()->setScript(walk);
    // Stops in the very frame the touch is counted, so the bench gets no second contact that would
    // move its tag on to "Push". The limit of 120 frames keeps a missed bench from hanging the
    // test.
    for (int i = 0; i < 120 && items().touchbenchcounter == 0; ++i) e->runFrames(1);
    EXPECT_EQ(items().touchbenchcounter, 1);
    EXPECT_EQ(bench->tag(), "PushObjectsCircle");
    EXPECT_TRUE(playing(game::AudioManagerScript::instance->touchsound));
    // Starts as true so that a bench without any marker fails the check instead of passing it.
    bool markerOn = true;
    for (const wh::ObjectRef& child : bench->children())
        if (const auto marker = child->getComponent<wh::Indicator>()) markerOn = marker->isOn();
    EXPECT_FALSE(markerOn);
    // The HUD copies the counters in its own frame work, so the label and the bar follow one frame
    // after the contact.
    e->runFrames(1);
    EXPECT_EQ(ui().task1counter->text, "1");
    EXPECT_FLOAT_EQ(ui().Task1Slider->value(), 1.0f);
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(LevelScenesTest, FireBreaksTheBarrelAheadAndTheCatPicksUpItsCoin) {
    load(1, 1);
    const wh::ObjectRef barrel = candidates(1, kDestroyBarrel).at(0);
    standBefore(barrel, 1.6f);
    // The look-ahead has to hold the barrel before the click, because the attack acts on the item
    // stored here.
    EXPECT_EQ(gm().Temp, barrel);
    ASSERT_TRUE(wh::clickButton("Fire"));
    EXPECT_EQ(items().destroybarrelcounter, 1);
    EXPECT_EQ(barrel->tag(), "break");
    EXPECT_TRUE(playing(game::AudioManagerScript::instance->BarrelDestroySound));
    // The whole barrel goes and its staves, hoops and lid lie where it stood.
    for (const wh::ObjectRef& piece : barrel->children())
        EXPECT_EQ(piece->activeSelf(), piece->name() != "BarrellComplete") << piece->name();
    // Two pieces are checked by name as well, since the loop above would accept a barrel that has
    // no loose pieces.
    EXPECT_TRUE(barrel->findChild("StaveA")->activeSelf());
    EXPECT_TRUE(barrel->findChild("Hoop")->activeSelf());
    EXPECT_FALSE(wh::find("Fire")->getComponent<wh::Button>()->interactable);
    // The coin is dropped by the break itself, and the cat can only reach it once the barrel is
    // out of the way, which is why the walk comes after the wait below.
    const wh::ObjectRef coin = wh::findWithTag("Coin");
    ASSERT_TRUE(coin);
    EXPECT_EQ(coin->position(), barrel->position());

    // Long enough for both delays that began with the click: the button's cool-down of about a
    // second and the barrel's two seconds.
    e->runFor(2.1);
    EXPECT_FALSE(barrel->activeSelf()) << "hidden 2 seconds after the break";
    EXPECT_TRUE(wh::find("Fire")->getComponent<wh::Button>()->interactable);
    // The coin's reference turns false when the object is removed, which is the sign that the cat
    // has collected it.
    EXPECT_TRUE(walkUntil([&] { return !coin; }, 2.0)) << "the cat walks through where the barrel stood";
    EXPECT_EQ(wh::prefs().getInt("Coin"), 1);
    EXPECT_EQ(ui().Coincounter, 1);
    EXPECT_EQ(warnings(), std::vector<std::string>{});
}

TEST_F(LevelScenesTest, TheLastItemOfALevelShowsTheCompletionPanelAndNextStartsTheNextLevel) {
    load(2, 1);
    e->runFrames(1);  // the objective panel opens on the first frame
    ASSERT_TRUE(wh::clickButton("ObjectiveOkButton"));
    // Each objective one short of its target.
    for (const Kind* k : {&kTouchPumpkin, &kDestroyBench, &kDestroyBox}) items().*k->counter = tasks().*k->target - 1;
    // The counter was set to one below its target, so this single contact completes the first
    // objective. The items are taken only now, since the counters and not the tags were changed.
    ASSERT_TRUE(bump(candidates(1, kTouchPumpkin).at(0)));
    ASSERT_TRUE(smash(candidates(1, kDestroyBench).at(0)));
    EXPECT_TRUE(ui().task1Tick->activeSelf());
    EXPECT_TRUE(ui().task2Tick->activeSelf());
    // Two of the three objectives are met here, and the panel must wait for the third.
    EXPECT_FALSE(ui().Completepanel->activeSelf());
    ASSERT_TRUE(smash(candidates(1, kDestroyBox).at(0)));
    EXPECT_TRUE(ui().task3Tick->activeSelf());
    EXPECT_TRUE(ui().task3counter->enabled()) << "the count stays beside its tick";
    EXPECT_TRUE(ui().CompleteEffect->activeSelf());
    const wh::Ref<wh::AudioSource> music = game::AudioManagerScript::instance->BgSound;
    const wh::AudioSystem& mixer = *e->system<wh::AudioSystem>();
    // Measured while the music plays alone. The two later comparisons are relative to this value
    // and so do not depend on the configured volume.
    const float heard = mixer.mixVolume(*music);
    // The last smash already ran 1.05 seconds, so about 3.5 seconds have passed since the break
    // when the panel is checked.
    e->runFor(2.5);  // 3 seconds after the last break
    EXPECT_TRUE(ui().Completepanel->activeSelf());
    EXPECT_FALSE(ui().controller->activeSelf());
    EXPECT_TRUE(playing(game::AudioManagerScript::instance->LevelComplete));
    // The level's music carries on under the panel: held low under the fanfare, then as loud as before.
    EXPECT_TRUE(playing(music));
    EXPECT_LT(mixer.mixVolume(*music), heard * 0.5f);
    EXPECT_TRUE(wh::ads()->rectangleShown());
    EXPECT_EQ(warnings(), std::vector<std::string>{});
    // Lets the fanfare end, after which the music has to be back at the volume measured before it.
    e->runFor(3.5);
    EXPECT_FALSE(playing(game::AudioManagerScript::instance->LevelComplete));
    EXPECT_TRUE(playing(music));
    EXPECT_FLOAT_EQ(mixer.mixVolume(*music), heard);

    ASSERT_TRUE(wh::clickButton("NextButton"));
    e->runFrames(1);
    // The next level is both stored as the current one and unlocked. The same scene is loaded
    // again and the stored number alone makes it show stage 2.
    EXPECT_EQ(wh::prefs().getInt("Enviorment2"), 2);
    EXPECT_EQ(wh::prefs().getInt("UnlockEnviorment2"), 2);
    EXPECT_EQ(e->scenes().activeName(), "ENVIORMENT2");
    EXPECT_TRUE(stage(2)->activeSelf());
    EXPECT_FALSE(stage(1)->activeSelf());
}

TEST_F(LevelScenesTest, TheSoundRegistryFillsEveryEntryWithAClip) {
    using game::AudioManagerScript;
    for (const int env : {1, 2}) {
        SCOPED_TRACE(sceneName(env));
        load(env, 1);
        const AudioManagerScript& audio = *AudioManagerScript::instance;
        // The list is written out by hand, so a sound added to the registry is covered only once
        // it is added here too.
        const wh::Ref<wh::AudioSource> AudioManagerScript::*entries[] = {&AudioManagerScript::TaskComplete,
                                                                         &AudioManagerScript::LevelComplete,
                                                                         &AudioManagerScript::LevelFailed,
                                                                         &AudioManagerScript::AttackSound,
                                                                         &AudioManagerScript::MissAttackSound,
                                                                         &AudioManagerScript::BtnSound,
                                                                         &AudioManagerScript::CoinCollectSound,
                                                                         &AudioManagerScript::BoxDestroySound,
                                                                         &AudioManagerScript::BarrelDestroySound,
                                                                         &AudioManagerScript::PumpkinDestroySound,
                                                                         &AudioManagerScript::BgSound,
                                                                         &AudioManagerScript::BoyScreamSound,
                                                                         &AudioManagerScript::GirlScreamSound,
                                                                         &AudioManagerScript::touchsound,
                                                                         &AudioManagerScript::ChickenSound,
                                                                         &AudioManagerScript::DogSound,
                                                                         &AudioManagerScript::DuckSound,
                                                                         &AudioManagerScript::Ratsound};
        std::vector<std::string> players;
        for (const auto entry : entries) {
            const wh::AudioSource& player = *(audio.*entry);
            EXPECT_FALSE(player.clip().name.empty()) << player.obj().name();
            EXPECT_GT(player.clip().length, 0.0f) << player.obj().name();
            players.push_back(player.obj().name());
        }
        // Sorting brings equal names together, so one look at neighbouring entries finds a player
        // used twice. Sharing one would let one effect cut off another.
        std::sort(players.begin(), players.end());
        EXPECT_EQ(std::adjacent_find(players.begin(), players.end()), players.end()) << "one player per entry";
        for (const auto* screams : {&audio.BOYSCREAM, &audio.GIRLSCREAM}) {
            // A scream is picked from the first three clips, so a shorter list could not serve
            // every pick.
            ASSERT_GE(screams->size(), 3u);
            for (const wh::AudioClip& clip : *screams) EXPECT_GT(clip.length, 0.0f) << clip.name;
        }
    }
}

// The props every level shares, each bumped by the cat walking into it. No stage is shown (a level
// number of 0), so nothing else stands in the way.
TEST_F(LevelScenesTest, BumpingPeopleAnimalsGlassAndWheatMakesThemReact) {
    using game::AudioManagerScript;
    // One row loads one scene afresh, so props that were scattered or are still reacting cannot
    // affect the next row.
    struct Prop {
        int env;
        const char* name;
        float yaw;                                            // the side the cat comes from
        wh::Ref<wh::AudioSource> AudioManagerScript::*sound;  // null: the wheat, which scatters
    };
    const Prop props[] = {
        {1, "Boy", 0, &AudioManagerScript::BoyScreamSound},
        {1, "Girl", 0, &AudioManagerScript::GirlScreamSound},
        {1, "Rat", 0, &AudioManagerScript::Ratsound},
        {1, "Chicken", 0, &AudioManagerScript::ChickenSound},
        {1, "duck", 0, &AudioManagerScript::DuckSound},
        {1, "dog", 0, &AudioManagerScript::DogSound},
        {1, "Sheesha_Greenhouse", 0, &AudioManagerScript::PumpkinDestroySound},
        {1, "WheatBundle_A", 0, nullptr},
        {2, "Boy", 0, &AudioManagerScript::BoyScreamSound},
        {2, "Girl", 0, &AudioManagerScript::GirlScreamSound},
        {2, "Chicken_White", 0, &AudioManagerScript::ChickenSound},
        {2, "duck_B", 0, &AudioManagerScript::DuckSound},
        {2, "Sheesha_Window", 90, &AudioManagerScript::PumpkinDestroySound},
        {2, "WheatBundle_C", 0, nullptr},
    };
    for (const Prop& p : props) {
        SCOPED_TRACE(sceneName(p.env) + " " + p.name);
        load(p.env, 0);
        const wh::ObjectRef prop = wh::find(p.name);
        ASSERT_TRUE(prop);
        // The yaw turns the approach so that the cat comes from a free side. Most props are met
        // from the default side, and the window in scene 2 from 90 degrees.
        standBefore(prop, 1.5f, p.yaw);
        if (p.sound) {
            const wh::Ref<wh::AudioSource> sound = (*AudioManagerScript::instance).*p.sound;
            EXPECT_TRUE(walkUntil([&] { return sound->isPlaying(); }, 2.0));
        } else {
            const wh::ObjectRef straw = prop->findChild("StrawA");
            // The wheat plays no sound of its own, so the release of its first straw marks the
            // contact.
            EXPECT_TRUE(walkUntil([&] { return !straw->getComponent<wh::Rigidbody>()->isKinematic(); }, 2.0));
            EXPECT_TRUE(straw->getComponent<wh::BoxCollider>()->enabled());
            // The log was cleared by the load, so this counts the contacts with the bundle during
            // the walk: exactly one.
            EXPECT_EQ(wh::Log::count("check1"), 1);
        }
        // The scream starts in the same contact that freezes the person, so both components must
        // already be off when the walk ends.
        if (prop->compareTag("Boy") || prop->compareTag("Girl")) {
            EXPECT_FALSE(prop->getComponent<wh::Animator>()->enabled());
            EXPECT_FALSE(prop->getComponent<wh::BoxCollider>()->enabled());
            standBefore(prop, 3.0f, p.yaw);  // out of the way, or the collider comes back on the cat
            // Covers both deadlines of the reaction, 3 seconds for the animator and 8 for the
            // collider, with a little to spare.
            e->runFor(8.1);
            EXPECT_TRUE(prop->getComponent<wh::Animator>()->enabled());
            EXPECT_TRUE(prop->getComponent<wh::BoxCollider>()->enabled());
        }
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(LevelScenesTest, FireEatsTheBoneAheadAndFeedsTheCat) {
    for (const char* name : {"Bone_A", "Bone_B", "Bone_C"}) {
        SCOPED_TRACE(name);
        // The scene is loaded again for each bone, so every pass expects the counts to begin from
        // nothing. Level 0 shows no stage, which leaves the way to the bones clear.
        load(1, 0);
        const wh::ObjectRef bone = wh::find(name);
        ASSERT_TRUE(bone);
        standBefore(bone, 1.4f);
        // Half full leaves room for the gain of 20, from 50 to 70. Near the top the slider's upper
        // limit could hide how much the bone gives.
        ui().hungerslider->setValue(50.0f);  // hunger drains once the objective panel is closed
        // The stored action depends on what is ahead of the cat, so this shows that the look-ahead
        // found food and the same button will now eat instead of break.
        EXPECT_EQ(wh::prefs().getString("Attack"), "eat");
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_FLOAT_EQ(ui().hungerslider->value(), 70.0f);
        EXPECT_FALSE(bone->activeSelf());
        EXPECT_EQ(ui().Bonecounter, 1);
        EXPECT_EQ(wh::prefs().getInt("Bone"), 1);
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

// Each button of the HUD and its panels reaches its operation.
TEST_F(LevelScenesTest, TheHudButtonsCallTheirOperations) {
    // Walks through the buttons in one continuous session, so the order matters: each step starts
    // from the state the one before it left, such as a closed panel or a restored time scale.
    load(1, 2);
    e->runFrames(1);
    wh::Prefs& prefs = wh::prefs();
    // Runs one frame after the click, so that changes made in frame work, and scene loads, are
    // visible to the next check. Clicks whose result must be seen at once call clickButton
    // directly.
    auto click = [&](const char* button) {
        EXPECT_TRUE(wh::clickButton(button)) << button;
        e->runFrames(1);
    };

    e->runFor(0.5);
    EXPECT_GT(ui().objectivetext->text.size(), 5u);
    // Checked without a frame in between, as the restarted reveal could already show its first
    // character by then.
    EXPECT_TRUE(wh::clickButton("ObjectiveReplayButton"));
    EXPECT_EQ(ui().objectivetext->text, "") << "the reveal starts over";
    click("ObjectiveOkButton");
    EXPECT_FALSE(ui().Objectivepanel->activeSelf());
    EXPECT_EQ(prefs.getInt("START"), 1);

    click("PauseButton");
    EXPECT_TRUE(ui().Pausepanel->activeSelf());
    // The pause works by stopping game time. Frames still run, which is why the resume click can
    // be handled.
    EXPECT_EQ(e->time().timeScale, 0.0f);
    click("ResumeButton");
    EXPECT_FALSE(ui().Pausepanel->activeSelf());
    EXPECT_EQ(e->time().timeScale, 1.0f);

    click("RunButton");
    EXPECT_EQ(prefs.getInt("speed"), 1);
    click("WalkButton");
    EXPECT_EQ(prefs.getInt("speed"), 0);

    const wh::ObjectRef barrel = candidates(2, kTouchBarrel).at(0);
    // The tongue needs a target ahead, so the cat is placed within reach of a barrel first.
    standBefore(barrel, 1.6f);
    click("TongueButton");
    EXPECT_EQ(wh::Log::count("0300"), 1) << "the tongue grabs the barrel ahead";
    EXPECT_TRUE(rig()->getComponent<wh::LineRenderer>()->enabled());

    // Hunger runs out: the video refills it and arms the stop again; skipping refills it with the
    // failed sound.
    ui().hungerslider->setValue(0.0f);
    // The empty slider is noticed in the HUD's frame work, so the panel opens one frame after the
    // value is set.
    e->runFrames(1);
    EXPECT_TRUE(ui().LowStaminapanel->activeSelf());
    click("WatchVideoButton");
    EXPECT_FALSE(ui().LowStaminapanel->activeSelf());
    e->runFor(1.2);  // the video's result
    EXPECT_NEAR(ui().hungerslider->value(), 100.0f, 0.5f) << "refilled, draining again";
    // This flag lets the stop happen again. Without it the second time hunger runs out, just
    // below, would not open the panel.
    EXPECT_TRUE(ui().staminacheck);
    ui().hungerslider->setValue(0.0f);
    e->runFrames(1);
    click("SkipButton");
    EXPECT_FALSE(ui().LowStaminapanel->activeSelf());
    EXPECT_NEAR(ui().hungerslider->value(), 100.0f, 0.5f);
    EXPECT_TRUE(playing(game::AudioManagerScript::instance->LevelFailed));
    // Both ways out of the low-stamina panel have to leave game time running, or the level would
    // stay frozen behind a closed panel.
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_EQ(warnings(), std::vector<std::string>{});

    // The buttons that leave the scene: restart reloads it, home goes to the first scene of the build.
    struct Leave {
        const char* panel;  // opened first, as the game would
        const char* button;
        const char* scene;
    };
    const Leave leaves[] = {
        {"Pausepanel", "PauseRestartButton", "ENVIORMENT1"},       {"Pausepanel", "PauseHomeButton", "Splash"},
        {"Failedpanel", "FailedRestartButton", "ENVIORMENT1"},     {"Failedpanel", "FailedHomeButton", "Splash"},
        {"Completepanel", "CompleteRestartButton", "ENVIORMENT1"}, {"Completepanel", "CompleteHomeButton", "Splash"}};
    for (const Leave& l : leaves) {
        SCOPED_TRACE(l.button);
        // Each button leaves or replaces the scene, so every row starts from a new load.
        load(1, 2);
        e->runFrames(1);
        // The panel is switched on directly, which reaches its buttons without having to win or
        // lose the level first.
        wh::find("HUD")->findChild(l.panel)->setActive(true);
        // A restart ends in a scene of the same name, so only the changed id shows that it was
        // really loaded again.
        const wh::SceneId before = e->activeSceneId();
        click(l.button);
        EXPECT_EQ(e->scenes().activeName(), l.scene);
        EXPECT_NE(e->activeSceneId(), before) << "a new scene";
    }
}

// The strongest check of the scene data: each level is played to its end by walking into and breaking
// the items of its own stage, one objective after the other.
TEST_F(LevelScenesTest, EveryLevelCanBeWonWithTheItemsOfItsStage) {
    for (const Level& l : kLevels) {
        SCOPED_TRACE(where(l));
        load(l.env, l.level);
        e->runFrames(1);
        ASSERT_TRUE(wh::clickButton("ObjectiveOkButton"));
        // The objectives are played in the order of the table, touches before breaks. Broken items
        // can no longer be touched, while touched ones can still be broken, so the reverse order
        // could use up what a later objective needs.
        for (const Kind* kind : l.kinds) {
            SCOPED_TRACE(kind->name);
            const int target = tasks().*kind->target;
            // Balls count on their second contact, so a touched ball stays a candidate once more.
            while (items().*kind->counter < target) {
                // Built anew in each round because the last contact changed a tag. A ball touched
                // once stays at the front and is bumped again at once, so a target of 3 balls
                // takes six contacts.
                const std::vector<wh::ObjectRef> left = candidates(l.level, *kind);
                // Ends the test when the stage holds too few items. Without it the loop could
                // neither advance nor stop.
                ASSERT_FALSE(left.empty())
                    << "the stage runs out of items at " << items().*kind->counter << " of " << target;
                const wh::ObjectRef item = left.front();
                ASSERT_TRUE(kind->touch ? bump(item) : smash(item))
                    << item->name() << " at " << item->position().x << ", " << item->position().z;
            }
        }
        // The completion panel opens three seconds after the last objective is met, so the wait is
        // just over that.
        e->runFor(3.1);
        EXPECT_TRUE(ui().Completepanel->activeSelf());
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}
