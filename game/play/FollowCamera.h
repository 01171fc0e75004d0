// The play scenes' main camera: follows the cat from behind and above, turned by a camera drag or the
// right stick, pulled in before anything between it and the cat and eased back out once the way is clear.
#pragma once
#include <glm/glm.hpp>

#include "platform/core/core.h"

namespace game {

class FollowCamera : public wh::Behaviour {
public:
    wh::ObjectRef target;         // the cat's rig; found by the tag "Player" when left empty
    float distance = 5.0f;        // metres from the pivot when nothing is in the way
    float pivotHeight = 0.6f;     // the point looked at, above the rig's feet
    float pitch = 20.0f;          // degrees above the horizon
    float minPitch = 5.0f;        // the camera never looks up from below the pivot
    float maxPitch = 60.0f;       //
    float radius = 0.2f;          // of the swept sphere; larger than the near plane's corners
    float turnSpeed = 150.0f;     // degrees a second at full right stick
    float dragDegrees = 180.0f;   // turn for a drag across the screen's height
    float turnSmoothing = 0.08f;  // seconds: how quickly the view catches up with a turn
    float easeOutTime = 0.35f;    // seconds: how quickly it backs out after an obstacle

    void onFirstFrame() override;
    void onAfterUpdates() override;

    /// Puts the camera at once where it wants to be (a scene start, a teleported cat).
    void snap();
    /// Degrees about the vertical the camera looks along (0: +Z).
    float yaw() const { return yaw_; }
    /// Metres from the pivot right now (below `distance` while something is in the way).
    float currentDistance() const { return current_; }

    static void describe(wh::Describe<FollowCamera>& d);

private:
    glm::vec3 pivot() const;
    /// How far out the camera may stand along `dir` from the pivot.
    float clearDistance(glm::vec3 pivot, glm::vec3 dir) const;
    void place(glm::vec3 pivot, glm::vec3 dir, float dist);

    float yaw_ = 0.0f, wantedYaw_ = 0.0f, wantedPitch_ = 20.0f, pitch_ = 20.0f;
    float current_ = 0.0f;
    glm::vec3 lastPivot_{0.0f};
};

}  // namespace game
