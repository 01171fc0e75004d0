// The follow camera. Each frame, after everything has moved: turn by the player's camera input, then
// find the view nearest the player's from which the camera stands at least minDistance from the cat with
// nothing solid between: straight behind, else raised as little as that takes, else swung round the
// obstacle. Walls and buildings are met by a swept sphere, canopies and roofs (no colliders) by the
// boxes of what is drawn; small props are no obstacle but are drawn see-through while in the way.
// Closing in is immediate (the view must never show the inside of a wall); settling back is eased.
#include "game/play/FollowCamera.h"

#include <algorithm>
#include <cmath>

#include "game/play/movescript.h"
#include "game/state/settings.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kSkin = 0.05f;       // kept between the camera's sphere and what it met
constexpr float kTeleport = 3.0f;    // metres in one frame: no cat runs that fast
constexpr float kSteepest = 70.0f;   // degrees: steeper, the cat is seen from above and under eaves not at all
constexpr float kLiftStep = 10.0f;   // degrees between the raised views tried, refined in between
constexpr float kSwingStep = 15.0f;  // degrees between the swung-round views tried
constexpr std::size_t kMostPassed = 24;  // props and followers one sweep looks past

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

// The world-aligned size of what the object's colliders take up; zero without one.
glm::vec3 colliderSize(const wh::SceneObject& o) {
    const glm::mat4 m = o.localToWorld();
    const glm::vec3 scale(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
    glm::vec3 size(0.0f);
    for (const wh::Ref<wh::BoxCollider>& b : o.getComponents<wh::BoxCollider>()) {
        const glm::vec3 half = b->size() * 0.5f;
        glm::vec3 s(0.0f);
        for (int i = 0; i < 3; ++i) s += glm::abs(glm::vec3(m[i])) * half[i] * 2.0f;
        size = glm::max(size, s);
    }
    const float widest = std::max({scale.x, scale.y, scale.z});
    for (const wh::Ref<wh::SphereCollider>& s : o.getComponents<wh::SphereCollider>())
        size = glm::max(size, glm::vec3(2.0f * s->radius() * widest));
    for (const wh::Ref<wh::CapsuleCollider>& c : o.getComponents<wh::CapsuleCollider>()) {
        const float across = 2.0f * c->radius() * std::max(scale.x, scale.z);
        size = glm::max(size, glm::vec3(across, std::max(c->height() * scale.y, across), across));
    }
    return size;
}
}  // namespace

void FollowCamera::describe(wh::Describe<FollowCamera>& d) {
    d.field("target", &FollowCamera::target)
        .field("distance", &FollowCamera::distance)
        .field("minDistance", &FollowCamera::minDistance)
        .field("pivotHeight", &FollowCamera::pivotHeight)
        .field("pitch", &FollowCamera::pitch)
        .field("minPitch", &FollowCamera::minPitch)
        .field("maxPitch", &FollowCamera::maxPitch)
        .field("radius", &FollowCamera::radius)
        .field("turnSpeed", &FollowCamera::turnSpeed)
        .field("dragDegrees", &FollowCamera::dragDegrees)
        .field("turnSmoothing", &FollowCamera::turnSmoothing)
        .field("easeOutTime", &FollowCamera::easeOutTime)
        .field("seeThrough", &FollowCamera::seeThrough)
        .op("snap", &FollowCamera::snap);
}

void FollowCamera::onFirstFrame() {
    if (!target) target = wh::findWithTag("Player");
    snap();
}

void FollowCamera::onLive(bool live) {
    // A camera switched off leaves no prop half drawn.
    if (!live) fade_.restoreAll();
}

glm::vec3 FollowCamera::pivot() const { return target->position() + kUp * pivotHeight; }

glm::vec3 FollowCamera::direction(float swing, float lift) const {
    return backDirection(yaw_ + swing, std::min(pitch_ + lift, kSteepest));
}

void FollowCamera::snap() {
    yaw_ = wantedYaw_ = headingOf(*target);
    pitch_ = wantedPitch_ = glm::clamp(pitch, minPitch, maxPitch);
    const glm::vec3 p = pivot();
    lastPivot_ = p;
    drawn_.gather(p, distance + radius, target);
    const View v = bestView(p);
    swing_ = v.swing;
    lift_ = v.lift;
    current_ = v.clear;
    place(p, current_);
    fadeProps(0.0f);
}

bool FollowCamera::passable(wh::ObjectRef hit) const {
    // Neither what the tongue drags along (an item following the cat) nor water (it keeps the cat on the
    // shore; a camera looks out over it) may push the camera about, nor a prop small enough to look
    // through.
    const wh::Ref<movescript> follower = movescript::of(hit);
    if ((follower && follower->target == target) || hit->compareTag("Water")) return true;
    const glm::vec3 size = colliderSize(*hit);
    return size.y <= drawn_.smallHeight && std::max(size.x, size.z) <= drawn_.smallWidth;
}

float FollowCamera::clearDistance(glm::vec3 from, glm::vec3 dir) const {
    ignore_.assign(1, target);
    std::optional<wh::RaycastHit> hit;
    for (;;) {
        hit = wh::physics().sphereCast(from, radius, dir, distance, std::span(ignore_.data(), ignore_.size()));
        if (!hit || !passable(hit->object) || ignore_.size() == kMostPassed) break;
        ignore_.push_back(hit->object);
    }
    const float met = std::min(hit ? hit->distance : distance, drawn_.sweep(from, dir, radius, distance));
    if (met >= distance) return distance;
    // Never past what was met, however close: inside the cat is better than inside a wall.
    return glm::clamp(met - kSkin, 0.0f, distance);
}

FollowCamera::View FollowCamera::bestView(glm::vec3 p) const {
    const auto at = [&](float swing, float lift) { return View{swing, lift, clearDistance(p, direction(swing, lift))}; };
    View best = at(0.0f, 0.0f);
    if (best.clear >= minDistance) return best;
    // Raised: a wall or a fence at the cat's back is looked over or down past.
    const float highest = std::max(0.0f, kSteepest - pitch_);
    float below = 0.0f;
    for (float lift = std::min(kLiftStep, highest); lift > below; below = lift, lift = std::min(lift + kLiftStep, highest)) {
        View v = at(0.0f, lift);
        if (v.clear < minDistance) {
            if (v.clear > best.clear) best = v;
            continue;
        }
        for (int i = 0; i < 4; ++i) {  // the least lift that does, to within a degree
            const View mid = at(0.0f, 0.5f * (below + v.lift));
            if (mid.clear >= minDistance) v = mid;
            else below = mid.lift;
        }
        return v;
    }
    // Swung round: a trunk, a post or a corner is looked past from beside it, on the side taken last.
    const float side = swing_ < 0.0f ? -1.0f : 1.0f;
    for (float swing = kSwingStep; swing <= 180.0f; swing += kSwingStep)
        for (const float s : {side, -side})
            for (const float lift : {0.0f, 30.0f, 60.0f}) {
                const View v = at(s * swing, std::min(lift, highest));
                if (v.clear >= minDistance) return v;
                if (v.clear > best.clear) best = v;
            }
    // Nowhere is that far clear: the most room there is.
    return best;
}

void FollowCamera::place(glm::vec3 from, float dist) {
    obj().setPosition(from + direction(swing_, lift_) * dist);
    // The camera looks along its +Z: turn by yaw about the vertical, then pitch down about its +X.
    obj().setRotation(glm::angleAxis(glm::radians(yaw_ + swing_), kUp) *
                      glm::angleAxis(glm::radians(std::min(pitch_ + lift_, kSteepest)), glm::vec3(1.0f, 0.0f, 0.0f)));
}

void FollowCamera::fadeProps(float dt) {
    // The lines from the camera to the cat's feet, middle and top.
    inWay_.clear();
    const glm::vec3 eye = obj().position(), feet = target->position();
    for (const float h : {0.1f, 0.5f * pivotHeight, pivotHeight + 0.2f})
        drawn_.smallOnSegment(eye, feet + kUp * h, 0.05f, inWay_);
    fade_.seeThrough = seeThrough;
    fade_.update(inWay_, dt);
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
    drawn_.gather(p, distance + radius, target);
    const View want = bestView(p);
    // Back towards the wanted view by easing where the way there is clear, at once where it is not.
    View now{approach(swing_, want.swing, dt, easeOutTime), approach(lift_, want.lift, dt, easeOutTime), 0.0f};
    // Settled on the wanted view (most frames): its room was just measured.
    now.clear = now.swing == want.swing && now.lift == want.lift ? want.clear
                                                                 : clearDistance(p, direction(now.swing, now.lift));
    if (now.clear < std::min(minDistance, want.clear)) now = want;
    swing_ = now.swing;
    lift_ = now.lift;
    const float clear = now.clear;
    current_ = clear < current_ ? clear : std::min(clear, approach(current_, clear, dt, easeOutTime));
    current_ = std::max(current_, std::min(minDistance, clear));
    place(p, current_);
    fadeProps(dt);
}

}  // namespace game
