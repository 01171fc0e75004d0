// State poses by code: each is a few sines over the state's phase, so a loop closes on itself.
#include "platform/anim/pose.h"

#include <algorithm>
#include <cmath>

namespace wh {
namespace {

constexpr float kTau = 6.2831853f;

JointPose& at(Pose& p, Joint j) { return p[static_cast<std::size_t>(j)]; }

// The tail sways side to side, each segment a little later and wider than the one before.
void tailSway(Pose& p, float t, float amount, float lift) {
    const Joint segs[] = {Joint::Tail1, Joint::Tail2, Joint::Tail3, Joint::Tail4};
    for (int i = 0; i < 4; ++i) {
        JointPose& j = at(p, segs[i]);
        j.angles.y +=
            amount * (0.6f + 0.3f * static_cast<float>(i)) * std::sin(kTau * t - 0.7f * static_cast<float>(i));
        j.angles.x += lift;
    }
}

// Four legs in gait: a walk moves diagonal pairs together, a run (speed near 1) bounds with the
// front pair and the back pair.
void gait(Pose& p, float t, float speed) {
    const float s = std::clamp(speed, 0.0f, 1.0f);
    const float swing = 18.0f + 22.0f * s;
    const float a = std::sin(kTau * t);
    const float run = std::clamp((s - 0.55f) / 0.3f, 0.0f, 1.0f);
    const float b = std::sin(kTau * t + 3.14159265f * (1.0f - run));  // the other pair: opposite in a walk
    at(p, Joint::LegFL).angles.x = swing * a;
    at(p, Joint::LegBR).angles.x = swing * glm::mix(a, -a, run);
    at(p, Joint::LegFR).angles.x = swing * b;
    at(p, Joint::LegBL).angles.x = swing * glm::mix(b, -b, run);
    at(p, Joint::Root).offset.y = (0.012f + 0.03f * s) * std::abs(std::sin(kTau * t));
    at(p, Joint::Root).angles.x = run * 5.0f * std::sin(kTau * t);
    at(p, Joint::Head).angles.x = -3.0f * std::sin(2.0f * kTau * t);
}

void catPose(std::string_view state, float t, float speed, Pose& p) {
    if (state == "Walk") {
        gait(p, t, speed);
        tailSway(p, t, 8.0f, -10.0f);
    } else if (state == "A_jump_start" || state == "Airborne") {
        // Down on the haunches first, then stretched out with the legs reaching.
        const float k = state == "Airborne" ? 1.0f : std::clamp((std::min(t, 1.0f) - 0.45f) / 0.3f, 0.0f, 1.0f);
        const float crouch = 1.0f - k;
        at(p, Joint::Root).offset.y = -0.08f * crouch;
        at(p, Joint::Root).angles.x = 8.0f * crouch - 10.0f * k;
        at(p, Joint::LegFL).angles.x = at(p, Joint::LegFR).angles.x = -35.0f * k;
        at(p, Joint::LegBL).angles.x = at(p, Joint::LegBR).angles.x = 40.0f * k;
        at(p, Joint::Head).angles.x = -10.0f * k;
        tailSway(p, t, 3.0f, 25.0f * k);
    } else if (state == "Sit" || state == "Crouching") {
        at(p, Joint::Root).angles.x = -22.0f;
        at(p, Joint::Root).offset = {0.0f, -0.05f, -0.04f};
        at(p, Joint::LegBL).angles.x = at(p, Joint::LegBR).angles.x = -60.0f;
        at(p, Joint::LegFL).angles.x = at(p, Joint::LegFR).angles.x = 22.0f;
        at(p, Joint::Head).angles.x = 18.0f;
        tailSway(p, 0.3f * t, 6.0f, 40.0f);
    } else if (state == "B_cry") {
        // Head up to the sky, mouth open in a wail: the head shakes a little.
        const float k = std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f));
        at(p, Joint::Head).angles.x = -30.0f * k;
        at(p, Joint::Head).angles.y = 6.0f * k * std::sin(4.0f * kTau * t);
        at(p, Joint::Root).angles.x = -6.0f * k;
        tailSway(p, 2.0f * t, 4.0f, -20.0f * k);
    } else {
        // Idle: breathing, the head looking about, the tail swaying.
        at(p, Joint::Body).offset.y = 0.006f * std::sin(kTau * t);
        at(p, Joint::Body).angles.x = 1.5f * std::sin(kTau * t);
        at(p, Joint::Head).angles.y = 10.0f * std::sin(0.5f * kTau * t);
        tailSway(p, t, 14.0f, 0.0f);
    }
}

void personPose(std::string_view state, float t, float speed, Pose& p) {
    if (state == "Wave") {
        at(p, Joint::ArmR).angles.z = 150.0f + 20.0f * std::sin(2.0f * kTau * t);
        at(p, Joint::Head).angles.z = 5.0f * std::sin(kTau * t);
    } else if (state == "Bumped") {
        // A flinch, a fall backwards and getting up again over the state.
        const float fall = std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f));
        at(p, Joint::Root).angles.x = -75.0f * fall;
        at(p, Joint::ArmL).angles.z = -60.0f * fall;
        at(p, Joint::ArmR).angles.z = 60.0f * fall;
    } else if (state == "Walk" || speed > 0.1f) {
        const float a = std::sin(kTau * t) * 25.0f;
        at(p, Joint::LegFL).angles.x = a;
        at(p, Joint::LegFR).angles.x = -a;
        at(p, Joint::ArmL).angles.x = -a;
        at(p, Joint::ArmR).angles.x = a;
    } else {
        at(p, Joint::Body).offset.y = 0.008f * std::sin(kTau * t);
        at(p, Joint::Head).angles.y = 12.0f * std::sin(0.5f * kTau * t);
        at(p, Joint::ArmL).angles.z = -4.0f * std::sin(kTau * t);
        at(p, Joint::ArmR).angles.z = 4.0f * std::sin(kTau * t);
    }
}

void animalPose(std::string_view state, float t, float speed, Pose& p, bool bird) {
    if (state == "Walk" || speed > 0.1f) {
        gait(p, t, speed);
        if (bird) at(p, Joint::Head).angles.x = 12.0f * std::sin(2.0f * kTau * t);
        tailSway(p, 2.0f * t, 10.0f, 0.0f);
        return;
    }
    // Idle: a bird pecks at the ground now and then, a beast sniffs it; both breathe.
    const float cycle = t - std::floor(t);
    const float dip = cycle > 0.6f ? std::sin(3.14159265f * (cycle - 0.6f) / 0.4f) : 0.0f;
    at(p, Joint::Head).angles.x = (bird ? 55.0f : 30.0f) * dip;
    at(p, Joint::Head).angles.y = 15.0f * std::sin(0.5f * kTau * t) * (1.0f - dip);
    at(p, Joint::Body).offset.y = 0.005f * std::sin(kTau * 2.0f * t);
    if (bird) at(p, Joint::ArmL).angles.z = -(at(p, Joint::ArmR).angles.z = 10.0f * dip);
    tailSway(p, 2.0f * t, 12.0f, 0.0f);
}

}  // namespace

bool hasPose(Rig rig, std::string_view state) {
    switch (rig) {
        case Rig::Cat:
            return state == "Idle" || state == "Walk" || state == "A_jump_start" || state == "B_cry" ||
                   state == "Sit" || state == "Crouching" || state == "Airborne" || state == "Grounded";
        case Rig::Person:
            return state == "Idle" || state == "Wave" || state == "Walk" || state == "Bumped";
        case Rig::Animal:
        case Rig::Bird:
            return state == "Idle" || state == "Walk";
        case Rig::Spin:
            return state == "Idle";
        case Rig::None:
            break;
    }
    return false;
}

void poseOf(Rig rig, std::string_view state, float phase, float speed, Pose& out) {
    out = {};
    switch (rig) {
        case Rig::Cat:
            catPose(state, phase, speed, out);
            break;
        case Rig::Person:
            personPose(state, phase, speed, out);
            break;
        case Rig::Animal:
            animalPose(state, phase, speed, out, false);
            break;
        case Rig::Bird:
            animalPose(state, phase, speed, out, true);
            break;
        case Rig::Spin: {
            // Wrapped to one turn, so the angle stays small however long the level runs.
            const float turn = phase - std::floor(phase);
            at(out, Joint::Root).angles.y = 360.0f * turn;
            at(out, Joint::Root).offset.y = 0.06f * std::sin(kTau * turn);
            break;
        }
        case Rig::None:
            break;
    }
}

void blendPose(const Pose& a, const Pose& b, float t, Pose& out) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    for (std::size_t i = 0; i < kJointCount; ++i) {
        out[i].angles = glm::mix(a[i].angles, b[i].angles, k);
        out[i].offset = glm::mix(a[i].offset, b[i].offset, k);
    }
}

}  // namespace wh
