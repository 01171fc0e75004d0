// The cat's contacts in level mode: tag progression and counts, the objective check after counted
// touches only, coins, people's reactions (both restored when they overlap), animal and glass sounds
// that are not restarted, and wheat that falls apart.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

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

using namespace game;
using wh::ObjectRef;
using wh::Ref;

namespace {

// Services of a level: sounds, HUD (its frame work off), a manager (its action loop off), objectives
// whose targets are out of reach, the cat's rig, and the items the tests bump into.
const char* const kLevel = R"({ "scene": "Level", "objects": [
  { "name": "Main Camera", "position": [0, 2, -10], "components": [ { "type": "Camera", "main": true } ] },
  { "name": "Sounds", "components": [ { "type": "AudioManagerScript",
      "BOYSCREAM": [ "boy0", "boy1", "boy2", "boy3" ], "GIRLSCREAM": [ "girl0", "girl1", "girl2", "girl3" ],
      "touchsound": "#touch", "CoinCollectSound": "#coin", "PumpkinDestroySound": "#glass",
      "BoyScreamSound": "#boyScream", "GirlScreamSound": "#girlScream",
      "ChickenSound": "#chicken", "DogSound": "#dog", "DuckSound": "#duck", "Ratsound": "#rat" } ],
    "children": [
      { "id": "touch", "name": "touch", "components": [ { "type": "AudioSource", "clip": { "name": "touch", "length": 10 } } ] },
      { "id": "coin", "name": "coin", "components": [ { "type": "AudioSource", "clip": { "name": "coin", "length": 10 } } ] },
      { "id": "glass", "name": "glass", "components": [ { "type": "AudioSource", "clip": { "name": "glass", "length": 10 } } ] },
      { "id": "boyScream", "name": "boyScream", "components": [ { "type": "AudioSource" } ] },
      { "id": "girlScream", "name": "girlScream", "components": [ { "type": "AudioSource" } ] },
      { "id": "chicken", "name": "chicken", "components": [ { "type": "AudioSource", "clip": { "name": "cluck", "length": 10 } } ] },
      { "id": "dog", "name": "dog", "components": [ { "type": "AudioSource", "clip": { "name": "woof", "length": 10 } } ] },
      { "id": "duck", "name": "duck", "components": [ { "type": "AudioSource", "clip": { "name": "quack", "length": 10 } } ] },
      { "id": "rat", "name": "rat", "components": [ { "type": "AudioSource", "clip": { "name": "squeak", "length": 10 } } ] } ] },
  { "name": "HUD", "components": [ { "type": "Uiscripts", "enabled": false,
      "CoinAnim": "#coinPictures", "CoinCollector": "#coinCounter" } ],
    "children": [
      { "id": "coinCounter", "name": "CoinCounter", "position": [1200, 680, 0] },
      { "id": "coinPictures", "name": "CoinPictures", "children": [
        { "name": "c0", "active": false }, { "name": "c1", "active": false } ] } ] },
  { "name": "Manager", "components": [ { "type": "Gamemanager", "enabled": false } ] },
  { "name": "Tasks", "components": [ { "type": "TasksScript",
      "touchbarrel": 99, "touchpot": 99, "touchbench": 99, "touchball": 99, "touchpumpkin": 99, "touchbox": 99,
      "destroybarrel": 99, "destroypot": 99, "destroybench": 99, "destroyball": 99, "destroypumpkin": 99,
      "destroybox": 99 } ] },
  { "name": "CatRig", "tag": "Player", "position": [0, 1, 0], "components": [
      { "type": "Rigidbody", "useGravity": false, "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true },
      { "type": "CapsuleCollider", "radius": 0.3, "height": 1 },
      { "type": "ItemsBreak" } ] },
  { "name": "Barrell_01", "tag": "PushObjects", "position": [0, 1, 3],
    "components": [ { "type": "BoxCollider" } ],
    "children": [ { "name": "Marker", "components": [ { "type": "Indicator" } ] } ] },
  { "name": "Boy", "tag": "Boy", "position": [20, 0, 0], "components": [ { "type": "Animator" }, { "type": "BoxCollider" } ] },
  { "name": "Girl", "tag": "Girl", "position": [-20, 0, 0], "components": [ { "type": "Animator" }, { "type": "BoxCollider" } ] },
  { "name": "WheatBundle", "tag": "Wheat", "position": [10, 3, 0], "children": [
    { "name": "PieceA", "components": [ { "type": "Rigidbody", "isKinematic": true },
                                        { "type": "BoxCollider", "enabled": false, "size": [0.2, 0.2, 0.2] } ] },
    { "name": "PieceB", "position": [0.5, 0, 0], "components": [ { "type": "Rigidbody", "isKinematic": true } ] },
    { "name": "PieceC", "position": [-0.5, 0, 0], "components": [ { "type": "BoxCollider", "enabled": false } ],
      "children": [ { "name": "Grain", "components": [ { "type": "Rigidbody", "isKinematic": true },
                                                       { "type": "BoxCollider", "enabled": false } ] } ] } ] },
  { "name": "GoldCoin", "tag": "Coin", "position": [1, 1, 2] } ] })";

// Each test gets a freshly loaded scene, and most drive the contact handler directly through
// bump(). No simulated time passes in a bump, so sounds, timers and physics only move on where a
// test runs frames itself.
struct ItemsBreakTest : gametest::GameTest {
    Ref<ItemsBreak> items;

    // The base set-up has to run first because everything below works on the engine `e`. The scene
    // must then be loaded before any component can be looked up in it.
    void SetUp() override {
        GameTest::SetUp();
        wh::loadSceneText(*e, kLevel);
        // The manager and the HUD publish themselves on creation; named here too so that these tests
        // need neither a level set-up nor a live HUD.
        Gamemanager::Instance = e->findComponents<Gamemanager>().at(0);
        Uiscripts::instance = e->findComponents<Uiscripts>().at(0);
        // The scene number selects the objective check that writes the line counted by checks().
        // With another number the counted touches would still happen, but checks() could not see
        // them.
        Gamemanager::Instance->SCENE = 1;
        setInt(keys::Enviorment1, 1);
        items = ItemsBreak::instance;
        // Cleared last, so that lines written while the scene loads do not enter the counts a test
        // makes.
        wh::Log::clear();
    }

    AudioManagerScript& sounds() { return *AudioManagerScript::instance; }
    // Each objective check of scene 1 writes this line once (its indicator switch-off).
    int checks() { return wh::Log::count("abi nai owi complete"); }

    // A contact as the physics world reports it, through the engine's callback boundary.
    void bump(ObjectRef other) {
        // The name passed here is also the text the tests search the log for. A callback that
        // stops early is noticed through that line, so the two spellings have to stay the same.
        e->invoke(*items, "onCollisionBegin", [&] { items->onCollisionBegin(wh::Collision{other}); });
    }
    // Makes an object with neither body nor collider, so the physics world cannot report a contact
    // of its own and the test decides exactly how many contacts the object gets.
    ObjectRef item(const std::string& name, const std::string& tag, bool withIndicator = true) {
        ObjectRef o = e->createObject(name);
        o->setTag(tag);
        if (withIndicator) e->createObject("Marker", o)->addComponent<wh::Indicator>();
        return o;
    }
    // The result of the search is used without a check, so the object needs an Indicator below it.
    // Items made with withIndicator false must not be passed in.
    static bool indicatorOn(ObjectRef o) { return o->getComponentInChildren<wh::Indicator>(true)->isOn(); }

    using Counter = int ItemsBreak::*;
    // Six touch counters come first, then the six destroy counters in the same order of kinds, so
    // index 2 is the touched bench and index 8 the destroyed one. The case table below refers to
    // these positions, so a reordering here changes what its rows expect.
    static constexpr std::array<Counter, 12> kCounters{
        &ItemsBreak::touchbarrelcounter,   &ItemsBreak::touchpotcounter,       &ItemsBreak::touchbenchcounter,
        &ItemsBreak::touchballcounter,     &ItemsBreak::touchpumpkincounter,   &ItemsBreak::touchboxcounter,
        &ItemsBreak::destroybarrelcounter, &ItemsBreak::destroypotcounter,     &ItemsBreak::destroybenchcounter,
        &ItemsBreak::destroyballcounter,   &ItemsBreak::destroypumpkincounter, &ItemsBreak::destroyboxcounter};
    // Copies all twelve values at once. Comparing a copy from before a contact with one from after
    // it shows both that the right counter moved and that the other eleven stood still.
    std::array<int, 12> counters() const {
        std::array<int, 12> out{};
        for (std::size_t i = 0; i < kCounters.size(); ++i) out[i] = (*items).*kCounters[i];
        return out;
    }
};

}  // namespace

TEST_F(ItemsBreakTest, PublishesItselfOnCreation) {
    // An assertion rather than an expectation, because the next line would go through an empty
    // reference.
    ASSERT_TRUE(items);
    EXPECT_EQ(items.object()->name(), "CatRig");
}

TEST_F(ItemsBreakTest, TheCatWalkingIntoABarrelCountsItsFirstTouch) {
    ObjectRef cat = e->find("CatRig");
    ObjectRef barrel = e->find("Barrell_01");
    // The barrel's centre is 3 units ahead, so at 3 units per second the cat reaches it within one
    // second and 1.5 seconds leave a margin. Gravity is off and rotation frozen on the rig, so it
    // moves in a straight line.
    cat->getComponent<wh::Rigidbody>()->setVelocity({0.0f, 0.0f, 3.0f});
    e->runFor(1.5);

    // This tag also shows that the physics world reported the beginning of the contact once. A
    // second report would have moved the barrel on to "Push".
    EXPECT_EQ(barrel->tag(), "PushObjectsCircle");
    EXPECT_EQ(items->touchbarrelcounter, 1);
    EXPECT_FALSE(indicatorOn(barrel));
    EXPECT_TRUE(sounds().touchsound->isPlaying());
    EXPECT_EQ(checks(), 1);
    EXPECT_EQ(wh::Log::count("onCollisionBegin"), 0);  // no callback stopped on a missing reference
}

TEST_F(ItemsBreakTest, EachContactByTagAndName) {
    struct Case {
        const char* tag;
        const char* name;
        const char* tagAfter;
        int counter;  // index into kCounters that grows by 1, or -1
        bool touchSound;
        bool indicatorOff;
    };
    // A row reads as starting tag, name, tag afterwards, counter index, sound, indicator. The
    // fourth to last "Ball_3" row style shows a ball counting at index 3 while its marker stays
    // on. Name parts are matched with their case: "barrel_lower" holds no "Barrell", so it changes
    // its tag and sounds but counts for nothing.
    const Case cases[] = {
        {"PushObjects", "Barrell_2", "PushObjectsCircle", 0, true, true},
        {"PushObjects", "Bench_2", "PushObjectsCircle", 2, true, true},
        {"PushObjects", "Pumpkin_2", "PushObjectsCircle", 4, true, true},
        {"PushObjects", "Box_2", "PushObjectsCircle", 5, true, true},
        {"PushObjects", "BoxOfBarrell", "PushObjectsCircle", 0, true, true},  // barrel before box
        {"PushObjects", "BenchPumpkin", "PushObjectsCircle", 2, true, true},
        {"PushObjects", "barrel_lower", "PushObjectsCircle", -1, true, false},
        {"PushObjects", "Ball_2", "PushObjectsCircle", -1, true, false},  // a ball waits for its next touch
        {"PushObjects", "Pot_2", "PushObjectsCircle", -1, true, false},
        {"PushObjectsCircle", "Ball_3", "Push", 3, true, false},  // its indicator stays on
        {"PushObjectsCircle", "Barrell_3", "Push", -1, false, false},
        {"Push", "Ball_4", "Push", -1, false, false},
        {"Push", "Barrell_4", "Push", -1, false, false},
        {"break", "Barrell_5", "break", -1, false, false},
        {"pushobjects", "Barrell_6", "pushobjects", -1, false, false},  // tags are compared exactly
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " " + c.name);
        // No time passes between the cases and the clip lasts 10 seconds, so without this stop the
        // sound of an earlier row would still be playing and hide a silent contact.
        sounds().touchsound->stop();
        wh::Log::clear();
        ObjectRef o = item(c.name, c.tag);
        // The counters keep growing from row to row, so each row is measured against the values
        // just before its own contact.
        const auto before = counters();
        bump(o);
        EXPECT_EQ(o->tag(), c.tagAfter);
        auto expected = before;
        // With -1 the expectation stays equal to the earlier copy, which demands that no counter
        // changed at all. The test for a negative index also has to come before the conversion to
        // an unsigned one.
        if (c.counter >= 0) expected[static_cast<std::size_t>(c.counter)] += 1;
        EXPECT_EQ(counters(), expected);
        EXPECT_EQ(sounds().touchsound->isPlaying(), c.touchSound);
        EXPECT_EQ(indicatorOn(o), !c.indicatorOff);
        EXPECT_EQ(checks(), c.counter >= 0 ? 1 : 0);  // only counted touches ask the objectives
        EXPECT_FALSE(wh::Log::contains("onCollisionBegin"));
    }
}

// Both items go from "PushObjects" to "PushObjectsCircle" to "Push", one step for each contact.
// The barrel counts on the first step, the ball on the second, and from the third contact on the
// tag "Push" makes both inert.
TEST_F(ItemsBreakTest, ABallCountsOnItsSecondContactABarrelOnItsFirstAndBothOnlyOnce) {
    ObjectRef ball = item("Ball_1", "PushObjects");
    ObjectRef barrel = item("Barrell_1", "PushObjects");
    // Position i holds the total after contact i + 1. The ball's 0, 1, 1, 1 means that its first
    // contact only changes the tag, the second counts, and the last two add nothing.
    const int expectedBall[] = {0, 1, 1, 1};
    const int expectedBarrel[] = {1, 1, 1, 1};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        bump(ball);
        bump(barrel);
        EXPECT_EQ(items->touchballcounter, expectedBall[i]);
        EXPECT_EQ(items->touchbarrelcounter, expectedBarrel[i]);
    }
    EXPECT_EQ(ball->tag(), "Push");
    EXPECT_EQ(barrel->tag(), "Push");
    // One check comes from the barrel's first contact and one from the ball's second. The other
    // six of the eight contacts ask nothing.
    EXPECT_EQ(checks(), 2);
    EXPECT_EQ(items->touchpotcounter, 0);
    EXPECT_EQ(items->destroypotcounter, 0);
}

TEST_F(ItemsBreakTest, ACoinIsCollectedWithoutAnObjectiveCheck) {
    ObjectRef coin = e->find("GoldCoin");
    // Taken before the contact, while the coin is still in the scene, to have a reference point
    // for the flying pictures.
    const glm::vec3 screen = wh::mainCamera()->worldToScreen(coin->position());
    // Starting from 4 separates the two totals: the stored purse goes from 4 to 5, while the HUD's
    // own count starts at 0 and reaches 1.
    setInt(keys::Coin, 4);
    bump(coin);

    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(sounds().CoinCollectSound->isPlaying());
    EXPECT_EQ(Uiscripts::instance->Coincounter, 1);
    EXPECT_EQ(getInt(keys::Coin), 5);
    // The coin pictures start from the coin's screen point (scattered by at most 150 px, one step nearer).
    ObjectRef picture = e->find("CoinPictures")->child(0);
    EXPECT_TRUE(picture->activeSelf());
    EXPECT_LE(glm::abs(picture->position().x - screen.x), 150.0f);
    EXPECT_LE(glm::abs(picture->position().y - screen.y), 150.0f);
    EXPECT_FLOAT_EQ(picture->position().z, screen.z + 1.0f);
    EXPECT_EQ(checks(), 0);
    // The empty braces make an array of twelve zeros, so a coin may not touch any objective
    // counter.
    EXPECT_EQ(counters(), (std::array<int, 12>{}));

    e->runFrames(1);
    // A reference tests false once its object is destroyed. Until the frame ends the coin still
    // exists and is only inactive, which is why one frame has to run first.
    EXPECT_FALSE(coin);  // removed at the end of the frame
}

TEST_F(ItemsBreakTest, PeopleScreamWithOneOfTheirFirstThreeClips) {
    for (const char* person : {"Boy", "Girl"}) {
        SCOPED_TRACE(person);
        const bool boy = std::string(person) == "Boy";
        const Ref<wh::AudioSource>& scream = boy ? sounds().BoyScreamSound : sounds().GirlScreamSound;
        const Ref<wh::AudioSource>& silent = boy ? sounds().GirlScreamSound : sounds().BoyScreamSound;
        // In the second pass the boy's scream is still playing from the first, because no time has
        // passed. It is silenced here so that the later check speaks only of the girl's contacts.
        silent->stop();
        wh::Log::clear();
        std::set<std::string> heard;
        // Sixty contacts make a missed clip practically impossible: if the three are equally
        // likely, the chance of not hearing one of them is about 8 in 100 billion. The fourth clip
        // in the scene is there to show that it is never chosen.
        for (int i = 0; i < 60; ++i) {
            // The person's collider is off after the first contact, but bump() calls the handler
            // directly and so can repeat the contact regardless.
            bump(e->find(person));
            EXPECT_TRUE(scream->isPlaying());
            heard.insert(scream->clip().name);
        }
        const std::string prefix = boy ? "boy" : "girl";
        EXPECT_EQ(heard, (std::set<std::string>{prefix + "0", prefix + "1", prefix + "2"}));
        EXPECT_FALSE(silent->isPlaying());
        EXPECT_EQ(wh::Log::count(boy ? "boy se takraya" : "Girl se takraya"), 60);
        EXPECT_EQ(wh::Log::count(boy ? "Girl se takraya" : "boy se takraya"), 0);
        EXPECT_EQ(items->TempOwner, e->find(person));
        EXPECT_EQ(checks(), 0);
    }
}

// The reaction has two deadlines counted from the contact: the animator returns after 3 seconds
// and the collider after 8. The run lengths add up to samples at 2.9, 3.1, 7.9 and 8.1 seconds,
// just before and just after each deadline.
TEST_F(ItemsBreakTest, ABumpedPersonFreezesThreeSecondsAndCannotBeBumpedForEight) {
    ObjectRef boy = e->find("Boy");
    const auto anim = boy->getComponent<wh::Animator>();
    const auto box = boy->getComponent<wh::BoxCollider>();
    bump(boy);
    EXPECT_EQ(items->TempOwner, boy);
    EXPECT_FALSE(anim->enabled());
    EXPECT_FALSE(box->enabled());

    e->runFor(2.9);
    EXPECT_FALSE(anim->enabled());
    e->runFor(0.2);
    EXPECT_TRUE(anim->enabled());
    EXPECT_FALSE(box->enabled());
    e->runFor(4.8);  // 7.9 s
    EXPECT_FALSE(box->enabled());
    EXPECT_EQ(items->TempOwner, boy);
    e->runFor(0.2);
    EXPECT_TRUE(box->enabled());
    // TempOwner is emptied together with the collider's return, not when the animator starts
    // again.
    EXPECT_FALSE(items->TempOwner);
}

// The boy is bumped at 0 seconds and the girl at 1, so the deadlines fall at 3 and 8 for him and
// at 4 and 9 for her. TempOwner names the girl from second 1 on, so a reaction that restored
// whoever TempOwner names would wake the wrong person at second 3.
TEST_F(ItemsBreakTest, TwoOverlappingReactionsEachRestoreTheirOwnPerson) {
    ObjectRef boy = e->find("Boy");
    ObjectRef girl = e->find("Girl");
    bump(boy);
    e->runFor(1.0);
    bump(girl);
    EXPECT_EQ(items->TempOwner, girl);

    e->runFor(2.1);  // 3.1 s: the boy moves again, the girl not yet
    EXPECT_TRUE(boy->getComponent<wh::Animator>()->enabled());
    EXPECT_FALSE(girl->getComponent<wh::Animator>()->enabled());
    e->runFor(1.0);  // 4.1 s
    EXPECT_TRUE(girl->getComponent<wh::Animator>()->enabled());

    e->runFor(4.0);  // 8.1 s: the boy's collider is back; the girl's reaction still holds TempOwner
    EXPECT_TRUE(boy->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_FALSE(girl->getComponent<wh::BoxCollider>()->enabled());
    // The boy's reaction has ended by now, but it may empty TempOwner only if it still names him.
    // Otherwise the girl's running reaction would lose its entry a second early.
    EXPECT_EQ(items->TempOwner, girl);
    e->runFor(1.0);  // 9.1 s
    EXPECT_TRUE(girl->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_FALSE(items->TempOwner);
    EXPECT_EQ(wh::Log::count("routine"), 0);
}

TEST_F(ItemsBreakTest, GlassAndAnimalSoundsAreNotRestartedWhilePlaying) {
    struct Case {
        const char* tag;
        const char* name;
        // A pointer to the member instead of the sound itself, so that a row can be compared with
        // the entries of `all` and is resolved on the registry of the loaded scene.
        Ref<wh::AudioSource> AudioManagerScript::*sound;
    };
    const Case cases[] = {
        {"Sheesha", "Window", &AudioManagerScript::PumpkinDestroySound},
        {"Sheesha", "Rat", &AudioManagerScript::PumpkinDestroySound},  // the tag comes first
        {"Untagged", "BrownRat", &AudioManagerScript::Ratsound},
        {"Push", "Ratdog", &AudioManagerScript::Ratsound},  // the first name part wins
        {"Untagged", "Chicken_1", &AudioManagerScript::ChickenSound},
        {"break", "duckling", &AudioManagerScript::DuckSound},
        {"Untagged", "bulldog", &AudioManagerScript::DogSound},
    };
    const std::array<Ref<wh::AudioSource> AudioManagerScript::*, 5> all{
        &AudioManagerScript::PumpkinDestroySound, &AudioManagerScript::Ratsound, &AudioManagerScript::ChickenSound,
        &AudioManagerScript::DuckSound, &AudioManagerScript::DogSound};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Silences all five sounds, so that after the contact exactly the expected one may be
        // playing.
        for (auto s : all) (sounds().*s)->stop();
        ObjectRef o = item(c.name, c.tag, false);
        const Ref<wh::AudioSource>& sound = sounds().*c.sound;
        bump(o);
        EXPECT_TRUE(sound->isPlaying());
        for (auto s : all) EXPECT_EQ((sounds().*s)->isPlaying(), s == c.sound);
        e->runFor(0.5);
        bump(o);
        // A restart would put the playback position back to 0. After half a second of running it
        // should be near 0.5, and the bound of 0.45 allows for the length of a frame.
        EXPECT_GE(sound->playbackTime(), 0.45f);  // still the first play
    }
    // Only the dog's sound can still be running here, because each row stopped the others before
    // its own contact.
    sounds().DogSound->stop();
    // These names differ from the matched parts only in case, such as "Dog" for "dog", or hold no
    // animal part at all, so they must stay silent.
    for (const char* name : {"Dog", "DUCK", "chicken", "Horse"}) bump(item(name, "Untagged", false));
    for (auto s : all) EXPECT_FALSE((sounds().*s)->isPlaying());
    EXPECT_EQ(checks(), 0);
}

// Each piece covers one condition: PieceA has both a body and a box and is released, PieceB lacks
// the box, PieceC lacks the body, and Grain has both but sits one level too deep.
TEST_F(ItemsBreakTest, WheatPiecesWithBodyAndBoxFallApart) {
    ObjectRef wheat = e->find("WheatBundle");
    ObjectRef a = wheat->findChild("PieceA");
    ObjectRef b = wheat->findChild("PieceB");
    ObjectRef c = wheat->findChild("PieceC");
    ObjectRef grain = wheat->findChild("PieceC/Grain");
    bump(wheat);

    EXPECT_TRUE(wh::Log::contains("check1"));
    EXPECT_FALSE(a->getComponent<wh::Rigidbody>()->isKinematic());
    EXPECT_TRUE(a->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_TRUE(b->getComponent<wh::Rigidbody>()->isKinematic());      // no box collider: skipped
    EXPECT_FALSE(c->getComponent<wh::BoxCollider>()->enabled());       // no rigid body: skipped
    EXPECT_TRUE(grain->getComponent<wh::Rigidbody>()->isKinematic());  // only direct children
    EXPECT_FALSE(grain->getComponent<wh::BoxCollider>()->enabled());
    EXPECT_EQ(checks(), 0);
    // Unlike a pushed item, the bundle keeps its tag after the contact.
    EXPECT_EQ(wheat->tag(), "Wheat");

    const float y = a->position().y;
    e->runFor(0.5);
    // Half a second of free fall at 9.81 covers about 1.2 units, so requiring a drop of 0.5 proves
    // the piece was released without depending on exact step lengths.
    EXPECT_LT(a->position().y, y - 0.5f);  // it falls under physics
    // PieceB started at the same height as PieceA, so `y` serves for both. Its body is still
    // kinematic, so it hangs where it was.
    EXPECT_FLOAT_EQ(b->position().y, y);
}
