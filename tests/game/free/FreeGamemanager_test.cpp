// The free-roam manager in a small free-roam scene: the dress and nothing else on creation, no hunger
// drain, glow or stop, the shared look-ahead and attack button, breaking that counts nothing, and a
// bone that stays to be eaten again.
#include "game/free/FreeGamemanager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "game/level/ItemsBreak.h"
#include "game/play/Uiscripts.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/free/FreeFixture.h"

namespace {

using game::FreeGamemanager;
using game::ItemsBreak;
using game::Uiscripts;

std::string str(float v) { return std::to_string(v); }
std::string vec(glm::vec3 v) { return "[" + str(v.x) + ", " + str(v.y) + ", " + str(v.z) + "]"; }

// Where the scene puts the cat; the items are laid out around it.
constexpr glm::vec3 kCat{2.0f, 0.0f, -1.0f};
// Straight ahead of point1, and along the second and third rays (30 degrees right and left).
const glm::vec3 kAhead = kCat + glm::vec3{0.0f, 0.5f, 1.5f};
const glm::vec3 kRight = kCat + glm::vec3{1.0f, 0.5f, 1.732f};
const glm::vec3 kLeft = kCat + glm::vec3{-1.0f, 0.5f, 1.732f};

// A free-roam scene: the HUD's hunger bar and bone pictures (its own frame work off), the sounds, the
// cat rig with two cat models and the look-ahead points, collars, glasses, the glow, the attack button,
// a level's counters (which free roam must leave alone) and the manager. `extra` adds items.
std::string freeScene(const std::string& extra) {
    return R"({"objects": [
  {"name": "Main Camera", "position": [0, 2, -6], "components": [{"type": "Camera", "main": true}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Fire", "components": [{"type": "UiRect"},
      {"type": "Button", "onClick": [{"target": "#gm", "op": "Attackbtn"}]}]},
    {"id": "hunger", "name": "HungerBar", "components": [{"type": "Bar", "minValue": 0, "maxValue": 100, "value": 100}]},
    {"id": "lowpanel", "name": "LowStaminapanel", "active": false},
    {"id": "boneCollector", "name": "BoneCollector", "position": [1100, 700, 0]},
    {"id": "boneAnim", "name": "BoneAnim", "children": [{"name": "b0", "active": false, "components": [{"type": "Image"}]}]}
  ]},
  {"name": "HUD", "components": [{"type": "Uiscripts", "enabled": false, "hungerslider": "#hunger",
    "LowStaminapanel": "#lowpanel", "BoneAnim": "#boneAnim", "BoneCollector": "#boneCollector"}]},
)" +
           freetest::soundRegistry({"MissAttackSound", "BarrelDestroySound", "PumpkinDestroySound", "BoxDestroySound",
                                    "CoinCollectSound"}) +
           R"(,
  {"name": "LevelCounters", "components": [{"type": "ItemsBreak"}]},
  {"id": "rig", "name": "CatRig", "tag": "Player", "position": )" +
           vec(kCat) + R"(, "children": [
    {"id": "ahead", "name": "point1", "position": [0, 0.5, 0]},
    {"id": "right", "name": "point2", "position": [0, 0.5, 0], "rotation": [0, 30, 0]},
    {"id": "left", "name": "point3", "position": [0, 0.5, 0], "rotation": [0, -30, 0]},
    {"id": "cat0", "name": "CatTabby", "tag": "Cat", "active": false},
    {"id": "cat1", "name": "CatWhite", "tag": "Cat", "active": false}
  ]},
  {"name": "COLLER", "children": [
    {"name": "Coller0", "active": false}, {"name": "Coller1", "active": false}, {"name": "Coller2", "active": false}]},
  {"name": "GLASSES", "children": [{"name": "Glasses0", "active": false}, {"name": "Glasses1", "active": false},
                                   {"name": "Glasses2", "active": false}]},
  {"name": "LightGlow", "components": [{"type": "ParticleEffect", "duration": 0.5, "loop": false, "playOnAwake": false}]},
  {"id": "gm", "name": "FreeManager", "components": [{"type": "FreeGamemanager",
    "Player": "#rig", "point1": "#ahead", "point2": "#right", "point3": "#left", "spawncoin": {"prefab": "coin"},
    "CatList": [{"Cat": "#cat0"}, {"Cat": "#cat1"}]}]}
)" + extra +
           "\n]}";
}

// An item with a static box collider of 0.6 m.
std::string item(const std::string& name, const std::string& tag, glm::vec3 at, const std::string& children = "") {
    return R"(,{"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": )" + vec(at) +
           R"(, "components": [{"type": "BoxCollider", "size": [0.6, 0.6, 0.6]}], "children": [)" + children + "]}";
}

class FreeGamemanagerTest : public freetest::FreeTest {
protected:
    // A fresh engine with `extra` loaded; `stored` integers are in its store before the load.
    void load(const std::string& extra, const std::map<std::string, int>& stored = {}) {
        freshEngine();
        for (const auto& [key, value] : stored) wh::prefs().setInt(key, value);
        loadFree(freeScene(extra), wh::SceneSource::memory({}, {{"coin", R"({"name": "Coin", "tag": "Coin"})"}}));
    }
    // Loads and runs two frames: a fixed step has placed the world for the casts.
    void loadAndLook(const std::string& extra) {
        load(extra);
        e->runFrames(2);
    }

    FreeGamemanager& gm() { return *FreeGamemanager::Instance; }
    Uiscripts& ui() { return *Uiscripts::instance; }
    wh::Prefs& prefs() { return wh::prefs(); }
    wh::ObjectRef named(const std::string& name) { return wh::find(name); }
    bool playing(const std::string& name) { return named(name)->getComponent<wh::AudioSource>()->isPlaying(); }
    wh::Button& fire() { return *named("Fire")->getComponent<wh::Button>(); }
    float hunger() { return ui().hungerslider->value(); }
    int destroyCounts() {
        const ItemsBreak& c = *named("LevelCounters")->getComponent<ItemsBreak>();
        return c.destroybarrelcounter + c.destroybenchcounter + c.destroyballcounter + c.destroypumpkincounter +
               c.destroyboxcounter + c.destroypotcounter;
    }
    void runUntil(double gameSeconds) {
        while (e->time().time < gameSeconds) e->runFrames(1);
    }
};

// Creation dresses the cat and does nothing else: no start point, whatever the build index.
TEST_F(FreeGamemanagerTest, DressesTheCatAndLeavesItWhereTheSceneHasIt) {
    load(item("Wall", "Untagged", kAhead), {{"Cat", 1}, {"Coller", 2}, {"Glasses", 1}, {"START", 1}});
    EXPECT_EQ(FreeGamemanager::Instance, named("FreeManager")->getComponent<FreeGamemanager>());
    EXPECT_TRUE(named("CatRig")->findChild("CatWhite")->activeSelf());
    EXPECT_FALSE(named("CatRig")->findChild("CatTabby")->activeSelf());
    EXPECT_EQ(gm().tempcat, named("CatRig")->findChild("CatWhite"));
    EXPECT_TRUE(named("COLLER")->findChild("Coller2")->activeSelf());
    EXPECT_FALSE(named("COLLER")->findChild("Coller0")->activeSelf());
    EXPECT_FALSE(named("COLLER")->findChild("Coller1")->activeSelf());
    EXPECT_TRUE(named("GLASSES")->findChild("Glasses1")->activeSelf());
    EXPECT_FALSE(named("GLASSES")->findChild("Glasses0")->activeSelf());
    EXPECT_FALSE(named("GLASSES")->findChild("Glasses2")->activeSelf());

    e->runFrames(1);
    EXPECT_EQ(prefs().getInt("START"), 0);
    EXPECT_TRUE(wh::Log::contains("Cat 1 Coller 2 Glasses 1"));
    e->runFor(1.0);
    EXPECT_EQ(named("CatRig")->position(), kCat);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FreeGamemanagerTest, HungerNeverDrainsGlowsOrStops) {
    loadAndLook(item("Wall", "Untagged", kAhead));
    prefs().setInt("START", 1);
    e->runFor(30.0);
    EXPECT_FLOAT_EQ(hunger(), 100.0f);

    ui().hungerslider->setValue(10.0f);
    e->runFor(1.0);
    EXPECT_FLOAT_EQ(hunger(), 10.0f);
    EXPECT_FALSE(named("LightGlow")->getComponent<wh::ParticleEffect>()->isPlaying());
    EXPECT_FALSE(gm().hungerglow);

    ui().hungerslider->setValue(0.0f);
    e->runFor(1.0);
    EXPECT_EQ(e->time().timeScale, 1.0f);
    EXPECT_FALSE(ui().LowStaminapanel->activeSelf());
    EXPECT_TRUE(gm().staminacheck);
    EXPECT_EQ(warnings(), 0);
}

// The level's decision table, through the free-roam manager and each of its three rays. `Temp` starts
// at a marker, "Attack" and "Zuban" at "old", so what a row leaves alone shows.
TEST_F(FreeGamemanagerTest, LookAheadDecides) {
    struct Row {
        const char* tag;  // nullptr: nothing ahead
        glm::vec3 at;
        const char* temp;  // the name `Temp` ends with; "" for none
        const char* attack;
        const char* zuban;
        int eat, nothing;  // "Eat" and "NULL object" lines over two frames
    };
    const Row rows[] = {
        {"PushObjects", kAhead, "Thing", "break", "haan", 0, 0},
        {"Push", kRight, "Thing", "break", "haan", 0, 0},
        {"PushObjectsCircle", kLeft, "Thing", "break", "haan", 0, 0},
        {"table", kAhead, "Thing", "old", "haan", 0, 0},
        {"Bone", kLeft, "Thing", "eat", "old", 2, 0},
        {"Untagged", kRight, "Marker", "notbreak", "nai", 0, 0},
        {nullptr, kAhead, "", "notbreak", "old", 0, 2},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag ? r.tag : "nothing");
        load((r.tag ? item("Thing", r.tag, r.at) : "") + R"(,{"name": "Marker"})");
        gm().Temp = named("Marker");
        prefs().setString("Attack", "old");
        prefs().setString("Zuban", "old");
        e->runFrames(2);
        EXPECT_EQ(gm().Temp ? gm().Temp->name() : "", r.temp);
        EXPECT_EQ(prefs().getString("Attack"), r.attack);
        EXPECT_EQ(prefs().getString("Zuban"), r.zuban);
        EXPECT_EQ(wh::Log::count("Eat"), r.eat);
        EXPECT_EQ(wh::Log::count("NULL object"), r.nothing);
    }
}

TEST_F(FreeGamemanagerTest, BreakingABarrelSoundsRevealsDropsACoinAndHidesItCountingNothing) {
    const std::string pieces = R"({"name": "CompleteBarrel"}, {"name": "Piece_A", "active": false},
        {"name": "Piece_1", "active": false}, {"name": "ShardComplete", "active": false})";
    loadAndLook(item("Barrell_01", "PushObjects", kAhead, pieces));
    const wh::ObjectRef barrel = named("Barrell_01");
    ASSERT_EQ(gm().Temp, barrel);

    ASSERT_TRUE(wh::clickButton("Fire"));
    const double pressed = e->time().time;
    EXPECT_TRUE(playing("BarrelDestroySound"));
    EXPECT_EQ(barrel->tag(), "break");
    EXPECT_FALSE(barrel->findChild("CompleteBarrel")->activeSelf());
    EXPECT_TRUE(barrel->findChild("Piece_A")->activeSelf());
    EXPECT_FALSE(barrel->findChild("Piece_1")->activeSelf());
    EXPECT_FALSE(barrel->findChild("ShardComplete")->activeSelf());
    const std::vector<wh::ObjectRef> coins = wh::findAllWithTag("Coin");
    ASSERT_EQ(coins.size(), 1u);
    EXPECT_EQ(coins[0]->position(), barrel->position());
    EXPECT_EQ(destroyCounts(), 0);

    EXPECT_EQ(warnings(), 0);  // neither counters nor objectives were asked for
    EXPECT_FALSE(wh::clickButton("Fire"));

    // The button cools down for 1 s; the barrel goes 2 s after the break.
    struct Moment {
        double after;
        bool fireOn, barrelShown;
    };
    for (const Moment m :
         {Moment{0.95, false, true}, Moment{1.05, true, true}, Moment{1.95, true, true}, Moment{2.05, true, false}}) {
        runUntil(pressed + m.after);
        EXPECT_EQ(fire().interactable, m.fireOn) << m.after;
        EXPECT_EQ(barrel->activeSelf(), m.barrelShown) << m.after;
    }
}

TEST_F(FreeGamemanagerTest, BreakSoundsAsInALevel) {
    const std::map<std::string, const char*> cases{
        {"Barrell_Wood", "BarrelDestroySound"}, {"BenchBall", "PumpkinDestroySound"},
        {"Pumpkin_2", "PumpkinDestroySound"},   {"yellowBox", "PumpkinDestroySound"},
        {"greenWood", "PumpkinDestroySound"},   {"Ball_2", "PumpkinDestroySound"},
        {"WoodCrate", "BoxDestroySound"},       {"Box", nullptr},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        loadAndLook(item(name, "Push", kAhead));
        ASSERT_TRUE(wh::clickButton("Fire"));
        for (const char* s : {"BarrelDestroySound", "PumpkinDestroySound", "BoxDestroySound"})
            EXPECT_EQ(playing(s), expected && std::string(s) == expected) << s;
        EXPECT_EQ(wh::findAllWithTag("Coin").size(), 1u);
        EXPECT_EQ(destroyCounts(), 0);
        EXPECT_EQ(warnings(), 0);
    }
}

TEST_F(FreeGamemanagerTest, ABoneStaysAndIsEatenAgainUpToTheTop) {
    loadAndLook(item("Bone1", "Bone", kAhead));
    ui().hungerslider->setValue(50.0f);
    const wh::ObjectRef bone = named("Bone1");
    const float expected[] = {70.0f, 90.0f, 100.0f};
    for (int meal = 0; meal < 3; ++meal) {
        SCOPED_TRACE(meal);
        ASSERT_EQ(gm().Temp, bone);
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_FLOAT_EQ(hunger(), expected[meal]);
        EXPECT_TRUE(bone->activeSelf());
        EXPECT_EQ(ui().Bonecounter, meal + 1);
        EXPECT_EQ(prefs().getInt("Bone"), meal + 1);
        EXPECT_FALSE(fire().interactable);
        e->runFor(1.05);
    }
    EXPECT_TRUE(wh::findAllWithTag("Coin").empty());
    EXPECT_EQ(warnings(), 0);
}

// A miss only sounds; "break" or "eat" left from an earlier run, pressed before the first look-ahead,
// and any other value, change nothing. Every press cools the button down.
TEST_F(FreeGamemanagerTest, PressesThatBreakAndEatNothing) {
    struct Case {
        const char* attack;
        bool miss;
    };
    for (const Case c : {Case{"notbreak", true}, Case{"break", false}, Case{"eat", false}, Case{"", false}}) {
        SCOPED_TRACE(c.attack);
        load(item("BarrellA", "Push", kCat + glm::vec3{50.0f, 0.5f, 50.0f}));
        prefs().setString("Attack", c.attack);
        ui().hungerslider->setValue(50.0f);
        ASSERT_FALSE(gm().Temp);
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_EQ(playing("MissAttackSound"), c.miss);
        EXPECT_FALSE(fire().interactable);
        EXPECT_FLOAT_EQ(hunger(), 50.0f);
        EXPECT_EQ(ui().Bonecounter, 0);
        EXPECT_TRUE(wh::findAllWithTag("Coin").empty());
        EXPECT_TRUE(wh::findAllWithTag("break").empty());
        EXPECT_EQ(warnings(), 0);
        e->runFor(1.05);
        EXPECT_TRUE(fire().interactable);
    }
}

}  // namespace
