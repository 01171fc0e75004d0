// Switching off an item's indicator: on the item itself, else the first among its descendants.
#include <gtest/gtest.h>

#include "platform/core/core.h"
#include "platform/indicator/indicator.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Loads one scene of four roots and checks which Indicator switchOffIndicator() picks, and what it
// returns or throws when there is none to pick. The fixture gives each test a fresh Engine, and
// at() reads the state of one indicator by root name and child path.
const char* const kItems = R"({ "scene": "Items", "objects": [
  { "name": "Barrell", "components": [ { "type": "Indicator" } ],
    "children": [ { "name": "Marker", "components": [ { "type": "Indicator" } ] } ] },
  { "name": "Bench", "children": [
    { "name": "A", "children": [ { "name": "A1", "active": false, "components": [ { "type": "Indicator" } ] } ] },
    { "name": "B", "components": [ { "type": "Indicator" } ] } ] },
  { "name": "Pumpkin", "children": [ { "name": "Leaf" } ] },
  { "name": "Dimmed", "components": [ { "type": "Indicator", "on": false } ] } ] })";

struct IndicatorTest : ::testing::Test {
    Engine e;
    void SetUp() override {
        installIndicator(e);
        loadSceneText(e, kItems);
        // Cleared after loading, so the empty-log check for Pumpkin covers just the call under
        // test.
        Log::clear();
    }
    // An empty path means the root itself. Root and path must name objects in kItems, as both
    // lookups are dereferenced at once.
    Ref<Indicator> at(std::string_view root, std::string_view path = "") {
        ObjectRef o = e.find(root);
        return (path.empty() ? o : o->findChild(path))->getComponent<Indicator>();
    }
};
}  // namespace

TEST_F(IndicatorTest, SwitchesOffTheOneOnTheObjectItself) {
    EXPECT_TRUE(at("Barrell")->isOn());
    EXPECT_FALSE(at("Dimmed")->isOn());  // the scene field
    EXPECT_TRUE(switchOffIndicator(e.find("Barrell")));
    EXPECT_FALSE(at("Barrell")->isOn());
    EXPECT_TRUE(at("Barrell", "Marker")->isOn());
}

TEST_F(IndicatorTest, OtherwiseTheFirstDescendantDepthFirstInactiveOnesIncluded) {
    EXPECT_TRUE(switchOffIndicator(e.find("Bench")));
    EXPECT_FALSE(at("Bench", "A/A1")->isOn());  // under the first child, though inactive
    EXPECT_TRUE(at("Bench", "B")->isOn());
    EXPECT_TRUE(switchOffIndicator(e.find("Bench")));  // again: the same one, already off
    EXPECT_TRUE(at("Bench", "B")->isOn());
}

TEST_F(IndicatorTest, ObjectWithoutOneIsLeftAlone) {
    EXPECT_FALSE(switchOffIndicator(e.find("Pumpkin")));
    // Finding no indicator is a normal result: false, with no warning.
    EXPECT_TRUE(Log::lines().empty());
    // An empty reference throws instead of returning false.
    EXPECT_THROW(switchOffIndicator(ObjectRef{}), MissingReference);
}
