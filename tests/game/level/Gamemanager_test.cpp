// The level manager in small level scenes: set-up from the stored choices, progression, the per-frame
// loop (counts, hunger, look-ahead) and the attack button with its breaking.
#include "game/level/Gamemanager.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/play/Uiscripts.h"
#include "game/game.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"
#include "tests/support/level_scene.h"

namespace {

using game::Gamemanager;
using game::ItemsBreak;
using game::TasksScript;
using game::Uiscripts;

// The twelve kinds in declaration order; targets and counters are addressed by this index.
constexpr std::array<int TasksScript::*, 12> kTargets{
    &TasksScript::touchbarrel,  &TasksScript::touchpot,    &TasksScript::touchbench,     &TasksScript::touchball,
    &TasksScript::touchpumpkin, &TasksScript::touchbox,    &TasksScript::destroybarrel,  &TasksScript::destroypot,
    &TasksScript::destroybench, &TasksScript::destroyball, &TasksScript::destroypumpkin, &TasksScript::destroybox};
// Runs parallel to kTargets and to Kind, so one index reaches a kind's target and its counter
// alike. Moving an entry in one of the three without the others would make the tests compare
// different kinds.
constexpr std::array<int ItemsBreak::*, 12> kCounters{
    &ItemsBreak::touchbarrelcounter,   &ItemsBreak::touchpotcounter,       &ItemsBreak::touchbenchcounter,
    &ItemsBreak::touchballcounter,     &ItemsBreak::touchpumpkincounter,   &ItemsBreak::touchboxcounter,
    &ItemsBreak::destroybarrelcounter, &ItemsBreak::destroypotcounter,     &ItemsBreak::destroybenchcounter,
    &ItemsBreak::destroyballcounter,   &ItemsBreak::destroypumpkincounter, &ItemsBreak::destroyboxcounter};
// The enumerators double as indexes into kTargets and kCounters: 0 to 5 are the touch kinds, 6 to
// 11 the destroy kinds in the same order of objects. DBox, for example, is 11.
enum Kind { TBarrel, TPot, TBench, TBall, TPumpkin, TBox, DBarrel, DPot, DBench, DBall, DPumpkin, DBox };

// Each stage's own targets differ, so a label shows which stage's script it read.
int targetOf(int stage, int kind) { return 20 * stage + kind; }

// std::to_string writes a float with six decimals, so 1.732 becomes about "1.732000", which JSON
// reads as a number.
std::string str(float v) { return std::to_string(v); }
std::string vec(float x, float y, float z) { return "[" + str(x) + ", " + str(y) + ", " + str(z) + "]"; }

// The shared level scene with the default per-stage targets, some kinds (by index) overridden in every
// stage. `extra` adds objects (items) at the end.
std::string levelScene(const std::string& extra, const std::map<int, int>& targets = {}) {
    testsupport::LevelScene scene;
    scene.extra = extra;
    // The lambda takes its own copy of the overrides. A kind found in the map gets the same target
    // in every stage, the others keep 20 * stage + kind.
    scene.target = [targets](int stage, int kind) {
        const auto it = targets.find(kind);
        return it != targets.end() ? it->second : targetOf(stage, kind);
    };
    return scene.json();
}

// An item with a static box collider of 0.6 m.
std::string item(const std::string& name, const std::string& tag, glm::vec3 at, const std::string& children = "") {
    // The text begins with a comma because it is appended to an object list that already has
    // entries. Several items can therefore be joined with + and passed as one `extra`. `children`
    // is the inside of a JSON array, without the brackets.
    return R"(,{"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at.x, at.y, at.z) +
           R"(, "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}], "children": [)" + children + "]}";
}

// Straight ahead of point1, and along the second and third rays (30 degrees right and left).
constexpr glm::vec3 kAhead{0.0f, 0.5f, 1.5f};
// 1.0 to the side over 1.732 forward is a tangent of 0.577, so 30 degrees, at a horizontal
// distance of 2.0. That is well within the rays' reach of 3.
constexpr glm::vec3 kRight{1.0f, 0.5f, 1.732f};
constexpr glm::vec3 kLeft{-1.0f, 0.5f, 1.732f};

// Adds scene loading and short accessors to the shared fixture, which supplies the engine `e` and
// restart(seed). Tests store the choices first, then load, then look at the objects or run frames,
// because the set-up reads the stored values while the scene loads.
class GamemanagerTest : public gametest::GameTest {
protected:
    // Loads `scene` (build list: Splash, ENVIORMENT1, ENVIORMENT2, Other) with the fixture level scene.
    void load(const std::string& scene, const std::string& extra = "", const std::map<int, int>& targets = {}) {
        const std::string level = levelScene(extra, targets);
        // The first map holds the scenes, the second the prefabs that can be spawned. The coin
        // prefab carries the tag "Coin", which is how the tests find and count dropped coins.
        wh::installSceneFiles(
            *e,
            wh::SceneSource::memory(
                {{"Splash", R"({"objects": []})"}, {"ENVIORMENT1", level}, {"ENVIORMENT2", level}, {"Other", level}},
                {{"coin", R"({"name": "Coin", "tag": "Coin"})"}, {"confetti", R"({"name": "Confetti"})"}}));
        // A failed ASSERT in a helper leaves only the helper. The calling test records the failure
        // but carries on with its next line.
        ASSERT_TRUE(e->scenes().loadNow(scene));
    }
    // Loads a level and puts the cat back at the origin, where the items of `extra` are laid out.
    void loadAtOrigin(const std::string& extra, int level = 1, const std::map<int, int>& targets = {}) {
        // Must be stored before load(), since the set-up picks the stage from it during the load.
        prefs().setInt("Enviorment1", level);
        load("ENVIORMENT1", extra, targets);
        // The set-up has just moved the cat to a random start point. The item positions are given
        // relative to the origin, so without this line the rays would miss them.
        gm().Player->setPosition(glm::vec3(0.0f));
        // Two frames let a fixed step place the colliders and the look-ahead run, so Temp and
        // "Attack" are settled on return. The first frame also sets "START" to 0, which keeps
        // hunger from draining unless a test turns it on.
        e->runFrames(2);
    }

    wh::Prefs& prefs() { return wh::prefs(); }
    // Reads the static handle on each call, so it reaches the manager of the scene loaded last. A
    // reference kept across a load or restart would point to an object that is gone; the same
    // holds for the accessors below.
    Gamemanager& gm() { return *Gamemanager::Instance; }
    Uiscripts& ui() { return *Uiscripts::instance; }
    ItemsBreak& items() { return *ItemsBreak::instance; }
    wh::ObjectRef named(const std::string& path) { return wh::find(path); }
    wh::AudioSource& audio(const std::string& name) { return *named(name)->getComponent<wh::AudioSource>(); }
    wh::Button& fire() { return *named("Fire")->getComponent<wh::Button>(); }
    wh::ParticleEffect& glow() { return *named("LightGlow")->getComponent<wh::ParticleEffect>(); }
    float hunger() { return ui().hungerslider->value(); }
    int warningsFrom(const std::string& who) { return testsupport::countLines(wh::LogLevel::Warning, who); }
    // Runs whole frames and so may end up to one frame late, which is why callers leave a margin
    // of 0.05 s around a deadline. It waits on game time, so the time scale must be above 0 or the
    // loop would not end.
    void runUntil(double gameSeconds) {
        while (e->time().time < gameSeconds) e->runFrames(1);
    }
};

// Set-up --------------------------------------------------------------------------------------------

struct LevelCase {
    // 1 or 2, which is both the build index of the scene and the choice of its level key.
    int scene;
    int level;
    std::array<const char*, 3> labels;
    // The kind shown in each of the three HUD slots. It gives the expected target, and through
    // kCounters the expected count.
    std::array<Kind, 3> kinds;
    const char* separator;
};

// Labels and separators are compared character by character, so the uneven spaces are part of the
// expectation. Scene 1 level 3 has three spaces after the slash, and several first labels end in
// two.
const LevelCase kLevels[] = {
    {1, 1, {"TouchBench  ", "TouchPumpkin ", "DestroyBarrel "}, {TBench, TPumpkin, DBarrel}, " / "},
    {1, 2, {"TouchBarrel ", "TouchBall ", "DestroyBox "}, {TBarrel, TBall, DBox}, " / "},
    {1, 3, {"DestroyBarrel ", "DestroyBall ", "DestroyBox "}, {DBarrel, DBall, DBox}, " /   "},
    {1, 4, {"DestroyBench ", "DestroyBall ", "DestroyBox "}, {DBench, DBall, DBox}, " / "},
    {1, 5, {"TouchPumpkin ", "DestroyBarrel ", "DestroyBench "}, {TPumpkin, DBarrel, DBench}, " / "},
    {2, 1, {"TouchPumpkin  ", "DestroyBench ", "DestroyBox "}, {TPumpkin, DBench, DBox}, " / "},
    {2, 2, {"TouchBall  ", "TouchBox ", "DestroyPumpkin "}, {TBall, TBox, DPumpkin}, " / "},
    {2, 3, {"TouchBench  ", "DestroyBarrel ", "DestroyBall "}, {TBench, DBarrel, DBall}, " / "},
    {2, 4, {"TouchBarrel  ", "TouchBall ", "TouchBox "}, {TBarrel, TBall, TBox}, " / "},
    {2, 5, {"DestroyBarrel  ", "DestroyBench ", "DestroyBox "}, {DBarrel, DBench, DBox}, " / "},
};

// Takes 1 or 2. With 3 - scene a caller gets the key of the other environment.
const char* envKey(int scene) { return scene == 1 ? "Enviorment1" : "Enviorment2"; }
const char* sceneName(int scene) { return scene == 1 ? "ENVIORMENT1" : "ENVIORMENT2"; }

TEST_F(GamemanagerTest, StoredLevelSwitchesOnItsStageWritesLabelsAndBarMaxima) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(std::string(envKey(c.scene)) + " level " + std::to_string(c.level));
        // Each row gets a fresh start with the same seed, so stored choices and HUD texts from the
        // row before cannot satisfy this one.
        restart(1);
        prefs().setInt(envKey(c.scene), c.level);
        load(sceneName(c.scene));
        EXPECT_EQ(gm().SCENE, c.scene);
        // The line names key and level, so it cannot be confused with the one logged for another
        // row.
        EXPECT_EQ(wh::Log::count(std::string(envKey(c.scene)) + " level " + std::to_string(c.level)), 1);
        // Levels count from 1, the list from 0. All five stages are checked, so a second stage
        // left on would fail as well as a wrong one.
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(gm().levelList[n - 1].STAGE->activeSelf(), n == c.level) << n;
        const std::array<wh::Ref<wh::Text>, 3> texts{ui().Task1text, ui().Task2text, ui().Task3text};
        const std::array<wh::Ref<wh::Bar>, 3> bars{ui().Task1Slider, ui().Task2Slider, ui().Task3Slider};
        for (int i = 0; i < 3; ++i) {
            // Scene 1 level 2, slot 3 is DBox: 20 * 2 + 11 = 51, so the text must be "DestroyBox
            // 51 / " and the bar's maximum 51. Reading stage 1 instead would give 31.
            const int target = targetOf(c.level, c.kinds[i]);
            EXPECT_EQ(texts[i]->text, c.labels[i] + std::to_string(target) + c.separator) << "slot " << i + 1;
            EXPECT_FLOAT_EQ(bars[i]->maxValue(), static_cast<float>(target)) << "slot " << i + 1;
        }
        EXPECT_EQ(warningsFrom("Gamemanager"), 0);
    }
}

// Spells out the three irregular labels apart from the kLevels table, so tidying the spaces in
// that table would not hide a changed text. The expected texts are "DestroyBarrel 66 /   ",
// "TouchPumpkin  24 / " and "TouchPumpkin 104 / ".
TEST_F(GamemanagerTest, LabelEdgeCasesKeepTheirExactSpacing) {
    prefs().setInt("Enviorment1", 3);
    load("ENVIORMENT1");
    EXPECT_EQ(ui().Task1text->text, "DestroyBarrel " + std::to_string(targetOf(3, DBarrel)) + " /   ");

    restart(1);
    prefs().setInt("Enviorment2", 1);
    load("ENVIORMENT2");
    EXPECT_EQ(ui().Task1text->text, "TouchPumpkin  " + std::to_string(targetOf(1, TPumpkin)) + " / ");

    restart(1);
    prefs().setInt("Enviorment1", 5);
    load("ENVIORMENT1");
    EXPECT_EQ(ui().Task1text->text, "TouchPumpkin " + std::to_string(targetOf(5, TPumpkin)) + " / ");
}

// Every stored index differs from 0 here, so falling back to the first entry would show. The
// siblings are checked too, because dressing must leave just the chosen one active.
TEST_F(GamemanagerTest, DressAndFirstFrame) {
    prefs().setInt("Cat", 1);
    prefs().setInt("Coller", 2);
    prefs().setInt("Glasses", 1);
    prefs().setInt("START", 1);
    prefs().setInt("Enviorment1", 1);
    load("ENVIORMENT1");
    EXPECT_EQ(gm().tempcat, gm().CatList[1].Cat);
    EXPECT_TRUE(gm().CatList[1].Cat->activeSelf());
    EXPECT_FALSE(gm().CatList[0].Cat->activeSelf());
    const wh::ObjectRef coller = named("COLLER"), glasses = named("GLASSES");
    EXPECT_FALSE(coller->child(0)->activeSelf());
    EXPECT_FALSE(coller->child(1)->activeSelf());
    EXPECT_TRUE(coller->child(2)->activeSelf());
    EXPECT_FALSE(glasses->child(0)->activeSelf());
    EXPECT_TRUE(glasses->child(1)->activeSelf());
    // Dressing happens during the load, while "START" is reset by the first frame. Reading the key
    // on both sides of that frame pins down the order.
    EXPECT_EQ(prefs().getInt("START"), 1);  // until the first frame
    e->runFrames(1);
    EXPECT_EQ(prefs().getInt("START"), 0);
    EXPECT_EQ(wh::Log::count("Cat 1 Coller 2 Glasses 1"), 1);
}

TEST_F(GamemanagerTest, LevelKeyOutsideOneToFivePlacesAndDressesOnly) {
    for (const int level : {0, 6, -1}) {
        SCOPED_TRACE(level);
        // Another start with a fixed seed. The start point is still drawn for these levels, so the
        // position is compared with whatever point was drawn.
        restart(3);
        prefs().setInt("Enviorment1", level);
        load("ENVIORMENT1");
        for (int n = 0; n < 5; ++n) EXPECT_FALSE(gm().levelList[n].STAGE->activeSelf());
        // The HUD keeps the texts and the bar maximum of 100 from the scene file, which shows that
        // no stage wrote to it.
        EXPECT_EQ(ui().Task1text->text, "scene label 1");
        EXPECT_EQ(ui().Task3text->text, "scene label 3");
        EXPECT_FLOAT_EQ(ui().Task2Slider->maxValue(), 100.0f);
        EXPECT_EQ(gm().Player->position(), ui().Startpoint[gm().startpoint]->position());
        EXPECT_TRUE(gm().CatList[0].Cat->activeSelf());
        e->runFrames(3);
        EXPECT_EQ(ui().task1counter->text, "-");  // no counts either
    }
}

TEST_F(GamemanagerTest, SceneOutsideTheLevelScenesOnlyDresses) {
    prefs().setInt("Enviorment1", 3);
    prefs().setInt("Coller", 1);
    load("Other");
    // "Other" is fourth in the build list, index 3. The stored level 3 is valid, yet the scene
    // index decides: no stage, no labels and no move to a start point.
    EXPECT_EQ(gm().SCENE, 3);
    EXPECT_EQ(gm().Player->position(), glm::vec3(0.0f));
    for (int n = 0; n < 5; ++n) EXPECT_FALSE(gm().levelList[n].STAGE->activeSelf());
    EXPECT_EQ(ui().Task1text->text, "scene label 1");
    EXPECT_TRUE(gm().CatList[0].Cat->activeSelf());
    EXPECT_TRUE(named("COLLER")->child(1)->activeSelf());
    // "Glasses" was not stored, so it reads as 0 and the first pair is worn.
    EXPECT_TRUE(named("GLASSES")->child(0)->activeSelf());
}

TEST_F(GamemanagerTest, StartPointsSpreadOverExactlyTheFirstFive) {
    prefs().setInt("Enviorment1", 1);
    // Six slots for six start points, so the last one can be shown to stay unused.
    std::array<int, 6> seen{};
    for (std::uint64_t seed = 1; seed <= 250; ++seed) {
        // The draw is made during the load, so the generator is reseeded just before it. With
        // fixed seeds 1 to 250 the counts are the same on every run.
        e->random().reseed(seed);
        load("ENVIORMENT1");
        ASSERT_GE(gm().startpoint, 0);
        ASSERT_LT(gm().startpoint, 5);
        ++seen[static_cast<std::size_t>(gm().startpoint)];
        const glm::vec3 at = gm().Player->position();
        EXPECT_EQ(at, ui().Startpoint[gm().startpoint]->position());
        EXPECT_NE(at, ui().Startpoint[5]->position());
    }
    // With an even spread the standard deviation is about 6.3, so 30 lies roughly three below the
    // mean of 50: loose enough for chance, tight enough to expose a point that is seldom drawn.
    for (int i = 0; i < 5; ++i) EXPECT_GE(seen[i], 30) << "start point " << i;  // about 50 each
    EXPECT_EQ(seen[5], 0);
}

// A stored index outside its list stops the dress at that step with one warning; what came before stays.
TEST_F(GamemanagerTest, BadDressIndexStopsThatStepWithOneWarning) {
    struct Case {
        const char* key;
        int value;
        // What must still be visible after the stop. Dressing goes cat, coller, glasses: a bad
        // "Cat" leaves both flags false, a bad "Coller" only the second, and a bad "Glasses"
        // neither.
        bool catShown, collerShown;
    };
    for (const Case c :
         {Case{"Cat", 2, false, false}, Case{"Cat", -1, false, false}, Case{"Coller", 3, true, false},
          Case{"Coller", -1, true, false}, Case{"Glasses", 2, true, true}, Case{"Glasses", -5, true, true}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.value));
        restart(1);
        wh::Log::clear();
        prefs().setInt("Enviorment1", 4);
        prefs().setInt(c.key, c.value);
        load("ENVIORMENT1");
        EXPECT_EQ(warningsFrom("Gamemanager.onCreate"), 1);
        // The shorter name covers the whole manager. Together with the line above it shows that
        // the one warning came from the set-up and that no other method added one.
        EXPECT_EQ(warningsFrom("Gamemanager"), 1);
        // The level part of the set-up came first and stays.
        EXPECT_TRUE(gm().levelList[3].STAGE->activeSelf());
        EXPECT_EQ(ui().Task1text->text, "DestroyBench " + std::to_string(targetOf(4, DBench)) + " / ");
        EXPECT_EQ(gm().Player->position(), ui().Startpoint[gm().startpoint]->position());
        // tempcat stays empty when the cat index is bad, so the handle itself tells whether the
        // cat step was completed.
        EXPECT_EQ(static_cast<bool>(gm().tempcat), c.catShown);
        if (c.catShown) {
            EXPECT_TRUE(gm().CatList[0].Cat->activeSelf());
        }
        const wh::ObjectRef coller = named("COLLER"), glasses = named("GLASSES");
        EXPECT_EQ(coller->child(0)->activeSelf(), c.collerShown);
        // Hidden in all six rows: either the glasses index is the bad one, or the dress stopped
        // before it got there.
        EXPECT_FALSE(glasses->child(0)->activeSelf());
        // The scene runs on: the loop shows its counts and nothing else fails.
        e->runFrames(5);
        EXPECT_EQ(ui().task1counter->text, "0");
        EXPECT_EQ(warningsFrom("Gamemanager"), 1);
    }
}

// Without the HUD the start point is still drawn; moving the cat there is the step that stops.
TEST_F(GamemanagerTest, MissingHudStopsTheSetUpAfterTheStartPointDraw) {
    prefs().setInt("Enviorment1", 2);
    std::uint64_t seed = 1;
    int drawn = 0;
    // The increment also runs after the pass that finds a draw, so the seed in question is seed -
    // 1 afterwards. If seed 1 draws 3, the loop ends with seed at 2 and the restart below uses 1.
    for (; seed < 50 && drawn == 0; ++seed) {  // a seed whose first draw is not the field's default
        restart(seed);
        load("ENVIORMENT1");
        drawn = gm().startpoint;
    }
    ASSERT_NE(drawn, 0);
    restart(seed - 1);
    wh::Log::clear();
    const std::string level = levelScene("");
    const std::string hud = R"({"id": "hud", "name": "HUD", )";
    std::string noHud = level;
    // Adds "active": false right after the HUD's name. The search text must match the scene's JSON
    // exactly; if it is not found, replace throws std::out_of_range and the test fails rather than
    // running with a HUD.
    noHud.replace(noHud.find(hud), hud.size(), hud + R"("active": false, )");
    wh::installSceneFiles(*e, wh::SceneSource::memory({{"Splash", R"({"objects": []})"}, {"ENVIORMENT1", noHud}},
                                                      {{"coin", R"({"name": "Coin", "tag": "Coin"})"},
                                                       {"confetti", R"({"name": "Confetti"})"}}));
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    // The same seed gives the same nonzero draw, which proves that the draw was made before the
    // set-up stopped.
    EXPECT_EQ(gm().startpoint, drawn);
    EXPECT_EQ(gm().Player->position(), glm::vec3(0.0f));
    // Switching on the stage and dressing both come after the move, so neither has happened.
    EXPECT_FALSE(gm().levelList[1].STAGE->activeSelf());
    EXPECT_FALSE(gm().tempcat);
    EXPECT_EQ(warningsFrom("Gamemanager.onCreate"), 1);
}

// Progression ---------------------------------------------------------------------------------------

TEST_F(GamemanagerTest, ProgressionAdvancesLevelAndRaisesTheMarkerOnly) {
    struct Case {
        // The level goes up by one and wraps from 5 to 1. The marker becomes the larger of its old
        // value and level + 1, without the wrap: level 5 with marker 3 gives level 1 and marker 6,
        // level 2 with marker 5 gives level 3 and leaves 5.
        int level, marker, nextLevel, nextMarker;
    };
    const Case cases[] = {
        {2, 0, 3, 3}, {2, 2, 3, 3}, {4, 4, 5, 5}, {2, 5, 3, 5},  // replaying level 2 with the marker at 5 keeps levels
                                                                 // 4 and 5 open
        {2, 4, 3, 4}, {3, 3, 4, 4}, {5, 3, 1, 6}, {5, 5, 1, 6}, {3, 6, 4, 6}, {5, 6, 1, 6},
    };
    for (const int scene : {1, 2}) {
        for (const Case& c : cases) {
            SCOPED_TRACE("scene " + std::to_string(scene) + " level " + std::to_string(c.level) + " marker " +
                         std::to_string(c.marker));
            restart(1);
            const std::string level = envKey(scene), unlock = std::string("Unlock") + envKey(scene);
            const std::string other = envKey(3 - scene), otherUnlock = std::string("Unlock") + envKey(3 - scene);
            prefs().setInt(level, c.level);
            prefs().setInt(unlock, c.marker);
            // The other environment gets values of its own, 2 and 4, so a write to the wrong pair
            // of keys would be noticed below.
            prefs().setInt(other, 2);
            prefs().setInt(otherUnlock, 4);
            load(sceneName(scene));
            e->runFrames(1);
            // A Ref reads as false once its object is destroyed. This one is kept to prove that
            // the scene was really reloaded and not just set up again.
            const wh::Ref<Gamemanager> before = Gamemanager::Instance;
            // Paused on purpose, so that the scale of 1 checked below can only come from the call.
            e->setTimeScale(0.0f);
            if (scene == 1)
                gm().NextEnviorment1();
            else
                gm().NextEnviorment2();
            // The keys are written by the call itself, before the reload at the end of the frame,
            // because the new scene reads them in its set-up.
            EXPECT_EQ(prefs().getInt(level), c.nextLevel);
            EXPECT_EQ(prefs().getInt(unlock), c.nextMarker);
            EXPECT_EQ(prefs().getInt(other), 2);
            EXPECT_EQ(prefs().getInt(otherUnlock), 4);
            EXPECT_EQ(e->time().timeScale, 1.0f);
            // The scene reloads at the end of the frame and sets up the next level.
            e->runFrames(1);
            EXPECT_FALSE(before);
            EXPECT_EQ(e->scenes().activeBuildIndex(), scene);
            EXPECT_TRUE(gm().levelList[c.nextLevel - 1].STAGE->activeSelf());
        }
    }
}

// Per-frame loop ------------------------------------------------------------------------------------

TEST_F(GamemanagerTest, CountsShownPerLevel) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(std::string(envKey(c.scene)) + " level " + std::to_string(c.level));
        restart(1);
        prefs().setInt(envKey(c.scene), c.level);
        load(sceneName(c.scene));
        // Each counter gets a value of its own, so the number shown names the counter that was
        // read. The highest is 12 and the lowest target 20, so no count is met and moved on.
        for (int k = 0; k < 12; ++k) items().*kCounters[k] = k + 1;  // below every target
        e->runFrames(1);
        const std::array<wh::Ref<wh::Text>, 3> texts{ui().task1counter, ui().task2counter, ui().task3counter};
        const std::array<wh::Ref<wh::Bar>, 3> bars{ui().Task1Slider, ui().Task2Slider, ui().Task3Slider};
        for (int i = 0; i < 3; ++i) {
            // For scene 1 level 1, slot 1 is TBench with index 2, so the text must be "3" and the
            // bar must stand at 3.
            EXPECT_EQ(texts[i]->text, std::to_string(c.kinds[i] + 1)) << "slot " << i + 1;
            EXPECT_FLOAT_EQ(bars[i]->value(), static_cast<float>(c.kinds[i] + 1)) << "slot " << i + 1;
        }
    }
}

TEST_F(GamemanagerTest, HungerDrainsOnlyWhileStartIsOne) {
    // A wall ahead keeps the log quiet over the long run.
    loadAtOrigin(item("Wall", "Untagged", kAhead));
    e->runFor(5.0);
    EXPECT_FLOAT_EQ(hunger(), 100.0f);  // "START" is 0 from the first frame

    prefs().setInt("START", 1);
    // The glow flag ends the wait. The limit of 400 s only keeps the test from hanging if hunger
    // never falls.
    const double from = e->time().time;
    while (!gm().hungerglow && e->time().time - from < 400.0) e->runFrames(1);
    EXPECT_NEAR(e->time().time - from, 266.7, 0.5);  // 80 / 0.3 s
    EXPECT_LT(hunger(), 20.0f);

    prefs().setInt("START", 0);
    // Just below 20 at this point. It is kept both to show that nothing drains with "START" at 0
    // and to work out the time left.
    const float held = hunger();
    e->runFor(10.0);
    EXPECT_FLOAT_EQ(hunger(), held);

    prefs().setInt("START", 1);
    // Exhaustion sets the time scale to 0, and that ends this loop. From just under 20 at 0.3 per
    // second about 66.6 s remain, well inside the limit of 100.
    const double resumed = e->time().time;
    while (e->time().timeScale > 0.0f && e->time().time - resumed < 100.0) e->runFrames(1);
    EXPECT_NEAR(e->time().time - resumed, held / 0.3, 0.5);  // empty at about 333.3 s of drain in all
    EXPECT_TRUE(ui().LowStaminapanel->activeSelf());
}

TEST_F(GamemanagerTest, GlowStartsOncePerFallBelowTwenty) {
    loadAtOrigin(item("Wall", "Untagged", kAhead));
    // "START" is 0 after loadAtOrigin, so nothing drains and the bar stays exactly where the test
    // puts it.
    ui().hungerslider->setValue(20.0f);
    e->runFrames(1);
    EXPECT_FALSE(glow().isPlaying());  // exactly 20 stops it
    EXPECT_FALSE(gm().hungerglow);

    ui().hungerslider->setValue(19.9f);
    e->runFrames(1);
    EXPECT_TRUE(glow().isPlaying());
    EXPECT_TRUE(gm().hungerglow);
    // The effect lasts 0.5 s; started again every frame it would still be playing.
    e->runFor(1.0);
    EXPECT_FALSE(glow().isPlaying());
    // The flag stays set while the bar is under 20, and that is what prevents a new start in each
    // frame.
    EXPECT_TRUE(gm().hungerglow);

    // Back at 20 or more clears it; the next fall starts it once more.
    ui().hungerslider->setValue(40.0f);
    e->runFrames(1);
    EXPECT_FALSE(gm().hungerglow);
    ui().hungerslider->setValue(5.0f);
    e->runFrames(1);
    EXPECT_TRUE(glow().isPlaying());
}

TEST_F(GamemanagerTest, ExhaustionStopsOncePerArming) {
    loadAtOrigin(item("Wall", "Untagged", kAhead));
    ui().hungerslider->setValue(0.0f);
    e->runFrames(1);
    EXPECT_EQ(e->time().timeScale, 0.0f);
    // staminacheck is the arming: the stop needs it to be true and clears it, so an empty bar
    // stops the game once and not in every frame.
    EXPECT_FALSE(ui().staminacheck);
    EXPECT_TRUE(ui().LowStaminapanel->activeSelf());

    // Still empty, not armed: no second stop.
    ui().LowStaminapanel->setActive(false);
    e->setTimeScale(1.0f);
    e->runFrames(10);
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FALSE(ui().LowStaminapanel->activeSelf());

    ui().staminacheck = true;  // armed again (a finished rewarded video)
    e->runFrames(1);
    EXPECT_EQ(e->time().timeScale, 0.0f);
    EXPECT_TRUE(ui().LowStaminapanel->activeSelf());
}

TEST_F(GamemanagerTest, FirstRayThatHitsDecides) {
    // Straight ahead a breakable item, to the right a table, to the left a bone.
    loadAtOrigin(item("BarrellA", "Push", kAhead) + item("TableB", "table", kRight) + item("BoneC", "Bone", kLeft));
    EXPECT_EQ(gm().Temp, named("BarrellA"));
    EXPECT_EQ(prefs().getString("Attack"), "break");
    EXPECT_EQ(prefs().getString("Zuban"), "haan");
    EXPECT_EQ(wh::Log::count("Eat"), 0);  // the later rays were not cast

    // After the item the table: "Attack" still reads "break", so the press breaks the table.
    named("BarrellA")->setActive(false);
    e->runFrames(1);
    EXPECT_EQ(gm().Temp, named("TableB"));
    // A table sets Temp but does not write "Attack", so the value left by the barrel is still
    // there. This is why a table can be broken only after something else has set "break".
    EXPECT_EQ(prefs().getString("Attack"), "break");
    ASSERT_TRUE(wh::clickButton("Fire"));
    EXPECT_EQ(named("TableB")->tag(), "break");

    named("TableB")->setActive(false);
    e->runFrames(1);
    EXPECT_EQ(gm().Temp, named("BoneC"));
    EXPECT_EQ(prefs().getString("Attack"), "eat");
    EXPECT_EQ(prefs().getString("Zuban"), "haan");
    // The bone was in the scene from the start, but this is the first frame in which a ray reached
    // it, hence a single line.
    EXPECT_EQ(wh::Log::count("Eat"), 1);

    named("BoneC")->setActive(false);
    wh::Log::clear();
    e->runFrames(1);
    EXPECT_FALSE(gm().Temp);
    EXPECT_EQ(prefs().getString("Attack"), "notbreak");
    EXPECT_EQ(wh::Log::count("NULL object"), 1);
}

TEST_F(GamemanagerTest, RaysReachThreeUnits) {
    // Straight ahead only beyond reach (its face at 3.2 m); the second ray finds the item on the right.
    loadAtOrigin(item("FarBench", "PushObjects", {0.0f, 0.5f, 3.5f}) + item("NearBall", "PushObjectsCircle", kRight));
    // A ray that finds nothing within reach passes the decision on to the next one. The ball's
    // centre is 2.0 away, so its face is well inside.
    EXPECT_EQ(gm().Temp, named("NearBall"));
}

TEST_F(GamemanagerTest, DecisionTable) {
    struct Row {
        const char* tag;  // nullptr: nothing ahead
        // Hit: Temp becomes the object ahead. Unchanged: something is ahead but Temp keeps its old
        // value. None: Temp is emptied.
        enum { Hit, Unchanged, None } temp;
        const char* attack;
        const char* zuban;
        const char* line;
    };
    // "old" is the value stored before the frames, so in these columns it means that the key was
    // not written. The table row, for example, changes "Zuban" and leaves "Attack" alone.
    const Row rows[] = {
        {"PushObjects", Row::Hit, "break", "haan", nullptr},
        {"PushObjectsCircle", Row::Hit, "break", "haan", nullptr},
        {"Push", Row::Hit, "break", "haan", nullptr},
        {"table", Row::Hit, "old", "haan", nullptr},
        {"Bone", Row::Hit, "eat", "old", "Eat"},
        {"Untagged", Row::Unchanged, "notbreak", "nai", nullptr},
        {"break", Row::Unchanged, "notbreak", "nai", nullptr},
        {"Coin", Row::Unchanged, "notbreak", "nai", nullptr},
        {nullptr, Row::None, "notbreak", "old", "NULL object"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag ? r.tag : "nothing");
        restart(1);
        prefs().setInt("Enviorment1", 1);
        load("ENVIORMENT1", (r.tag ? item("Thing", r.tag, kAhead) : "") + R"(,{"name": "Marker"})");
        // Moves the cat without running a frame, unlike loadAtOrigin. The first look-ahead must
        // come after Temp and both keys have been preset, or "unchanged" could not be told from
        // "written earlier".
        gm().Player->setPosition(glm::vec3(0.0f));
        // Has no collider, so no ray can hit it. If Temp still refers to it, the look-ahead did
        // not touch Temp.
        const wh::ObjectRef marker = named("Marker");
        gm().Temp = marker;
        prefs().setString("Attack", "old");
        prefs().setString("Zuban", "old");
        wh::Log::clear();
        e->runFrames(2);  // a fixed step has placed the world for the casts
        if (r.temp == Row::Hit) {
            EXPECT_EQ(gm().Temp, named("Thing"));
        }
        if (r.temp == Row::Unchanged) {
            EXPECT_EQ(gm().Temp, marker);
        }
        if (r.temp == Row::None) {
            EXPECT_FALSE(gm().Temp);
        }
        EXPECT_EQ(prefs().getString("Attack"), r.attack);
        EXPECT_EQ(prefs().getString("Zuban"), r.zuban);
        if (r.line) {
            // One line for each of the two frames.
            EXPECT_EQ(wh::Log::count(r.line), 2);
        }
        // The sum covers both messages, so a bone row with 2 lines of "Eat" must have none of
        // "NULL object", and rows without a line must have neither.
        EXPECT_EQ(wh::Log::count("Eat") + wh::Log::count("NULL object"), r.line ? 2 : 0);
    }
}

// Attack button and breaking ------------------------------------------------------------------------

TEST_F(GamemanagerTest, BreakingABarrelCountsSoundsRevealsPiecesDropsACoinAndHidesIt) {
    // The intact model starts visible and the pieces hidden, so the break has to change states in
    // both directions. The odd names cover children that must not be revealed.
    const std::string pieces = R"({"name": "CompleteBarrel"}, {"name": "Piece_A", "active": false},
        {"name": "Piece_1", "active": false}, {"name": "ShardComplete", "active": false},
        {"name": "Piece_B", "active": false})";
    loadAtOrigin(item("Barrell_01", "PushObjects", kAhead, pieces));
    const wh::ObjectRef barrel = named("Barrell_01");
    ASSERT_EQ(gm().Temp, barrel);

    ASSERT_TRUE(wh::clickButton("Fire"));
    const double pressed = e->time().time;
    EXPECT_EQ(items().destroybarrelcounter, 1);
    // All destroy counters asserted here are sums of the others, so a break counted under a second
    // kind would make the total nonzero.
    EXPECT_EQ(items().destroyboxcounter + items().destroybenchcounter + items().destroyballcounter +
                  items().destroypumpkincounter,
              0);
    EXPECT_TRUE(audio("BarrelDestroySound").isPlaying());
    EXPECT_FALSE(audio("PumpkinDestroySound").isPlaying());
    EXPECT_FALSE(audio("BoxDestroySound").isPlaying());
    EXPECT_EQ(barrel->tag(), "break");
    // Breaking hides the intact model and reveals Piece_A and Piece_B, while Piece_1 and
    // ShardComplete stay hidden. at() throws for a child that is not listed, so an unexpected one
    // cannot pass unnoticed.
    const std::map<std::string, bool> shown{
        {"CompleteBarrel", false}, {"Piece_A", true}, {"Piece_1", false}, {"ShardComplete", false}, {"Piece_B", true}};
    for (int i = 0; i < barrel->childCount(); ++i)
        EXPECT_EQ(barrel->child(i)->activeSelf(), shown.at(barrel->child(i)->name())) << barrel->child(i)->name();
    const std::vector<wh::ObjectRef> coins = wh::findAllWithTag("Coin");
    // Asserted rather than expected, because coins[0] is read next and an empty list would be out
    // of bounds.
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->position(), barrel->position());
    // glm takes w first, so this is the identity: the coin takes the barrel's position but not a
    // rotation of its own.
    EXPECT_EQ(coins[0]->rotation(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));

    // The button cools down for 1 s of game time.
    EXPECT_FALSE(fire().interactable);
    // clickButton returns false when the button cannot be pressed, so the cool-down really blocks
    // a second break.
    EXPECT_FALSE(wh::clickButton("Fire"));
    runUntil(pressed + 0.95);
    EXPECT_FALSE(fire().interactable);
    runUntil(pressed + 1.05);
    EXPECT_TRUE(fire().interactable);

    // Hidden 2 s after the break.
    runUntil(pressed + 1.95);
    EXPECT_TRUE(barrel->activeSelf());
    runUntil(pressed + 2.05);
    EXPECT_FALSE(barrel->activeSelf());
    EXPECT_EQ(barrel->tag(), "break");
    EXPECT_EQ(warningsFrom("Gamemanager"), 0);
}

TEST_F(GamemanagerTest, BreakClassifiesByNameInOrder) {
    struct Case {
        const char* name;
        int kind;           // -1: no counter
        const char* sound;  // nullptr: silent
    };
    // The first match wins and case counts. "BenchBall" is a bench, not a ball, and
    // "BigPumpkinWood" a pumpkin, not a box. "yellowBall" and "greenWood" have a sound but no
    // counter, although they contain "Ball" and "Wood". "Box" and "barrell" match nothing.
    const Case cases[] = {
        {"Barrell_Wood", DBarrel, "BarrelDestroySound"},
        {"BenchBall", DBench, "PumpkinDestroySound"},
        {"BigPumpkinWood", DPumpkin, "PumpkinDestroySound"},
        {"yellowBall", -1, "PumpkinDestroySound"},
        {"greenWood", -1, "PumpkinDestroySound"},
        {"Ball_2", DBall, "PumpkinDestroySound"},
        {"WoodCrate", DBox, "BoxDestroySound"},
        {"Box", -1, nullptr},
        {"barrell", -1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart(1);
        loadAtOrigin(item(c.name, "Push", kAhead));
        ASSERT_TRUE(wh::clickButton("Fire"));
        for (const int k : {DBarrel, DBench, DBall, DPumpkin, DBox})
            EXPECT_EQ(items().*kCounters[k], k == c.kind ? 1 : 0) << testsupport::kTargetNames[k];
        for (const char* s : {"BarrelDestroySound", "PumpkinDestroySound", "BoxDestroySound"})
            EXPECT_EQ(audio(s).isPlaying(), c.sound && std::string(s) == c.sound) << s;
        // The coin does not depend on the name: even an item with no counter and no sound drops
        // one.
        EXPECT_EQ(wh::findAllWithTag("Coin").size(), 1u);
    }
}

TEST_F(GamemanagerTest, BreakMeetingItsTargetIsCheckedAtOnce) {
    // Level 1 of the first environment: slot 3 is "destroy barrel", here with a target of 1.
    loadAtOrigin(item("Barrell", "Push", kAhead), 1, {{DBarrel, 1}});
    ASSERT_TRUE(wh::clickButton("Fire"));
    // The break raises the count from 0 to 1, the check finds the target of 1 met and raises it to
    // 2. The test runs no frame in between, so a check left to the frame loop would still show 1.
    EXPECT_EQ(items().destroybarrelcounter, 2);  // one past the target: the check ran after the count
    EXPECT_TRUE(ui().task3Tick->activeSelf());
}

TEST_F(GamemanagerTest, BenchAndPumpkinNamesHideEveryPiece) {
    const std::string pieces = R"({"name": "Leg", "active": false}, {"name": "Seat", "active": false})";
    for (const char* name : {"BenchWood", "Pumpkin_3"}) {
        SCOPED_TRACE(name);
        restart(1);
        loadAtOrigin(item(name, "PushObjects", kAhead, pieces));
        ASSERT_TRUE(wh::clickButton("Fire"));
        // Temp still refers to the broken item right after the press, so its children can be read
        // through it.
        const wh::ObjectRef it = gm().Temp;
        EXPECT_FALSE(it->child(0)->activeSelf());
        EXPECT_FALSE(it->child(1)->activeSelf());
    }
    // Only a name that starts with them: an "OldBench" shows its pieces.
    restart(1);
    loadAtOrigin(item("OldBench", "PushObjects", kAhead, pieces));
    ASSERT_TRUE(wh::clickButton("Fire"));
    // Counting and revealing use different tests on the name: "Bench" anywhere in it counts as a
    // bench, but only a name that begins with it keeps the pieces hidden.
    EXPECT_EQ(items().destroybenchcounter, 1);
    EXPECT_TRUE(gm().Temp->child(0)->activeSelf());
    EXPECT_TRUE(gm().Temp->child(1)->activeSelf());
}

TEST_F(GamemanagerTest, TwoItemsBrokenWithinTwoSecondsAreBothHidden) {
    loadAtOrigin(item("BarrellA", "Push", kAhead) + item("BarrellB", "Push", kRight));
    const wh::ObjectRef a = named("BarrellA"), b = named("BarrellB");
    ASSERT_TRUE(wh::clickButton("Fire"));
    const double first = e->time().time;
    // Moved away and not switched off, so that A's own hiding at 2 s can still be observed.
    a->setPosition({50.0f, 0.5f, 0.0f});  // out of the way: the second ray finds B
    // 1.1 s is past the button's cool-down of 1 s but before A is hidden at 2 s, so B is broken
    // while A is still waiting.
    runUntil(first + 1.1);
    ASSERT_EQ(gm().Temp, b);
    ASSERT_TRUE(wh::clickButton("Fire"));
    const double second = e->time().time;
    // Guards the point of the test: if the second press came later than this, the two waits would
    // not overlap.
    EXPECT_LT(second - first, 2.0);
    EXPECT_EQ(items().destroybarrelcounter, 2);

    runUntil(first + 2.05);
    // Each item is hidden 2 s after its own break. If only the last broken item were remembered, A
    // would stay visible and B would go too early.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    runUntil(second + 2.05);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    EXPECT_EQ(wh::findAllWithTag("Coin").size(), 2u);
}

TEST_F(GamemanagerTest, EatingABoneFeedsHidesItAndCountsIt) {
    loadAtOrigin(item("Bone1", "Bone", kAhead));
    ui().hungerslider->setValue(50.0f);
    const wh::ObjectRef bone = named("Bone1");
    ASSERT_EQ(gm().Temp, bone);
    ASSERT_TRUE(wh::clickButton("Fire"));
    // A bone is worth 20: 50 + 20 = 70.
    EXPECT_FLOAT_EQ(hunger(), 70.0f);
    EXPECT_FALSE(bone->activeSelf());
    EXPECT_EQ(ui().Bonecounter, 1);  // through PlayBoneAnim
    EXPECT_EQ(prefs().getInt("Bone"), 1);
    EXPECT_TRUE(wh::findAllWithTag("Coin").empty());
    EXPECT_FALSE(fire().interactable);

    // A meal past the top fills the bar only.
    e->runFor(1.1);
    ui().hungerslider->setValue(90.0f);
    // The bone is hidden, so the look-ahead of the past frames no longer found it and moved
    // "Attack" and Temp on. Both are put back directly before the press, with no frame between to
    // overwrite them.
    prefs().setString("Attack", "eat");
    gm().Temp = bone;
    ASSERT_TRUE(wh::clickButton("Fire"));
    // 90 + 20 would be 110; the bar stops at its maximum of 100.
    EXPECT_FLOAT_EQ(hunger(), 100.0f);
}

TEST_F(GamemanagerTest, MissPlaysTheMissSoundOnlyAndCoolsDownOnGameTime) {
    loadAtOrigin(item("Wall", "Untagged", kAhead));
    // An untagged wall counts as something ahead that cannot be attacked, which gives "notbreak",
    // the value that leads to the miss sound.
    ASSERT_EQ(prefs().getString("Attack"), "notbreak");
    ASSERT_TRUE(wh::clickButton("Fire"));
    EXPECT_TRUE(audio("MissAttackSound").isPlaying());
    EXPECT_EQ(named("Wall")->tag(), "Untagged");
    EXPECT_TRUE(wh::findAllWithTag("Coin").empty());
    EXPECT_EQ(items().destroybarrelcounter + items().destroyboxcounter, 0);
    EXPECT_FALSE(fire().interactable);
    // Paused, the cool-down waits.
    e->setTimeScale(0.0f);
    // Three times the cool-down passes here with the time scale at 0, and none of it counts. The
    // button comes back only after a full second at scale 1.
    e->runFor(3.0);
    EXPECT_FALSE(fire().interactable);
    e->setTimeScale(1.0f);
    e->runFor(1.05);
    EXPECT_TRUE(fire().interactable);
}

TEST_F(GamemanagerTest, UnknownAttackValueOnlyCoolsDown) {
    prefs().setString("Attack", "");
    prefs().setInt("Enviorment1", 1);
    // Uses load() and runs no frame, because the first look-ahead would overwrite the stored
    // "Attack". The item stands far off so that it plays no part.
    load("ENVIORMENT1", item("BarrellA", "Push", {50.0f, 0.5f, 50.0f}));
    ASSERT_TRUE(wh::clickButton("Fire"));
    EXPECT_FALSE(audio("MissAttackSound").isPlaying());
    EXPECT_FALSE(fire().interactable);
    EXPECT_EQ(warningsFrom("Gamemanager"), 0);
}

// "break" or "eat" left from an earlier run, pressed before this scene's first look-ahead: the press
// runs the cool-down and nothing else.
TEST_F(GamemanagerTest, AttackWithNoItemOnlyCoolsDown) {
    for (const char* attack : {"break", "eat"}) {
        SCOPED_TRACE(attack);
        restart(1);
        wh::Log::clear();
        // Stored before the load and pressed before any frame, so the value survives while Temp is
        // still empty. That is the one moment when "break" or "eat" can meet no item.
        prefs().setString("Attack", attack);
        prefs().setInt("Enviorment1", 1);
        load("ENVIORMENT1", item("BarrellA", "Push", {50.0f, 0.5f, 50.0f}));
        ASSERT_FALSE(gm().Temp);
        ui().hungerslider->setValue(50.0f);
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_FALSE(fire().interactable);
        EXPECT_EQ(warningsFrom("Gamemanager"), 0);
        // The bar is set to 50 so that a meal without a bone would show as 70.
        EXPECT_FLOAT_EQ(hunger(), 50.0f);
        EXPECT_TRUE(wh::findAllWithTag("Coin").empty());
        // No object may have been retagged, which is the trace that a break leaves on its item.
        EXPECT_TRUE(wh::findAllWithTag("break").empty());
        EXPECT_EQ(items().destroybarrelcounter, 0);
        EXPECT_EQ(ui().Bonecounter, 0);
        EXPECT_EQ(prefs().getInt("Bone"), 0);
        EXPECT_FALSE(audio("MissAttackSound").isPlaying());
        // The cool-down also has to end normally, or a press without an item would leave the
        // button dead.
        e->runFor(1.1);
        EXPECT_TRUE(fire().interactable);
    }
}

}  // namespace
