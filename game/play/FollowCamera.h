// The play scenes' main camera: follows the cat from behind and above, turned by a camera drag or the
// right stick. It keeps its distance from the cat: before a wall or a building it rises, or swings round
// it, rather than closing in; small props in the way are drawn see-through instead.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "game/play/drawn_bounds.h"
#include "game/play/prop_fade.h"
#include "platform/core/core.h"

namespace game {

class FollowCamera : public wh::Behaviour {
public:
    wh::ObjectRef target;         // the cat's rig; found by the tag "Player" when left empty
    float distance = 5.0f;        // metres from the pivot when nothing is in the way
    float minDistance = 2.4f;     // metres: the nearest it comes, with the whole cat in view
    float pivotHeight = 0.6f;     // the point looked at, above the rig's feet
    float pitch = 20.0f;          // degrees above the horizon
    float minPitch = 5.0f;        // the camera never looks up from below the pivot
    float maxPitch = 60.0f;       //
    float radius = 0.2f;          // of the swept sphere; larger than the near plane's corners
    float turnSpeed = 150.0f;     // degrees a second at full right stick
    float dragDegrees = 180.0f;   // turn for a drag across the screen's height
    float turnSmoothing = 0.08f;  // seconds: how quickly the view catches up with a turn
    float easeOutTime = 0.3f;     // seconds: how quickly it settles back once the way is clear
    float seeThrough = 0.3f;      // the share of its alpha a small prop in the way keeps

    void onFirstFrame() override;
    void onAfterUpdates() override;
    void onLive(bool live) override;

    /// Puts the camera at once where it wants to be (a scene start, a teleported cat).
    void snap();
    /// Degrees about the vertical the player has turned the view to (0: +Z).
    float yaw() const { return yaw_; }
    /// Metres from the pivot right now (below `distance` while something is in the way).
    float currentDistance() const { return current_; }
    /// Degrees the camera stands raised above its pitch, and swung round from its yaw, to keep clear.
    float lift() const { return lift_; }
    float swing() const { return swing_; }
    /// How many props are drawn see-through (or fading back) right now.
    std::size_t propsFaded() const { return fade_.fading(); }

    static void describe(wh::Describe<FollowCamera>& d);

private:
    struct View {
        float swing = 0.0f, lift = 0.0f;  // degrees off the player's yaw and pitch
        float clear = 0.0f;               // metres out it may stand
    };
    glm::vec3 pivot() const;
    glm::vec3 direction(float swing, float lift) const;
    /// How far out the camera may stand along `dir` from the pivot.
    float clearDistance(glm::vec3 pivot, glm::vec3 dir) const;
    bool passable(wh::ObjectRef hit) const;
    /// The view nearest the player's that keeps the camera at least minDistance out.
    View bestView(glm::vec3 pivot) const;
    void place(glm::vec3 pivot, float dist);
    void fadeProps(float dt);

    float yaw_ = 0.0f, wantedYaw_ = 0.0f, wantedPitch_ = 20.0f, pitch_ = 20.0f;
    float swing_ = 0.0f, lift_ = 0.0f;
    float current_ = 0.0f;
    glm::vec3 lastPivot_{0.0f};
    DrawnBounds drawn_;
    PropFade fade_;
    mutable std::vector<wh::ObjectRef> ignore_;
    std::vector<wh::Ref<wh::ShapeRenderer>> inWay_;
};

}  // namespace game
