// The row of pumpkins along the back yard's vegetable patch, where the cat used to stop dead: the path
// between the pumpkins and the patch is wider than the cat, and pressed against the patch's side it
// slides along it when the stick leans into it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

constexpr float kPatchSide = 11.0f;  // z of the patch's south face, along which the pumpkins stand
const glm::vec2 kPatchMin{-18.0f, 11.0f}, kPatchMax{-10.0f, 15.0f};  // its footprint
constexpr float kCatRadius = 0.25f;                                  // of the rig's capsule
constexpr float kPumpkinRadius = 0.35f;

class PlanterTest : public gametest::ShippedSceneTest {};

TEST_F(PlanterTest, AlongThePatchTheCatWalksPastEveryPumpkinAndSlidesAlongTheSide) {
    wh::prefs().setInt("Enviorment1", 1);  // level 1 puts four pumpkins along the patch
    ASSERT_TRUE(e->scenes().loadNow("ENVIORMENT1"));
    e->runFrames(2);
    const std::string pumpkins[] = {"Pumpkin_A", "Pumpkin_B", "Pumpkin_C", "Pumpkin_D"};
    const wh::ObjectRef b = wh::find("Pumpkin_B");
    ASSERT_TRUE(b);

    // Walking east along the patch, hard by its side, the cat passes between every pumpkin and the
    // patch: the path there is wider than the cat.
    wh::SceneObject& mark = *e->createObject("Mark");
    mark.setPosition({-17.8f, 0, kPatchSide - kCatRadius});
    standBefore(mark.self(), 1.0f, 90.0f);
    wh::input::onScreen().setStick(0.0f, 1.0f);
    float furthestFromPatch = 0.0f;
    for (int frame = 0; frame < 8 * 60 && cat()->position().x < -9.4f; ++frame) {
        e->runFrames(1);
        furthestFromPatch = std::max(furthestFromPatch, kPatchSide - cat()->position().z);
    }
    EXPECT_GT(cat()->position().x, -9.4f) << "past the last pumpkin within eight seconds";
    EXPECT_LT(furthestFromPatch, kCatRadius + 0.35f) << "along the patch, not pushed out round the pumpkins";
    wh::input::onScreen().setStick(0.0f, 0.0f);
    const glm::vec3 wedged{b->position().x, 0.0f, kPatchSide - kCatRadius};

    // The stick back along the row, leaning steeply into the patch: away from the pumpkin, the cat
    // slides along the patch's side. (The camera looks east, so the stick's right is south.)
    struct Lean {
        float degrees;  // into the patch, from straight along the row
        float covers;   // metres west, at least, in two seconds
    };
    for (const Lean lean : {Lean{0.0f, 4.0f}, Lean{45.0f, 2.5f}, Lean{70.0f, 1.2f}, Lean{80.0f, 0.3f}}) {
        SCOPED_TRACE(std::to_string(lean.degrees) + " degrees into the patch");
        cat()->setPosition(wedged);
        cat()->setRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
        e->runFrames(2);
        const float a = glm::radians(lean.degrees);
        wh::input::onScreen().setStick(-std::sin(a), -std::cos(a));
        float lowest = cat()->position().y;
        float nearest = 1e9f;
        for (int frame = 0; frame < 120; ++frame) {
            e->runFrames(1);
            const glm::vec3 at = cat()->position();
            lowest = std::min(lowest, at.y);
            const glm::vec2 flat(at.x, at.z);
            EXPECT_GT(glm::distance(flat, glm::clamp(flat, kPatchMin, kPatchMax)), kCatRadius - 0.03f)
                << "not into the patch";
            for (const std::string& name : pumpkins) {
                const glm::vec3 p = wh::find(name)->position();
                nearest = std::min(nearest, glm::distance(glm::vec2(at.x, at.z), glm::vec2(p.x, p.z)));
            }
        }
        wh::input::onScreen().setStick(0.0f, 0.0f);
        EXPECT_GT(wedged.x - cat()->position().x, lean.covers) << "slid west along the patch";
        EXPECT_GT(nearest, kCatRadius + kPumpkinRadius - 0.03f) << "never into a pumpkin";
        EXPECT_GT(lowest, -0.05f);
        EXPECT_LT(cat()->position().y, 0.05f) << "on the ground, not climbing the patch";
    }
}

}  // namespace
