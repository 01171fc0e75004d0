// The cat's contacts in free roam: every pushable item sounds on its first two contacts and counts
// nothing, the checks run in turn (wheat and items go on to the animal check, the boy to the later ones),
// coins reach the wallet, and people react silently, for 6 s, each reaction restoring its own person.
#include "game/free/FreeItembreak.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "game/level/ItemsBreak.h"
#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/anim/anim.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/free/FreeFixture.h"

using namespace game;
using wh::ObjectRef;

namespace {

const char* const kSounds[] = {"touchsound",     "CoinCollectSound", "PumpkinDestroySound",
                               "BoyScreamSound", "GirlScreamSound",  "ChickenSound",
                               "DogSound",       "DuckSound",        "Ratsound"};

// Sounds, the HUD's coin pictures (its frame work off), a level's counters that free roam must leave
// alone, the cat's rig, the people, a wheat bundle and a coin. There are no objectives: a call to them
// would stop the contact with a warning.
std::string freeScene() {
    return R"({ "objects": [
  { "name": "Main Camera", "position": [0, 2, -10], "components": [ { "type": "Camera", "main": true } ] },
  )" + freetest::soundRegistry(std::begin(kSounds), std::end(kSounds)) +
           R"(,
  { "name": "HUD", "components": [ { "type": "Uiscripts", "enabled": false,
      "CoinAnim": "#coinPictures", "CoinCollector": "#coinCounter" } ],
    "children": [
      { "id": "coinCounter", "name": "CoinCounter", "position": [1200, 680, 0] },
      { "id": "coinPictures", "name": "CoinPictures", "children": [ { "name": "c0", "active": false } ] } ] },
  { "name": "LevelCounters", "components": [ { "type": "ItemsBreak" } ] },
  { "name": "CatRig", "tag": "Player", "position": [0, 1, 0], "components": [
      { "type": "Rigidbody", "useGravity": false, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true },
      { "type": "CapsuleCollider", "radius": 0.3, "height": 1 },
      { "type": "FreeItembreak" } ] },
  { "name": "Boy", "tag": "Boy", "position": [0, 1, 3], "components": [ { "type": "Animator" }, { "type": "BoxCollider" } ] },
  { "name": "Girl", "tag": "Girl", "position": [-20, 0, 0], "components": [ { "type": "Animator" }, { "type": "BoxCollider" } ] },
  { "name": "RatWheat", "tag": "Wheat", "position": [10, 3, 0], "children": [
    { "name": "PieceA", "components": [ { "type": "Rigidbody", "isKinematic": true },
                                        { "type": "BoxCollider", "enabled": false, "size": [0.2, 0.2, 0.2] } ] },
    { "name": "PieceB", "position": [0.5, 0, 0], "components": [ { "type": "Rigidbody", "isKinematic": true } ] } ] },
  { "name": "GoldCoin", "tag": "Coin", "position": [1, 1, 2] } ] })";
}

struct FreeItembreakTest : freetest::FreeTest {
    wh::Ref<FreeItembreak> cat;

    void SetUp() override {
        FreeTest::SetUp();
        start(freeScene());
        cat = wh::find("CatRig")->getComponent<FreeItembreak>();
    }

    AudioManagerScript& sounds() { return *AudioManagerScript::instance; }
    wh::AudioSource& sound(const std::string& name) { return *wh::find(name)->getComponent<wh::AudioSource>(); }
    void silence() {
        for (const char* s : kSounds) sound(s).stop();
    }
    std::set<std::string> playing() {
        std::set<std::string> out;
        for (const char* s : kSounds)
            if (sound(s).isPlaying()) out.insert(s);
        return out;
    }
    // A contact as the physics world reports it, through the engine's callback boundary.
    void bump(ObjectRef other) {
        e->invoke(*cat, "onCollisionBegin", [&] { cat->onCollisionBegin(wh::Collision{other}); });
    }
    ObjectRef item(const std::string& name, const std::string& tag) {
        ObjectRef o = e->createObject(name);
        o->setTag(tag);
        e->createObject("Marker", o)->addComponent<wh::Indicator>();
        return o;
    }
    static bool indicatorOn(ObjectRef o) { return o->getComponentInChildren<wh::Indicator>(true)->isOn(); }
    int levelCounts() {
        const ItemsBreak& c = *wh::find("LevelCounters")->getComponent<ItemsBreak>();
        return c.touchbarrelcounter + c.touchpotcounter + c.touchbenchcounter + c.touchballcounter +
               c.touchpumpkincounter + c.touchboxcounter;
    }
};

}  // namespace

TEST_F(FreeItembreakTest, AnyPushableItemSoundsOnItsFirstTwoContactsAndCountsNothing) {
    for (const char* name : {"Barrell_1", "Ball_1", "Bench_1", "Box_1", "Pot_1"}) {
        SCOPED_TRACE(name);
        ObjectRef o = item(name, "PushObjects");
        const char* tagsAfter[] = {"PushObjectsCircle", "Push", "Push"};
        for (int contact = 0; contact < 3; ++contact) {
            SCOPED_TRACE(contact + 1);
            silence();
            bump(o);
            EXPECT_EQ(o->tag(), tagsAfter[contact]);
            EXPECT_EQ(playing(), contact < 2 ? std::set<std::string>{"touchsound"} : std::set<std::string>{});
            EXPECT_TRUE(indicatorOn(o));
        }
    }
    EXPECT_EQ(levelCounts(), 0);
    EXPECT_EQ(warnings(), 0);  // the objectives were never asked
}

// The checks run in turn and each reads the tag afresh: what sounds after one contact.
TEST_F(FreeItembreakTest, EachContactGoesOnThroughTheLaterTests) {
    struct Case {
        const char* tag;
        const char* name;
        std::set<std::string> sounds;
        const char* tagAfter;
    };
    const Case cases[] = {
        {"PushObjects", "Barrell_dog", {"touchsound", "DogSound"}, "PushObjectsCircle"},
        {"PushObjectsCircle", "Chicken_box", {"touchsound", "ChickenSound"}, "Push"},
        {"Push", "Ratdog", {"Ratsound"}, "Push"},  // the first name part wins
        {"Wheat", "Ratwheat", {"Ratsound"}, "Wheat"},
        {"Coin", "duck_coin", {"CoinCollectSound", "DuckSound"}, "Coin"},
        {"Boy", "Boy_duck", {"BoyScreamSound", "DuckSound"}, "Boy"},  // the boy goes on to the later checks
        {"Girl", "Girl_duck", {"GirlScreamSound"}, "Girl"},           // the girl ends the handling
        {"Sheesha", "Rat_glass", {"PumpkinDestroySound"}, "Sheesha"},
        {"break", "bulldog", {"DogSound"}, "break"},
        {"Untagged", "Horse", {}, "Untagged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        silence();
        ObjectRef o = item(c.name, c.tag);
        if (std::string(c.tag) == "Boy" || std::string(c.tag) == "Girl") {
            o->addComponent<wh::Animator>();
            o->addComponent<wh::BoxCollider>();
        }
        bump(o);
        EXPECT_EQ(playing(), c.sounds);
        EXPECT_EQ(o->tag(), c.tagAfter);
    }
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FreeItembreakTest, WheatFallsApartAndIsRemembered) {
    ObjectRef wheat = wh::find("RatWheat");
    ObjectRef a = wheat->findChild("PieceA");
    ObjectRef b = wheat->findChild("PieceB");
    bump(wheat);

    EXPECT_EQ(cat->Temp, wheat);
    EXPECT_EQ(wh::Log::count("check1"), 1);
    EXPECT_FALSE(a->getComponent<wh::Rigidbody>()->isKinematic());
    EXPECT_TRUE(a->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_TRUE(b->getComponent<wh::Rigidbody>()->isKinematic());  // no box collider: skipped
    EXPECT_TRUE(sounds().Ratsound->isPlaying());
    const float y = a->position().y;
    e->runFor(0.5);
    EXPECT_LT(a->position().y, y - 0.5f);
}

TEST_F(FreeItembreakTest, ACoinGoesToTheSameWalletAsInALevel) {
    ObjectRef coin = wh::find("GoldCoin");
    setInt(keys::Coin, 11);
    bump(coin);
    EXPECT_EQ(getInt(keys::Coin), 12);
    EXPECT_EQ(Uiscripts::instance->Coincounter, 1);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(sounds().CoinCollectSound->isPlaying());
    EXPECT_TRUE(wh::find("CoinPictures")->child(0)->activeSelf());
    e->runFrames(1);
    EXPECT_FALSE(coin);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FreeItembreakTest, PeopleScreamWithOneOfTheirFirstThreeClipsAndLogNothing) {
    for (const char* person : {"Boy", "Girl"}) {
        SCOPED_TRACE(person);
        const bool boy = std::string(person) == "Boy";
        wh::AudioSource& scream = sound(boy ? "BoyScreamSound" : "GirlScreamSound");
        std::set<std::string> heard;
        for (int i = 0; i < 60; ++i) {
            bump(wh::find(person));
            heard.insert(scream.clip().name);
        }
        const std::string prefix = boy ? "boy" : "girl";
        EXPECT_EQ(heard, (std::set<std::string>{prefix + "0", prefix + "1", prefix + "2"}));
        EXPECT_EQ(cat->TempOwner, wh::find(person));
    }
    EXPECT_TRUE(wh::Log::lines().empty());
}

TEST_F(FreeItembreakTest, ABumpedPersonFreezesThreeSecondsAndIsUntouchableForSix) {
    ObjectRef boy = wh::find("Boy");
    const auto anim = boy->getComponent<wh::Animator>();
    const auto box = boy->getComponent<wh::BoxCollider>();
    bump(boy);
    EXPECT_EQ(cat->TempOwner, boy);
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(box->enabled());

    e->runFor(2.9);
    EXPECT_FALSE(anim->enabled());
    e->runFor(0.2);
    EXPECT_TRUE(anim->enabled());
    EXPECT_FALSE(box->enabled());
    e->runFor(2.8);  // 5.9 s
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(cat->TempOwner, boy);
    e->runFor(0.2);
    EXPECT_TRUE(box->enabled());
    EXPECT_FALSE(cat->TempOwner);
}

// The cat walking into the boy: it passes through him while his collider is off, and bumps him again
// once it is back.
TEST_F(FreeItembreakTest, TheCatWalksThroughABumpedPersonUntilSixSecondsHavePassed) {
    ObjectRef rig = wh::find("CatRig");
    const auto body = rig->getComponent<wh::Rigidbody>();
    wh::AudioSource& scream = sound("BoyScreamSound");
    body->setVelocity({0.0f, 0.0f, 3.0f});
    while (!scream.isPlaying() && e->time().time < 3.0) e->runFrames(1);
    ASSERT_TRUE(scream.isPlaying());
    const double bumped = e->time().time;

    scream.stop();
    body->setVelocity({0.0f, 0.0f, 3.0f});
    while (rig->position().z < 6.0f && e->time().time < bumped + 3.0) e->runFrames(1);
    EXPECT_GE(rig->position().z, 6.0f);  // through the boy, standing at z = 3
    EXPECT_FALSE(scream.isPlaying());
    body->setVelocity(glm::vec3(0.0f));

    while (e->time().time < bumped + 6.05) e->runFrames(1);
    body->setVelocity({0.0f, 0.0f, -3.0f});
    while (!scream.isPlaying() && e->time().time < bumped + 9.0) e->runFrames(1);
    EXPECT_TRUE(scream.isPlaying());
    EXPECT_GT(rig->position().z, 3.0f);  // stopped by the boy's own collider, from the other side
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FreeItembreakTest, TwoOverlappingReactionsEachRestoreTheirOwnPerson) {
    ObjectRef boy = wh::find("Boy");
    ObjectRef girl = wh::find("Girl");
    bump(boy);
    e->runFor(1.0);
    bump(girl);
    EXPECT_EQ(cat->TempOwner, girl);

    e->runFor(2.1);  // 3.1 s: the boy moves again, the girl not yet
    EXPECT_TRUE(boy->getComponent<wh::Animator>()->enabled());
    EXPECT_FALSE(girl->getComponent<wh::Animator>()->enabled());
    e->runFor(1.0);  // 4.1 s
    EXPECT_TRUE(girl->getComponent<wh::Animator>()->enabled());

    e->runFor(2.0);  // 6.1 s: the boy's collider is back; the girl's reaction still holds TempOwner
    EXPECT_TRUE(boy->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_FALSE(girl->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_EQ(cat->TempOwner, girl);
    e->runFor(1.0);  // 7.1 s
    EXPECT_TRUE(girl->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_FALSE(cat->TempOwner);
    EXPECT_EQ(warnings(), 0);
}

TEST_F(FreeItembreakTest, GlassAndAnimalSoundsAreNotRestartedWhilePlaying) {
    using Case = std::tuple<const char*, const char*, const char*>;  // name, tag, sound
    for (const auto& [name, tag, player] :
         {Case{"Window", "Sheesha", "PumpkinDestroySound"}, Case{"Chicken_1", "Push", "ChickenSound"}}) {
        SCOPED_TRACE(name);
        ObjectRef o = item(name, tag);
        bump(o);
        ASSERT_TRUE(sound(player).isPlaying());
        e->runFor(0.5);
        bump(o);
        EXPECT_GE(sound(player).playbackTime(), 0.45f);  // still the first play
    }
}
