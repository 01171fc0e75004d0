// The follow camera. Each frame, after everything has moved: turn by the player's camera input, sweep a
// sphere from the cat out to where the camera wants to be, stand in front of the first thing it meets,
// and look at the cat. Pulling in is immediate (the view must never show the inside of a wall); backing
// out is eased, so a post passing between camera and cat does not make the view jump back and forth.
#include "game/play/FollowCamera.h"

#include <array>
#include <cmath>

#include "game/play/movescript.h"
#include "game/state/settings.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kSkin = 0.05f;     // kept between the camera's sphere and what it met
constexpr float kTeleport = 3.0f;  // metres in one frame: no cat runs that fast

float headingOf(const wh::SceneObject& o) {
    const glm::vec3 f = o.forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Direction from the pivot out to the camera for a view along yaw, looking down by pitch.
glm::vec3 backDirection(float yawDeg, float pitchDeg) {
    const float y = glm::radians(yawDeg), p = glm::radians(pitchDeg);
    return glm::vec3(-std::sin(y) * std::cos(p), std::sin(p), -std::cos(y) * std::cos(p));
}

float approach(float from, float to, float dt, float timeConstant) {
    if (timeConstant <= 0.0f) return to;
    return to + (from - to) * std::exp(-dt / timeConstant);
}
}  // namespace

void FollowCamera::describe(wh::Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("pivotHeight", &FollowCamera::pivotHeight)
        .field("pitch", &FollowCamera::pitch)
        .field("minPitch", &FollowCamera::minPitch)
        .field("maxPitch", &FollowCamera::maxPitch)
        .field("radius", &FollowCamera::radius)
        .field("turnSpeed", &FollowCamera::turnSpeed)
        .field("dragDegrees", &FollowCamera::dragDegrees)
        .field("turnSmoothing", &FollowCamera::turnSmoothing)
        .field("easeOutTime", &FollowCamera::easeOutTime)
        .op("snap", &FollowCamera::snap);
}

void FollowCamera::onFirstFrame() {
    if (!target) target = wh::findWithTag("Player");
    snap();
}

glm::vec3 FollowCamera::pivot() const { return target->position() + kUp * pivotHeight; }

void FollowCamera::snap() {
    yaw_ = wantedYaw_ = headingOf(*target);
    pitch_ = wantedPitch_ = glm::clamp(pitch, minPitch, maxPitch);
    const glm::vec3 p = pivot();
    lastPivot_ = p;
    const glm::vec3 dir = backDirection(yaw_, pitch_);
    current_ = clearDistance(p, dir);
    place(p, dir, current_);
}

float FollowCamera::clearDistance(glm::vec3 from, glm::vec3 dir) const {
    // Neither the cat nor what its tongue drags along (an item following the cat) may push the camera
    // about; a few such items at once is the most the tongue manages. Nor may water: it keeps the cat
    // on the shore, but a camera looks out over it.
    std::array<wh::ObjectRef, 8> ignore{target};
    std::size_t ignored = 1;
    std::optional<wh::RaycastHit> hit;
    for (;;) {
        hit = wh::physics().sphereCast(from, radius, dir, distance, std::span(ignore.data(), ignored));
        if (!hit) return distance;
        const wh::Ref<movescript> follower = movescript::of(hit->object);
        const bool passable = (follower && follower->target == target) || hit->object->compareTag("Water");
        if (!passable || ignored == ignore.size()) break;
        ignore[ignored++] = hit->object;
    }
    // Never past what was met, however close: inside the cat is better than inside a wall.
    return glm::clamp(hit->distance - kSkin, 0.0f, distance);
}

void FollowCamera::place(glm::vec3 from, glm::vec3 dir, float dist) {
    obj().setPosition(from + dir * dist);
    // The camera looks along its +Z: turn by yaw about the vertical, then pitch down about its +X.
    obj().setRotation(glm::angleAxis(glm::radians(yaw_), kUp) *
                      glm::angleAxis(glm::radians(pitch_), glm::vec3(1.0f, 0.0f, 0.0f)));
}

void FollowCamera::onAfterUpdates() {
    const float dt = wh::gameTime().deltaTime;
    // Drags are a share of the screen's height this frame; the stick is a rate.
    const Settings& settings = currentSettings();
    const float s = static_cast<float>(settings.cameraSensitivity) / 100.0f;
    const float ySign = settings.invertCameraY ? -1.0f : 1.0f;
    wantedYaw_ +=
        (wh::input::axis(wh::input::kLookDragX) * dragDegrees + wh::input::axis(wh::input::kLookX) * turnSpeed * dt) *
        s;
    wantedPitch_ -=
        (wh::input::axis(wh::input::kLookDragY) * dragDegrees + wh::input::axis(wh::input::kLookY) * turnSpeed * dt) *
        s * ySign;
    wantedPitch_ = glm::clamp(wantedPitch_, minPitch, maxPitch);
    yaw_ = approach(yaw_, wantedYaw_, dt, turnSmoothing);
    pitch_ = approach(pitch_, wantedPitch_, dt, turnSmoothing);
    // Keep the angles small so a long session of turning loses no precision.
    if (std::fabs(wantedYaw_) > 720.0f) {
        const float wrap = 360.0f * std::floor(wantedYaw_ / 360.0f);
        wantedYaw_ -= wrap;
        yaw_ -= wrap;
    }

    const glm::vec3 p = pivot();
    // A cat put somewhere else (a start point, a restart) gets the camera behind it at once.
    if (glm::distance(p, lastPivot_) > kTeleport) {
        snap();
        return;
    }
    lastPivot_ = p;
    const glm::vec3 dir = backDirection(yaw_, pitch_);
    const float clear = clearDistance(p, dir);
    current_ = clear < current_ ? clear : std::min(clear, approach(current_, clear, dt, easeOutTime));
    place(p, dir, current_);
}

}  // namespace game
