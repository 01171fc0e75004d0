// The level's objectives: a kind fires once, when its counter equals its target, ticks its slot and
// celebrates; met kinds switch off their items' indicators; a level whose three kinds hold completes on
// every later check, and the completion asks for advertising last.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/runner.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

using namespace game;
using wh::ObjectRef;
using wh::Ref;

namespace {

// The names under Items are laid out to expose the matching rules. Each kind with an indicator
// rule has a pair differing in case, ball_a carries its Indicator on a child, ball_touched has
// another tag and ball_hidden is inactive. Renaming, retagging or reordering these objects changes
// the results expected from indicatorsOff() and kUntouched. The ten TCEffect and three MCEffect
// pictures matter too, because the last entry of each list is expected not to be drawn.
const char* const kLevel = R"({ "scene": "Level", "objects": [
  { "name": "Ads", "components": [ { "type": "AdsSetup" } ] },
  { "name": "Sounds", "components": [ { "type": "AudioManagerScript", "touchsound": "#touch",
      "TaskComplete": "#taskComplete", "LevelComplete": "#levelComplete", "BgSound": "#music" } ],
    "children": [
      { "id": "touch", "name": "touch", "components": [ { "type": "AudioSource", "clip": { "name": "touch", "length": 1 } } ] },
      { "id": "taskComplete", "name": "taskComplete", "components": [ { "type": "AudioSource", "clip": { "name": "tada", "length": 10 } } ] },
      { "id": "levelComplete", "name": "levelComplete", "components": [ { "type": "AudioSource", "clip": { "name": "fanfare", "length": 10 } } ] },
      { "id": "music", "name": "music", "components": [ { "type": "AudioSource", "clip": { "name": "music", "length": 60 },
                                                           "loop": true, "playOnAwake": true } ] } ] },
  { "name": "HUD", "components": [ { "type": "Uiscripts", "enabled": false, "controller": "#controls",
      "TCEffect": [ "tc0", "tc1", "tc2", "tc3", "tc4", "tc5", "tc6", "tc7", "tc8", "tc9" ],
      "MCEffect": [ "mc0", "mc1", "mc2" ],
      "effect": "#effect", "CompleteEffect": "#completeEffect", "Completepanel": "#completePanel",
      "task1counter": "#count1", "task2counter": "#count2", "task3counter": "#count3",
      "task1Tick": "#tick1", "task2Tick": "#tick2", "task3Tick": "#tick3" } ],
    "children": [
      { "id": "controls", "name": "Controls" },
      { "id": "effect", "name": "Effect", "active": false, "components": [ { "type": "Image" } ] },
      { "id": "completeEffect", "name": "CompleteEffect", "active": false, "components": [ { "type": "Image" } ] },
      { "id": "completePanel", "name": "CompletePanel", "active": false },
      { "id": "count1", "name": "Count1", "components": [ { "type": "Text" } ] },
      { "id": "count2", "name": "Count2", "components": [ { "type": "Text" } ] },
      { "id": "count3", "name": "Count3", "components": [ { "type": "Text" } ] },
      { "id": "tick1", "name": "Tick1", "active": false },
      { "id": "tick2", "name": "Tick2", "active": false },
      { "id": "tick3", "name": "Tick3", "active": false } ] },
  { "name": "Manager", "components": [ { "type": "Gamemanager", "enabled": false, "Confetti": { "prefab": "confetti" } } ] },
  { "name": "Tasks", "components": [ { "type": "TasksScript" } ] },
  { "name": "CatRig", "tag": "Player", "position": [1, 0.5, 2], "components": [ { "type": "ItemsBreak" } ] },
  { "name": "Items", "children": [
    { "name": "barrel_a", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "Barrell_b", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "bench_a", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "Bench_b", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "ball_a", "tag": "PushObjects", "children": [ { "name": "Marker", "components": [ { "type": "Indicator" } ] } ] },
    { "name": "Ball_b", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "Pumpkin_a", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "pumpkin_b", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "Wood_a", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "wood_b", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "pot_a", "tag": "PushObjects", "components": [ { "type": "Indicator" } ] },
    { "name": "ball_touched", "tag": "PushObjectsCircle", "components": [ { "type": "Indicator" } ] },
    { "name": "ball_hidden", "tag": "PushObjects", "active": false, "components": [ { "type": "Indicator" } ] } ] } ] })";

// The ParticleEffect component is what celebrations() counts. Its duration of 2 seconds does not
// remove the copy: a test below still counts both copies after 6.2 seconds.
const char* const kConfetti =
    R"({ "name": "Confetti", "components": [ { "type": "ParticleEffect", "duration": 2 } ] })";

// The active items tagged "PushObjects" above.
const std::vector<std::string> kUntouched{"barrel_a",  "Barrell_b", "bench_a", "Bench_b", "ball_a", "Ball_b",
                                          "Pumpkin_a", "pumpkin_b", "Wood_a",  "wood_b",  "pot_a"};

// Pairs a target field of TasksScript with its counter field in ItemsBreak through pointers to
// members, so that tables and loops can treat the twelve kinds alike. The name serves failure
// messages alone.
struct Kind {
    const char* name;
    int TasksScript::*target;
    int ItemsBreak::*counter;
};
const Kind TouchBarrel{"touch barrel", &TasksScript::touchbarrel, &ItemsBreak::touchbarrelcounter};
const Kind TouchPot{"touch pot", &TasksScript::touchpot, &ItemsBreak::touchpotcounter};
const Kind TouchBench{"touch bench", &TasksScript::touchbench, &ItemsBreak::touchbenchcounter};
const Kind TouchBall{"touch ball", &TasksScript::touchball, &ItemsBreak::touchballcounter};
const Kind TouchPumpkin{"touch pumpkin", &TasksScript::touchpumpkin, &ItemsBreak::touchpumpkincounter};
const Kind TouchBox{"touch box", &TasksScript::touchbox, &ItemsBreak::touchboxcounter};
const Kind DestroyBarrel{"destroy barrel", &TasksScript::destroybarrel, &ItemsBreak::destroybarrelcounter};
const Kind DestroyPot{"destroy pot", &TasksScript::destroypot, &ItemsBreak::destroypotcounter};
const Kind DestroyBench{"destroy bench", &TasksScript::destroybench, &ItemsBreak::destroybenchcounter};
const Kind DestroyBall{"destroy ball", &TasksScript::destroyball, &ItemsBreak::destroyballcounter};
const Kind DestroyPumpkin{"destroy pumpkin", &TasksScript::destroypumpkin, &ItemsBreak::destroypumpkincounter};
const Kind DestroyBox{"destroy box", &TasksScript::destroybox, &ItemsBreak::destroyboxcounter};
// targets() and the resets loop over this array, so a kind left out would keep whatever target
// TasksScript starts with and could fire in the middle of an unrelated test.
const Kind kAllKinds[] = {TouchBarrel,   TouchPot,   TouchBench,   TouchBall,   TouchPumpkin,   TouchBox,
                          DestroyBarrel, DestroyPot, DestroyBench, DestroyBall, DestroyPumpkin, DestroyBox};

struct TasksScriptTest : gametest::GameTest {
    Ref<TasksScript> tasks;
    Ref<ItemsBreak> items;

    // The base set-up runs first because reload() works on the inherited engine e.
    void SetUp() override {
        GameTest::SetUp();
        reload();
    }

    // A fresh level scene; the advertising service outlives it, as it outlives every load.
    void reload() {
        // The memory source answers for the prefab name "confetti", the same name the Manager's
        // Confetti field gives above; the two must stay equal for a celebration to find its
        // prefab.
        wh::loadSceneText(*e, kLevel, "Fixture", wh::SceneSource::memory({}, {{"confetti", kConfetti}}));
        // The manager and the HUD publish themselves on creation; named here too so that these tests
        // need neither a level set-up nor a live HUD.
        Gamemanager::Instance = e->findComponents<Gamemanager>().at(0);
        Uiscripts::instance = e->findComponents<Uiscripts>().at(0);
        // Both references are taken again after each load, since the ones held before belong to
        // the objects of the previous scene.
        tasks = TasksScript::instance;
        items = ItemsBreak::instance;
        // Without this, calls recorded for an earlier level would be counted in the next row's
        // adCalls().
        wh::ads()->clearCalls();
        // Drops what the load itself logged, so that exact comparisons of log lines begin with the
        // first check.
        wh::Log::clear();
    }
    // Puts the level number under the chosen scene and 0 under the other two. level(2, 4), for
    // example, stores 0, 4 and 0, so a completion cannot come from another environment's number.
    void level(int scene, int level) {
        Gamemanager::Instance->SCENE = scene;
        setInt(keys::Enviorment1, scene == 1 ? level : 0);
        setInt(keys::Enviorment2, scene == 2 ? level : 0);
        setInt(keys::Enviorment3, scene == 3 ? level : 0);
    }
    // Gives all twelve kinds one target. Tests pass 99 to keep the kinds they don't study from
    // firing, then lower the few they need.
    void targets(int value) {
        for (const Kind& k : kAllKinds) (*tasks).*k.target = value;
    }
    // Returns a reference into the live ItemsBreak, so tests assign through it. Such an assignment
    // runs no check; the test calls check() afterwards.
    int& counter(const Kind& k) { return (*items).*k.counter; }
    void check() {
        e->invoke(*tasks, "CheckFinish", [&] { tasks->CheckFinish(); });
    }

    Uiscripts& ui() { return *Uiscripts::instance; }
    AudioManagerScript& sounds() { return *AudioManagerScript::instance; }
    // Counts the confetti copies in the scene. As they outlast their effect, the number is the
    // total of celebrations since the last reload().
    int celebrations() { return static_cast<int>(e->findComponents<wh::ParticleEffect>().size()); }
    // Which of the three HUD slots show their tick (the count stays shown beside it).
    std::vector<bool> done() {
        const Ref<wh::Text> texts[] = {ui().task1counter, ui().task2counter, ui().task3counter};
        // Same order as the texts above: index i is slot i + 1 in both arrays.
        const ObjectRef ticks[] = {ui().task1Tick, ui().task2Tick, ui().task3Tick};
        std::vector<bool> out;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(texts[i]->enabled()) << "slot " << i + 1;
            // Reads the tick's own flag, whatever the state of the objects above it.
            out.push_back(ticks[i]->activeSelf());
        }
        return out;
    }
    // Passing true takes in inactive objects, which ball_hidden needs. The result is dereferenced
    // unchecked, so each child of Items must have an Indicator on itself or below it.
    std::set<std::string> indicatorsOff() {
        std::set<std::string> out;
        for (const ObjectRef& o : e->find("Items")->children())
            if (!o->getComponentInChildren<wh::Indicator>(true)->isOn()) out.insert(o->name());
        return out;
    }
    const std::vector<std::string>& adCalls() { return wh::ads()->calls(); }
    // One completion's calls in their expected order. Comparing against the whole list also
    // catches a completion that ran twice.
    const std::vector<std::string> kAds{"ads: rectangle show", "ads: interstitial show"};
};

}  // namespace

// Counters start at 0, so a target of 0 is met before anything is touched. Level 1 of scene 1 has
// no pot slot, which is why two celebrations leave all three ticks off.
TEST_F(TasksScriptTest, ATargetOfZeroFiresAtTheFirstCheckOnce) {
    level(1, 1);
    targets(99);
    tasks->touchpot = 0;
    tasks->destroypot = 0;  // pots are never counted: a pot target of 0 celebrates once, at once
    check();
    EXPECT_EQ(celebrations(), 2);
    EXPECT_EQ(wh::Log::count("pARTICLE CHALNE HAI + TASK COMPLETE SOUND CHALANA HAI "), 2);
    // Firing adds one to the counter. That makes it fire once: the next check compares 1 with the
    // target 0 and finds them unequal.
    EXPECT_EQ(items->touchpotcounter, 1);
    EXPECT_EQ(items->destroypotcounter, 1);
    EXPECT_EQ(done(), (std::vector<bool>{false, false, false}));
    check();
    EXPECT_EQ(celebrations(), 2);
}

TEST_F(TasksScriptTest, EveryKindAtATargetOfZeroCelebratesInTheSameCheck) {
    level(1, 1);
    targets(0);
    check();
    EXPECT_EQ(celebrations(), 12);
    // The destroy-barrel step and both pot steps say so in the log.
    EXPECT_EQ(wh::Log::count("pARTICLE CHALNE HAI + TASK COMPLETE SOUND CHALANA HAI "), 3);
    for (const Kind& k : kAllKinds) EXPECT_EQ(counter(k), 1) << k.name;
    // The level's three kinds fire in this check and hold at once, so the ticks and the completion
    // arrive together, without a second check.
    EXPECT_EQ(done(), (std::vector<bool>{true, true, true}));
    EXPECT_EQ(wh::Log::count("Complete panel"), 1);
}

TEST_F(TasksScriptTest, TheTenthBallFiresAndReadsElevenTheEleventhFiresNothing) {
    level(1, 2);  // slot 2: touch ball
    targets(99);
    tasks->touchball = 10;
    for (int i = 1; i <= 11; ++i) {
        SCOPED_TRACE(i);
        // Each pass uses a new object, named with a capital B: counting accepts "Ball", although
        // the indicator rule for balls looks for the lower-case part.
        ObjectRef ball = e->createObject("Ball_" + std::to_string(i));
        ball->setTag("PushObjectsCircle");
        // No check() follows, as the collision handler itself leads to one; the celebration is
        // expected as soon as it returns.
        e->invoke(*items, "onCollisionBegin", [&] { items->onCollisionBegin(wh::Collision{ball}); });
        // The first nine touches read 1 to 9. The tenth makes 10, equals the target, fires and is
        // raised to 11. The eleventh makes 12, which no longer equals 10, so nothing fires.
        EXPECT_EQ(items->touchballcounter, i < 10 ? i : i + 1);
        EXPECT_EQ(celebrations(), i < 10 ? 0 : 1);
        EXPECT_EQ(done(), (std::vector<bool>{false, i >= 10, false}));
    }
    EXPECT_EQ(wh::Log::count("MissingReference"), 0);
}

TEST_F(TasksScriptTest, EachLevelTicksItsOwnSlotsAndCompletesOnceAllThreeHold) {
    struct Row {
        int scene, level;
        Kind slots[3];
    };
    // Kinds are listed in slot order, first to third. The loop below meets them in that order and
    // expects the ticks to light up one by one.
    const Row rows[] = {
        {1, 1, {TouchBench, TouchPumpkin, DestroyBarrel}},   {1, 2, {TouchBarrel, TouchBall, DestroyBox}},
        {1, 3, {DestroyBarrel, DestroyBall, DestroyBox}},    {1, 4, {DestroyBench, DestroyBall, DestroyBox}},
        {1, 5, {TouchPumpkin, DestroyBarrel, DestroyBench}}, {2, 1, {TouchPumpkin, DestroyBench, DestroyBox}},
        {2, 2, {TouchBall, TouchBox, DestroyPumpkin}},       {2, 3, {TouchBench, DestroyBarrel, DestroyBall}},
        {2, 4, {TouchBarrel, TouchBall, TouchBox}},          {2, 5, {DestroyBarrel, DestroyBench, DestroyBox}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.scene) + " level " + std::to_string(r.level));
        // Ticks, confetti and log lines pile up within a scene, so each row needs a fresh one.
        reload();
        level(r.scene, r.level);
        targets(2);
        for (int s = 0; s < 3; ++s) {
            // At 2 the kind equals its target and fires, which raises it to 3. In the later passes
            // it therefore doesn't celebrate again, yet still holds as at least 2. This keeps the
            // total at s + 1.
            counter(r.slots[s]) = 2;
            check();
            EXPECT_EQ(done(), (std::vector<bool>{true, s >= 1, s >= 2})) << r.slots[s].name;
            EXPECT_EQ(celebrations(), s + 1);
            EXPECT_EQ(wh::Log::count("Complete panel"), s == 2 ? 1 : 0);
        }
        // The panel comes up between 2.9 and 3.1 seconds after the check, as the timing test below
        // pins down.
        e->runFor(3.1);
        EXPECT_TRUE(ui().Completepanel->activeSelf());
        EXPECT_EQ(adCalls(), kAds);
    }
}

TEST_F(TasksScriptTest, AKindWithoutASlotCelebratesAndSwitchesOffItsIndicators) {
    level(1, 1);  // touch bench, touch pumpkin, destroy barrel
    targets(99);
    tasks->touchball = 3;
    // Firing raises this from 3 to 4, past the target. Only then do the indicators go off, since a
    // counter that merely equals its target leaves them on.
    counter(TouchBall) = 3;
    check();
    EXPECT_EQ(celebrations(), 1);
    EXPECT_TRUE(sounds().TaskComplete->isPlaying());
    EXPECT_EQ(done(), (std::vector<bool>{false, false, false}));
    // Only untouched active items whose name holds "ball" (case-sensitive).
    EXPECT_EQ(indicatorsOff(), (std::set<std::string>{"ball_a"}));
    // The check leaves the gathered items in target. The comparison is by order as well, so it
    // follows the order of the scene text; ball_a stands there itself, not its Marker child.
    std::vector<std::string> found;
    for (const ObjectRef& o : tasks->target) found.push_back(o->name());
    EXPECT_EQ(found, kUntouched);
}

TEST_F(TasksScriptTest, IndicatorsOfMetKindsGoOffByTheirNamePart) {
    struct Row {
        Kind kind;
        std::set<std::string> off;
    };
    // The two box kinds look for different parts, "Wood" for touching and "wood" for destroying,
    // so each switches off the other half of the pair. Pots have no items to switch off, even when
    // met.
    const Row rows[] = {
        {TouchBarrel, {"barrel_a"}},  // "Barrell" items keep theirs: the part is lower case
        {TouchBench, {"bench_a"}},
        {TouchBall, {"ball_a"}},
        {TouchPumpkin, {"Pumpkin_a"}},
        {TouchBox, {"Wood_a"}},
        {DestroyBarrel, {"barrel_a"}},
        {DestroyBench, {"bench_a"}},
        {DestroyBall, {"ball_a"}},
        {DestroyPumpkin, {"Pumpkin_a"}},
        {DestroyBox, {"wood_b"}},
        {TouchPot, {}},
        {DestroyPot, {}},
    };
    targets(4);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind.name);
        // The scene is not reloaded between rows, so indicators and counters are put back by hand;
        // otherwise the items of earlier rows would still be off.
        for (const ObjectRef& o : e->find("Items")->children())
            o->getComponentInChildren<wh::Indicator>(true)->setOn(true);
        for (const Kind& k : kAllKinds) counter(k) = 0;
        counter(r.kind) = 4;  // at its target: not met yet
        wh::Log::clear();
        // Called directly, without CheckFinish, so the counter is not raised by firing and stays
        // exactly at 4.
        tasks->IndicatorOff();
        EXPECT_EQ(indicatorsOff(), std::set<std::string>{});
        counter(r.kind) = 5;
        tasks->IndicatorOff();
        EXPECT_EQ(indicatorsOff(), r.off);
        // One line per call, the first call included, although it switched nothing off.
        EXPECT_EQ(testsupport::logLines(), (std::vector<std::string>{"abi nai owi complete", "abi nai owi complete"}));
    }
}

TEST_F(TasksScriptTest, PhaseBLogsAndCompletesOnlyLevelsOneToFiveOfScenesOneAndTwo) {
    struct Row {
        int scene, env1, env2, env3;
        std::vector<std::string> lines;
        bool completes;
    };
    // Lines must match exactly and in order. Scene 3 at level 4 logs "Complete panel" without
    // completing, so that line alone proves nothing and the panel is looked at as well. Rows such
    // as 1 with levels 0/3/0 show that only the current scene's own number is read.
    const Row rows[] = {
        {1, 1, 0, 0, {"1", "abi nai owi complete", "Complete panel", "vibrate 120"}, true},
        {1, 2, 0, 0, {"1", "abi nai owi complete", "abi nai owi complete", "Complete panel", "vibrate 120"}, true},
        {1, 5, 3, 0, {"1", "abi nai owi complete", "Complete panel", "vibrate 120"}, true},
        {2, 3, 3, 0, {"2", "3  LEVEL NO OF Enviorment2", "abi nai owi complete", "Complete panel", "vibrate 120"}, true},
        {1, 0, 3, 0, {"1"}, false},
        {1, 6, 0, 0, {"1"}, false},
        {1, -1, 0, 0, {"1"}, false},
        {2, 0, 0, 0, {"2", "0  LEVEL NO OF Enviorment2"}, false},
        {2, 3, 6, 0, {"2", "6  LEVEL NO OF Enviorment2"}, false},
        {3, 1, 1, 4, {"3", "4  LEVEL NO OF Enviorment3", "Complete panel"}, false},
        {3, 1, 1, 0, {"3", "0  LEVEL NO OF Enviorment3"}, false},
        {0, 1, 1, 1, {"0"}, false},
        {4, 1, 1, 1, {"4"}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("scene " + std::to_string(r.scene) + " levels " + std::to_string(r.env1) + "/" +
                     std::to_string(r.env2) + "/" + std::to_string(r.env3));
        reload();
        Gamemanager::Instance->SCENE = r.scene;
        // Set one by one instead of through level(), which would zero the numbers of the other
        // scenes that some rows need.
        setInt(keys::Enviorment1, r.env1);
        setInt(keys::Enviorment2, r.env2);
        setInt(keys::Enviorment3, r.env3);
        targets(1);
        for (const Kind& k : kAllKinds) counter(k) = 5;  // every kind beyond its target ("at least")
        // Destroy ball suits this because its celebration adds no log line of its own, unlike
        // destroy barrel and the pots. The others, at 5 against a target of 1, hold without
        // firing.
        counter(DestroyBall) = 1;                        // and one that fires now
        check();
        EXPECT_EQ(celebrations(), 1);  // phase A runs in every scene and level
        EXPECT_EQ(testsupport::logLines(), r.lines);
        // Half a second beyond the three-second wait, so a missing panel means no completion
        // rather than a late one.
        e->runFor(3.5);
        EXPECT_EQ(ui().Completepanel->activeSelf(), r.completes);
        EXPECT_EQ(adCalls(), r.completes ? kAds : std::vector<std::string>{});
    }
}

TEST_F(TasksScriptTest, ACompletedLevelCompletesAgainOnEveryLaterCheck) {
    level(2, 4);  // touch barrel, touch ball, touch box
    targets(2);
    // Completion asks for at least the target while firing asks for equality, so 7 against 2
    // counts as met but celebrates nothing.
    counter(TouchBarrel) = 7;  // past its target without ever equalling it
    counter(TouchBall) = 2;
    check();
    EXPECT_EQ(wh::Log::count("Complete panel"), 0);  // no box yet
    counter(TouchBox) = 2;
    check();
    EXPECT_EQ(wh::Log::count("Complete panel"), 1);
    e->runFor(3.1);
    EXPECT_EQ(adCalls(), kAds);
    EXPECT_TRUE(sounds().LevelComplete->isPlaying());

    // The fanfare lasts 10 seconds and only 6.2 pass in this test, so without stopping it the
    // later isPlaying() would be true from the first completion. Hiding the picture serves the
    // same purpose.
    sounds().LevelComplete->stop();
    ui().CompleteEffect->setActive(false);
    // Firing had raised the ball counter from 2 to 3; this makes it 4, so no kind equals its
    // target and the check can only complete.
    counter(TouchBall) += 1;  // a further counted touch
    check();
    EXPECT_EQ(wh::Log::count("Complete panel"), 2);
    EXPECT_TRUE(ui().CompleteEffect->activeSelf());
    e->runFor(3.1);
    EXPECT_TRUE(sounds().LevelComplete->isPlaying());
    // Two calls for each of the two completions.
    EXPECT_EQ(adCalls().size(), 4u);
    EXPECT_EQ(celebrations(), 2);  // ball and box fired once each
}

TEST_F(TasksScriptTest, TheCompletionShowsAPictureThenThePanelThenAsksForAdvertisingLast) {
    level(1, 3);
    targets(1);
    counter(DestroyBarrel) = 1;
    counter(DestroyBall) = 1;
    counter(DestroyBox) = 1;
    check();
    ObjectRef effect = ui().CompleteEffect;
    EXPECT_TRUE(effect->activeSelf());
    const std::string picture = effect->getComponent<wh::Image>()->picture.name;
    EXPECT_TRUE(picture == "mc0" || picture == "mc1") << picture;

    // The two runs bracket the three-second wait: at 2.9 seconds the controls are still up, at 3.1
    // the panel has replaced them.
    e->runFor(2.9);
    EXPECT_TRUE(ui().controller->activeSelf());
    EXPECT_FALSE(ui().Completepanel->activeSelf());
    EXPECT_TRUE(adCalls().empty());
    e->runFor(0.2);
    EXPECT_FALSE(ui().controller->activeSelf());
    EXPECT_TRUE(ui().Completepanel->activeSelf());
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(sounds().LevelComplete->isPlaying());
    EXPECT_TRUE(sounds().BgSound->isPlaying()) << "the music carries on under the panel";
    EXPECT_LT(sounds().BgSound->volume(), 0.5f) << "held low under the fanfare";
    EXPECT_EQ(adCalls(), kAds);
    EXPECT_EQ(e->time().timeScale, 1.0f);  // the sequence does not pause

    // A step that fails before the end leaves the advertising unasked: it comes after everything else.
    reload();
    level(1, 3);
    targets(1);
    counter(DestroyBarrel) = 1;
    counter(DestroyBall) = 1;
    counter(DestroyBox) = 1;
    // Emptied after the reload, so the sequence fails at its first use of the music. The panel and
    // fanfare are still expected, which places them before that step, while the advertising comes
    // after it.
    sounds().BgSound = {};
    check();
    e->runFor(3.1);
    EXPECT_TRUE(ui().Completepanel->activeSelf());
    EXPECT_TRUE(sounds().LevelComplete->isPlaying());
    EXPECT_EQ(wh::Log::count("MissingReference"), 1);
    EXPECT_TRUE(adCalls().empty());
}

TEST_F(TasksScriptTest, TheCompletionPictureIsOneOfTheFirstTwo) {
    level(1, 3);
    targets(1);
    // At 2 against a target of 1 the three kinds hold without firing, so each check completes the
    // level and draws a picture, with no celebration.
    for (const Kind& k : {DestroyBarrel, DestroyBall, DestroyBox}) counter(k) = 2;
    std::set<std::string> seen;
    // The picture is set within the check, so no frames need to run. At even odds, 40 draws miss
    // one of the two with a chance of 2 × 0.5^40, about two in a million million.
    for (int i = 0; i < 40; ++i) {
        check();
        seen.insert(ui().CompleteEffect->getComponent<wh::Image>()->picture.name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"mc0", "mc1"}));
}

TEST_F(TasksScriptTest, TheCelebrationPutsConfettiAboveTheCatAndShowsAPictureForASecond) {
    tasks->particleAndAudio();
    const auto confetti = e->findComponents<wh::ParticleEffect>();
    ASSERT_EQ(confetti.size(), 1u);
    const ObjectRef copy = confetti[0].object();
    // The rig stands at (1, 0.5, 2), so the confetti appears 2 units above it: 0.5 + 2 = 2.5.
    EXPECT_EQ(copy->position(), glm::vec3(1.0f, 2.5f, 2.0f));
    // glm takes w first, so this is the identity: the copy is not turned.
    EXPECT_EQ(copy->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_TRUE(sounds().TaskComplete->isPlaying());
    ObjectRef effect = ui().effect;
    EXPECT_TRUE(effect->activeSelf());

    // A second celebration half a second later: the first one's end hides the shared picture.
    e->runFor(0.5);
    tasks->particleAndAudio();
    // Now at 0.95 seconds, just before the first celebration's end. The next step reaches 1.05,
    // and the picture is gone although the second celebration would have kept it until 1.5.
    e->runFor(0.45);
    EXPECT_TRUE(effect->activeSelf());
    e->runFor(0.1);
    EXPECT_FALSE(effect->activeSelf());

    std::set<std::string> seen;
    // Enough draws to meet all nine expected pictures; tc9, the last of the ten, must not turn up.
    for (int i = 0; i < 300; ++i) {
        tasks->particleAndAudio();
        seen.insert(effect->getComponent<wh::Image>()->picture.name);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"tc0", "tc1", "tc2", "tc3", "tc4", "tc5", "tc6", "tc7", "tc8"}));
}
