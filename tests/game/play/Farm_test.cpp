// The farm as the cat meets it, in its level and its free-roam scene alike: the pond keeps the cat on
// its shore, the barn is solid, and the wheat lets it wade in; and both scenes are the same farm.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

const char* const kScenes[] = {"ENVIORMENT2", "FreeENVIORMENT2"};

class FarmTest : public gametest::ShippedSceneTest {
protected:
    void load(const char* scene) {
        wh::prefs().setInt("Enviorment2", 0);  // no stage: only the farm and its props stand about
        ASSERT_TRUE(e->scenes().loadNow(scene));
        e->runFrames(2);
    }
    // The cat starts `distance` m short of `at`, facing it from `yaw`, and walks at it for `seconds`.
    glm::vec3 walkAt(glm::vec3 at, float yaw, float distance, double seconds) {
        wh::SceneObject& mark = *e->createObject("Mark");
        mark.setPosition(at);
        standBefore(mark.self(), distance, yaw);
        wh::destroy(mark.self());
        wh::input::onScreen().setStick(0.0f, 1.0f);
        e->runFor(seconds);
        wh::input::onScreen().setStick(0.0f, 0.0f);
        return cat()->position();
    }
};

// Inside the oval of the pond's water, `margin` of the way in from its edge.
bool inWater(glm::vec3 p, float margin) {
    const glm::vec3 pond = wh::find("Pond")->position();
    const float a = 4.0f * (1.0f - margin), b = 2.75f * (1.0f - margin);
    const float dx = (p.x - pond.x) / a, dz = (p.z - pond.z) / b;
    return dx * dx + dz * dz < 1.0f;
}

TEST_F(FarmTest, ThePondAndTheBarnStopTheCatAndTheWheatLetsItWadeIn) {
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        const glm::vec3 pond = wh::find("Pond")->position();
        for (const float yaw : {0.0f, 90.0f}) {
            SCOPED_TRACE("the pond from yaw " + std::to_string(yaw));
            const glm::vec3 p = walkAt(pond, yaw, 5.0f, 4.0);
            EXPECT_FALSE(inWater(p, 0.15f)) << p.x << ", " << p.z;
            EXPECT_GT(p.y, -0.05f);
        }
        // The barn's doors face west, onto the yard; the cat walks up to them and no further.
        const glm::vec3 barn = wh::find("Barn")->position();
        const glm::vec3 atDoors = walkAt(barn + glm::vec3(0, 0, 1), 90.0f, 8.0f, 4.0);
        EXPECT_LT(atDoors.x, barn.x - 3.9f);
        EXPECT_GT(atDoors.x, barn.x - 5.5f) << "it got there";
        // The field's front edge is at z 11.6; three seconds of walking take the cat well into it.
        const glm::vec3 wheat = wh::find("WheatEast")->position();
        const glm::vec3 inField = walkAt({wheat.x - 0.9f, 0, wheat.z}, 0.0f, 5.0f, 3.0);
        EXPECT_GT(inField.z, 12.0f);
    }
}

// Free roam is the same place: every piece of scenery stands where it stands in the level.
TEST_F(FarmTest, FreeRoamIsTheSameFarmAsTheLevels) {
    std::map<std::string, glm::vec3> level;
    for (const char* scene : kScenes) {
        SCOPED_TRACE(scene);
        load(scene);
        const wh::ObjectRef group = wh::find(std::string(scene) == "ENVIORMENT2" ? "Farmyard" : "Farm");
        ASSERT_TRUE(group);
        std::map<std::string, glm::vec3> here;
        for (const wh::ObjectRef& c : group->children()) here[c->name()] = c->position();
        EXPECT_GT(here.size(), 20u);
        if (level.empty())
            level = here;
        else
            EXPECT_EQ(here, level);
    }
}

}  // namespace
