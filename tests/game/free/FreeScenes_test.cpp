// The two shipped free-roam scenes as the level selection opens them: the cat is dressed and left
// where the scene put it, nothing drains, pushable items answer their first two bumps, bones can be
// eaten again and again, a broken barrel leaves a coin for the wallet, and the HUD shows no task bars.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/free/FreeGamemanager.h"
#include "game/play/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "platform/audio/audio.h"
#include "platform/core/core.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

using game::AudioManagerScript;
using game::FreeGamemanager;
using game::Uiscripts;
using gametest::warnings;

// Every test loops over both scenes in one process run, so what the first pass leaves in the prefs
// is still there for the second unless the test sets it again.
const char* const kScenes[] = {"FreeENVIORMENT1", "FreeENVIORMENT2"};

class FreeScenesTest : public gametest::ShippedSceneTest {
protected:
    // The log is cleared before loading, so a later warnings() or Log::count covers this scene's
    // load and play, not the scene before it. A failed ASSERT here returns from load() alone; the
    // calling test carries on.
    void load(const char* scene) {
        wh::Log::clear();
        ASSERT_TRUE(e->scenes().loadNow(scene));
    }
    // These accessors read the static instance on each call, so no reference from the first scene
    // is kept across the load of the second.
    FreeGamemanager& gm() { return *FreeGamemanager::Instance; }
    Uiscripts& ui() { return *Uiscripts::instance; }
    AudioManagerScript& audio() { return *AudioManagerScript::instance; }
};

}  // namespace

TEST_F(FreeScenesTest, TheCatIsDressedLeftInPlaceAndNeverGoesHungry) {
    // The choices must be in the prefs before load(). They count from zero: Coller 1 is child(1)
    // and Glasses 2 is child(2) in the checks below, and Cat 2 is the Siamese.
    wh::prefs().setInt("Cat", 2);
    wh::prefs().setInt("Coller", 1);
    wh::prefs().setInt("Glasses", 2);
    wh::prefs().setInt("START", 1);
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        const glm::vec3 placed = cat()->position();
        const float hunger = ui().hungerslider->value();
        e->runFor(10.0);
        EXPECT_NEAR(cat()->position().x, placed.x, 0.02f);
        EXPECT_NEAR(cat()->position().z, placed.z, 0.02f);
        // Height is compared with the ground at 0, not with the placed y, so the cat may settle
        // vertically but not drift sideways.
        EXPECT_NEAR(cat()->position().y, 0.0f, 0.02f) << "standing on the ground";
        EXPECT_EQ(gm().tempcat, wh::find("Siamese"));
        EXPECT_EQ(wh::findWithTag("Cat"), gm().tempcat) << "the only cat model showing";
        EXPECT_TRUE(wh::find("COLLER")->child(1)->activeSelf());
        EXPECT_TRUE(wh::find("GLASSES")->child(2)->activeSelf());
        EXPECT_FLOAT_EQ(ui().hungerslider->value(), hunger);
        EXPECT_TRUE(audio().BgSound->isPlaying());
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(FreeScenesTest, TheHudShowsNoTaskBarsForNothingIsCounted) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        e->runFrames(2);
        // activeInHierarchy is also false when a parent is off, so the bars may be hidden through
        // their container.
        EXPECT_FALSE(ui().Task1Slider->obj().activeInHierarchy());
        EXPECT_FALSE(ui().task3counter->obj().activeInHierarchy());
        EXPECT_TRUE(ui().hungerslider->obj().activeInHierarchy()) << "the rest of the HUD stays";
        EXPECT_TRUE(ui().cointext->obj().activeInHierarchy());
    }
    // A level of the same place keeps them.
    wh::prefs().setInt("Enviorment1", 1);
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFrames(2);
    EXPECT_TRUE(ui().Task1Slider->obj().activeInHierarchy());
}

TEST_F(FreeScenesTest, APushableItemAnswersItsFirstTwoBumpsOnly) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        const wh::ObjectRef bench = wh::find("Bench_bench_A");
        ASSERT_TRUE(bench);
        // The tag records how many bumps were answered: PushObjectsCircle after the first, Push
        // after the second. The walk ends as soon as the expected tag appears, or fails after 2
        // seconds.
        for (const char* tag : {"PushObjectsCircle", "Push"}) {
            // Stopped before each approach, so a playing sound can only come from the new bump.
            audio().touchsound->stop();
            standBefore(bench, 1.2f);
            EXPECT_TRUE(walkUntil([&] { return bench->compareTag(tag); }, 2.0)) << tag;
            EXPECT_TRUE(audio().touchsound->isPlaying()) << tag;
        }
        audio().touchsound->stop();
        standBefore(bench, 1.2f);
        // False means the full 1.5 seconds of walking passed without the sound starting.
        EXPECT_FALSE(walkUntil([&] { return audio().touchsound->isPlaying(); }, 1.5)) << "silent from the third on";
        EXPECT_EQ(wh::prefs().getInt("Coin"), 0);
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(FreeScenesTest, FireEatsTheSameBoneAgainAndBreaksABarrelIntoACoin) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        // The first scene's pass ends with one coin; without this reset the second would end with
        // 2.
        wh::prefs().setInt("Coin", 0);
        load(scene);
        const wh::ObjectRef bone = wh::find("Bone_A");
        // Two bites must add 40 in all, 50 to 90, so a second click that did nothing would show.
        ui().hungerslider->setValue(50.0f);
        standBefore(bone, 1.4f);
        EXPECT_EQ(wh::prefs().getString("Attack"), "eat");
        ASSERT_TRUE(wh::clickButton("Fire"));
        e->runFor(1.05);  // the button's cool-down
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_FLOAT_EQ(ui().hungerslider->value(), 90.0f);
        EXPECT_TRUE(bone->activeSelf()) << "the bone stays";
        // The cool-down must run out again, or the click at the barrel would be ignored.
        e->runFor(1.05);

        const wh::ObjectRef barrel = wh::find("Barrell_barrel_A");
        standBefore(barrel, 1.6f);
        EXPECT_EQ(gm().Temp, barrel);
        ASSERT_TRUE(wh::clickButton("Fire"));
        EXPECT_EQ(barrel->tag(), "break");
        EXPECT_TRUE(audio().BarrelDestroySound->isPlaying());
        // Searched before any more frames run, while the coin still has exactly the barrel's
        // position; the comparison has no tolerance.
        wh::ObjectRef coin;  // the spawned one, among the coins the scene strews
        for (const wh::ObjectRef& c : wh::findAllWithTag("Coin"))
            if (c->position() == barrel->position()) coin = c;
        ASSERT_TRUE(coin);
        e->runFor(2.1);
        EXPECT_FALSE(barrel->activeSelf()) << "hidden 2 seconds after the break";
        // The reference turns false once the coin is destroyed, which is how the pickup is
        // noticed.
        EXPECT_TRUE(walkUntil([&] { return !coin; }, 2.0)) << "the cat walks through where the barrel stood";
        EXPECT_EQ(wh::prefs().getInt("Coin"), 1);
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}

TEST_F(FreeScenesTest, TheTongueButtonGrabsTheItemAhead) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        standBefore(wh::find("Pumpkin_A"), 1.6f);
        ASSERT_TRUE(wh::clickButton("TongueButton"));
        e->runFrames(1);
        // The tongue logs this text when it takes hold of an item, so a count of one means a
        // single grab in this scene.
        EXPECT_EQ(wh::Log::count("0300"), 1);
        EXPECT_TRUE(cat()->getComponent<wh::LineRenderer>()->enabled());
        EXPECT_EQ(warnings(), std::vector<std::string>{});
    }
}
