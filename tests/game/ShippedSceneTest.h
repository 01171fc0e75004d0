// What tests of the shipped scenes share: the game's own asset folder, the advertising service left by
// "MyAds" as the player's way there leaves it, and a cat that the tests place and walk.
#pragma once
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

#include "game/play/FollowCamera.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene_io/scene_io.h"
#include "platform/ui/ui.h"
#include "tests/game/GameTest.h"
#include "tests/support/log_lines.h"

namespace gametest {

inline const std::string kAssets = std::string(WH_SOURCE_DIR) + "/assets";

using testsupport::warnings;

class ShippedSceneTest : public GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        wh::installSceneFiles(*e, wh::SceneSource::folder(kAssets));
        ASSERT_TRUE(e->scenes().loadNow("MyAds"));
    }

    /// The player's cat rig.
    wh::ObjectRef cat() { return wh::findWithTag("Player"); }

    /// Puts the cat `distance` metres from the item, at rest and facing it: by default from its south
    /// side, looking north (+Z); `yaw` turns the side the cat comes from about the vertical.
    void standBefore(wh::ObjectRef item, float distance, float yaw = 0.0f) {
        wh::input::onScreen().setStick(0.0f, 0.0f);
        e->runFrames(1);
        // The play controls hide while the objective panel is up; the player closes it to play.
        if (wh::find("ObjectiveOkButton")) wh::clickButton("ObjectiveOkButton");
        const glm::quat facing = glm::angleAxis(glm::radians(yaw), glm::vec3(0.0f, 1.0f, 0.0f));
        const glm::vec3 at = item->position() - facing * glm::vec3(0.0f, 0.0f, distance);
        cat()->setPosition(glm::vec3(at.x, 0.0f, at.z));
        cat()->setRotation(facing);
        cat()->getComponent<wh::Rigidbody>()->setVelocity(glm::vec3(0.0f));
        // The follow camera swings behind the placed cat, so "ahead" on the stick is the cat's facing.
        wh::mainCamera()->obj().getComponent<game::FollowCamera>()->snap();
        e->runFrames(2);
    }
    /// Walks the cat ahead until `done` holds; false after `seconds` of game time without it.
    template <class F>
    bool walkUntil(F done, double seconds) {
        // The stick is read in the view: a camera swung round a trunk or a post needs it pushed aslant.
        const glm::vec3 ahead = cat()->forward();
        const auto steer = [&] {
            const wh::SceneObject& cam = wh::mainCamera()->obj();
            const glm::vec2 f = glm::normalize(glm::vec2(cam.forward().x, cam.forward().z));
            const glm::vec2 r = glm::normalize(glm::vec2(cam.right().x, cam.right().z));
            const glm::vec2 a = glm::normalize(glm::vec2(ahead.x, ahead.z));
            wh::input::onScreen().setStick(glm::dot(a, r), glm::dot(a, f));
        };
        steer();
        const double end = e->time().time + seconds;
        bool ok = false;
        while (e->time().time < end && !(ok = done())) {
            e->runFrames(1);
            steer();
        }
        wh::input::onScreen().setStick(0.0f, 0.0f);
        e->runFrames(1);
        return ok;
    }
};

}  // namespace gametest
