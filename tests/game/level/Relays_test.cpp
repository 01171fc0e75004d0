// The small relays in small scenes: the rig's forward speed handed to the animal as "Forwarrd", the
// stage swap 18 seconds of game time after the first frame, and an indicator copy under every
// untouched item that is active on the first frame.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/level/PlaceHolder.h"
#include "game/level/animationbnd.h"
#include "game/play/AnimScript.h"
#include "game/game.h"
#include "platform/anim/anim.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/scene_io/scene_io.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

namespace {

class RelayTest : public gametest::GameTest {
protected:
    void load(const std::string& json, const wh::SceneSource& src = wh::SceneSource::memory({})) {
        wh::loadSceneText(*e, json, "Fixture", src);
    }
};

// AnimScript --------------------------------------------------------------------------------------

using AnimScriptTest = RelayTest;

// The animal starts at another value, so setting 0 shows.
const char* const kRelayScene = R"({ "objects": [
  { "id": "rig", "name": "CatRig", "components": [ { "type": "Animator", "floats": [ { "name": "Forward" } ] } ] },
  { "id": "animal", "name": "Kitten", "components": [
    { "type": "Animator", "floats": [ { "name": "Forwarrd", "value": 0.5 } ] } ] },
  { "name": "Relay", "components": [
    { "type": "AnimScript", "thirdpersonanimation": "#rig", "Animalanimation": "#animal" } ] } ] })";

TEST_F(AnimScriptTest, RelaysTheRigsForwardAsForwarrdEveryFrame) {
    load(kRelayScene);
    wh::Animator& rig = *wh::find("CatRig")->getComponent<wh::Animator>();
    const wh::Animator& animal = *wh::find("Kitten")->getComponent<wh::Animator>();
    const game::AnimScript& relay = *wh::find("Relay")->getComponent<game::AnimScript>();

    e->runFrames(1);
    EXPECT_FLOAT_EQ(animal.getFloat("Forwarrd"), 0.0f);  // set even when "Forward" reads 0
    for (const float forward : {0.7f, 1.0f, 0.25f}) {
        rig.setFloat("Forward", forward);
        e->runFrames(1);
        EXPECT_FLOAT_EQ(relay.Animspeed, forward);
        EXPECT_FLOAT_EQ(animal.getFloat("Forwarrd"), forward);
    }
    EXPECT_EQ(testsupport::warningCount(), 0);
}

TEST_F(AnimScriptTest, AnimalWithoutAControllerChangesNothing) {
    load(R"({ "objects": [
      { "id": "rig", "name": "CatRig", "components": [
        { "type": "Animator", "floats": [ { "name": "Forward", "value": 0.8 } ] } ] },
      { "id": "animal", "name": "Kitten" },
      { "name": "Relay", "components": [
        { "type": "AnimScript", "thirdpersonanimation": "#rig", "Animalanimation": "#animal",
          "Animspeed": 3 } ] } ] })");
    e->runFrames(600);
    EXPECT_FLOAT_EQ(wh::find("Relay")->getComponent<game::AnimScript>()->Animspeed, 3.0f);
    EXPECT_EQ(testsupport::warningCount(), 1);  // ten seconds of it: one warning, not one a frame
}

// animationbnd ------------------------------------------------------------------------------------

using animationbndTest = RelayTest;

const char* const kSwapScene = R"({ "objects": [
  { "name": "Opening" },
  { "name": "Stage", "active": false },
  { "name": "Swap", "components": [ { "type": "animationbnd", "Stage": "/Stage", "Animation": "/Opening" } ] } ] })";

// The two objects as the swap script holds them (the stage is inactive, so no search finds it).
struct Swap {
    const game::animationbnd& script = *wh::find("Swap")->getComponent<game::animationbnd>();
    bool opening() const { return script.Animation->activeSelf(); }
    bool stage() const { return script.Stage->activeSelf(); }
};

TEST_F(animationbndTest, SwapsEighteenSecondsOfGameTimeAfterTheFirstFrame) {
    load(kSwapScene);
    e->runFrames(1);
    const double start = e->time().time;
    const Swap swap;
    while (e->time().time < start + 17.95) {
        e->runFrames(1);
        ASSERT_TRUE(swap.opening());
        ASSERT_FALSE(swap.stage());
    }
    e->runFor(0.1);
    EXPECT_FALSE(swap.opening());
    EXPECT_TRUE(swap.stage());

    // Once only: switching them back stays.
    swap.script.Animation->setActive(true);
    e->runFor(20.0);
    EXPECT_TRUE(swap.opening());
}

TEST_F(animationbndTest, PausedGameTimeHoldsTheWait) {
    load(kSwapScene);
    e->runFor(10.0);
    e->setTimeScale(0.0f);
    e->runFor(30.0);
    const Swap swap;
    EXPECT_TRUE(swap.opening());
    EXPECT_FALSE(swap.stage());
    e->setTimeScale(1.0f);
    e->runFor(8.1);
    EXPECT_FALSE(swap.opening());
    EXPECT_TRUE(swap.stage());
}

// PlaceHolder -------------------------------------------------------------------------------------

using PlaceHolderTest = RelayTest;

// Three untouched items (one nested, one turned), an item touched once, one untouched item inside an
// inactive stage, and the indicator template with a local placement of its own.
const char* const kIndicatorScene = R"({ "objects": [
  { "name": "Barrell", "tag": "PushObjects", "position": [1, 0, 0] },
  { "name": "Shelf", "children": [
    { "name": "Ball", "tag": "PushObjects", "position": [0, 1, 0] } ] },
  { "name": "Bench", "tag": "PushObjects", "position": [5, 0, 5], "rotation": [0, 90, 0] },
  { "name": "Pumpkin", "tag": "PushObjectsCircle" },
  { "name": "OtherStage", "active": false, "children": [ { "name": "Box", "tag": "PushObjects" } ] },
  { "name": "Spawner", "components": [ { "type": "PlaceHolder", "myIndicator": { "prefab": "indicator" } } ] } ] })";

wh::SceneSource indicatorPrefab() {
    return wh::SceneSource::memory(
        {}, {{"indicator", R"({ "name": "Indicator", "position": [0, 2, 0.5], "rotation": [0, 0, 10],
                               "components": [ { "type": "Indicator" } ] })"}});
}

// The item inside the inactive stage, which no search by name reaches.
wh::ObjectRef hiddenBox() {
    for (const wh::ObjectRef& root : wh::scenes().active().roots)
        if (root->name() == "OtherStage") return root->findChild("Box");
    return {};
}

std::vector<wh::ObjectRef> indicatorsUnder(wh::ObjectRef item) {
    std::vector<wh::ObjectRef> out;
    for (const wh::ObjectRef& child : item->children())
        if (child->getComponent<wh::Indicator>()) out.push_back(child);
    return out;
}

TEST_F(PlaceHolderTest, PutsAnIndicatorOnEveryActiveUntouchedItem) {
    load(kIndicatorScene, indicatorPrefab());
    e->runFrames(1);

    const std::vector<wh::ObjectRef> items{wh::find("Barrell"), wh::find("Ball"), wh::find("Bench")};
    const game::PlaceHolder& spawner = *wh::find("Spawner")->getComponent<game::PlaceHolder>();
    EXPECT_EQ(spawner.Target, items);
    for (const wh::ObjectRef& item : items) {
        const std::vector<wh::ObjectRef> marks = indicatorsUnder(item);
        ASSERT_EQ(marks.size(), 1u) << item->name();
        EXPECT_TRUE(marks[0]->activeInHierarchy());
        EXPECT_TRUE(marks[0]->getComponent<wh::Indicator>()->isOn());
        // The same local place on every item, whatever the item's own placement.
        EXPECT_EQ(marks[0]->localPosition(), glm::vec3(0, 2, 0.5f));
        EXPECT_LT(glm::distance(marks[0]->position(), glm::vec3(item->localToWorld() * glm::vec4(0, 2, 0.5f, 1))),
                  1e-5f);
        EXPECT_EQ(marks[0]->localRotation(), spawner.myIndicator->localRotation());
    }
    EXPECT_TRUE(indicatorsUnder(wh::find("Pumpkin")).empty());
    EXPECT_TRUE(indicatorsUnder(hiddenBox()).empty());

    // The copies are what the contacts switch off.
    EXPECT_TRUE(wh::switchOffIndicator(wh::find("Ball")));
    EXPECT_FALSE(indicatorsUnder(wh::find("Ball"))[0]->getComponent<wh::Indicator>()->isOn());
}

TEST_F(PlaceHolderTest, WorksOnceOnItsFirstFrame) {
    load(kIndicatorScene, indicatorPrefab());
    e->runFrames(1);
    hiddenBox()->parent()->setActive(true);  // a later stage and a later tag get nothing
    wh::find("Pumpkin")->setTag("PushObjects");
    e->runFrames(5);
    EXPECT_TRUE(indicatorsUnder(hiddenBox()).empty());
    EXPECT_TRUE(indicatorsUnder(wh::find("Pumpkin")).empty());
    EXPECT_EQ(indicatorsUnder(wh::find("Barrell")).size(), 1u);
}

}  // namespace
