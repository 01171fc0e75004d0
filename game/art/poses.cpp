// The game's rigs: the cat, people, four-legged animals, birds and the coins' spin. Each state's pose
// is a few sines over the state's phase, so a loop closes on itself; each rig also says which of its
// controllers' states and parameters it is posed from.
#include <algorithm>
#include <cmath>
#include <string>

#include "game/art/kit.h"
#include "platform/anim/anim.h"
#include "platform/anim/pose.h"

namespace game::art {
namespace {

using wh::JointPose;
using wh::Pose;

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

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }
// 0 to 1 with a gentle start and end.
float smooth(float x) {
    const float k = clamp01(x);
    return k * k * (3.0f - 2.0f * k);
}

// Legs in gait at `speed` (1 a full walk, 2 a run): a walk moves diagonal pairs together, a run
// bounds with the front pair and the back pair and flexes the back. Two-legged rigs use the front pair.
void gait(Pose& p, float t, float speed) {
    const float s = std::max(speed, 0.0f);
    const float run = clamp01((s - 1.1f) / 0.5f);
    const float swing = 14.0f + 12.0f * std::min(s, 1.0f) + 14.0f * run;
    const float a = std::sin(kTau * t);
    const float b = std::sin(kTau * t + 3.14159265f * (1.0f - run));  // the other pair: opposite in a walk
    at(p, Joint::LegFL).angles.x = swing * a;
    at(p, Joint::LegBR).angles.x = swing * glm::mix(a, -a, run);
    at(p, Joint::LegFR).angles.x = swing * b;
    at(p, Joint::LegBL).angles.x = swing * glm::mix(b, -b, run);
    at(p, Joint::Root).offset.y = (0.01f + 0.015f * std::min(s, 1.0f) + 0.025f * run) * std::abs(std::sin(kTau * t));
    at(p, Joint::Root).angles.x = run * 6.0f * std::sin(kTau * t);
    at(p, Joint::Body).angles.x = run * 4.0f * std::cos(kTau * t);
    at(p, Joint::Head).angles.x = -3.0f * std::sin(2.0f * kTau * t) - 6.0f * run;
}

// Down on the haunches (`crouch`) and stretched out with the legs reaching fore and aft (`stretch`).
void jumpShape(Pose& p, float crouch, float stretch) {
    at(p, Joint::Root).offset.y = -0.08f * crouch;
    at(p, Joint::Root).angles.x = 8.0f * crouch - 10.0f * stretch;
    at(p, Joint::LegFL).angles.x = at(p, Joint::LegFR).angles.x = 25.0f * crouch - 45.0f * stretch;
    at(p, Joint::LegBL).angles.x = at(p, Joint::LegBR).angles.x = -25.0f * crouch + 50.0f * stretch;
    at(p, Joint::Head).angles.x = 10.0f * crouch - 12.0f * stretch;
}

void sitShape(Pose& p, float k) {
    at(p, Joint::Root).angles.x = -22.0f * k;
    at(p, Joint::Root).offset = glm::vec3(0.0f, -0.05f, -0.04f) * k;
    at(p, Joint::LegBL).angles.x = at(p, Joint::LegBR).angles.x = -60.0f * k;
    at(p, Joint::LegFL).angles.x = at(p, Joint::LegFR).angles.x = 22.0f * k;
    at(p, Joint::Head).angles.x = 18.0f * k;
}

void catPose(std::string_view state, float t, float speed, Pose& p) {
    if (state == "Walk") {
        gait(p, t, speed);
        tailSway(p, t, 8.0f + 4.0f * std::min(speed, 1.0f), -10.0f - 15.0f * clamp01(speed - 1.0f));
    } else if (state == "A_jump_start") {
        // A quick crouch, then the push off into the stretch the airborne pose holds.
        const float u = std::min(t, 1.0f);
        const float stretch = smooth((u - 0.25f) / 0.3f);
        const float crouch = u < 0.15f ? smooth(u / 0.15f) : 1.0f - smooth((u - 0.25f) / 0.2f);
        jumpShape(p, crouch, stretch);
        tailSway(p, t, 3.0f, 25.0f * stretch);
    } else if (state == "Airborne") {
        // Stretched out while rising; falling, the front paws reach down for the landing.
        const float fall = clamp01(-speed / 6.0f);
        jumpShape(p, 0.0f, 1.0f - 0.6f * fall);
        at(p, Joint::LegFL).angles.x = at(p, Joint::LegFR).angles.x += 20.0f * fall;
        at(p, Joint::Head).angles.x -= 8.0f * fall;
        tailSway(p, t, 3.0f, 25.0f + 20.0f * fall);
    } else if (state == "Sit" || state == "Crouching") {
        sitShape(p, 1.0f);
        tailSway(p, 0.3f * t, 6.0f, 40.0f);
    } else if (state == "B_cry") {
        // Sitting down, then the head up to the sky in a wail that shakes a little; it ends sitting,
        // as the crouched rig then holds it.
        const float u = clamp01(t);
        sitShape(p, smooth(u / 0.3f));
        const float k = std::sin(3.14159265f * clamp01((u - 0.2f) / 0.8f));
        at(p, Joint::Head).angles.x += -45.0f * k;
        at(p, Joint::Head).angles.y = 6.0f * k * std::sin(4.0f * kTau * t);
        at(p, Joint::Root).angles.x -= 6.0f * k;
        tailSway(p, 2.0f * t, 4.0f, 40.0f * smooth(u / 0.3f));
    } else {
        // Idle: breathing, the head looking about, the tail swaying.
        at(p, Joint::Body).offset.y = 0.006f * std::sin(kTau * t);
        at(p, Joint::Body).angles.x = 1.5f * std::sin(kTau * t);
        at(p, Joint::Head).angles.y = 10.0f * std::sin(0.5f * kTau * t);
        tailSway(p, t, 14.0f, 0.0f);
    }
}

// A person knocked over backwards, first turned `yaw` degrees to face what hit them: arms up in a flinch, the fall
// (faster as it goes), a bump on the ground, then lying on the back with the legs up and the head rolling, dazed. `t`
// runs on past 1.
void personFall(Pose& p, float t, float yaw) {
    const float flinch = smooth(t / 0.12f);
    at(p, Joint::Root).angles.y = yaw * flinch;
    const float u = clamp01((t - 0.12f) / 0.5f);
    const float down = u * u;
    const float bump = 5.0f * std::sin(3.14159265f * clamp01((t - 0.62f) / 0.2f));
    at(p, Joint::Root).angles.x = -10.0f * flinch * (1.0f - down) - 90.0f * down + bump;
    at(p, Joint::Root).offset.y = 0.13f * down;
    at(p, Joint::Head).angles.x = -20.0f * flinch * (1.0f - down) + 12.0f * down;
    at(p, Joint::Head).angles.y = 18.0f * clamp01(t - 0.8f) * std::sin(0.7f * kTau * t);
    at(p, Joint::ArmR).angles.z = glm::mix(110.0f * flinch, 80.0f, down);
    at(p, Joint::ArmL).angles.z = -at(p, Joint::ArmR).angles.z;
    at(p, Joint::LegFL).angles.x = -25.0f * flinch * (1.0f - down) - 30.0f * down;
    at(p, Joint::LegFR).angles.x = -35.0f * down;
}

// Getting up from lying on the back: sit up, shake the head, then rise onto the feet, turning back
// from `yaw` to where the person faced.
void personGetUp(Pose& p, float t, float yaw) {
    const float sit = smooth(t / 0.35f);
    const float stand = smooth((t - 0.5f) / 0.5f);
    at(p, Joint::Root).angles.y = yaw * (1.0f - stand);
    at(p, Joint::Root).angles.x = -90.0f * (1.0f - stand);
    at(p, Joint::Root).offset.y = 0.13f * (1.0f - stand);
    at(p, Joint::Body).angles.x = 90.0f * sit * (1.0f - stand);
    at(p, Joint::Head).angles.x = 12.0f * (1.0f - sit);
    at(p, Joint::Head).angles.y = 20.0f * sit * (1.0f - stand) * std::sin(3.0f * kTau * t);
    at(p, Joint::LegFL).angles.x = -30.0f * (1.0f - sit);
    at(p, Joint::LegFR).angles.x = -35.0f * (1.0f - sit);
    const float push = std::sin(3.14159265f * stand);
    at(p, Joint::ArmR).angles.z = 80.0f * (1.0f - sit) + 25.0f * push;
    at(p, Joint::ArmL).angles.z = -at(p, Joint::ArmR).angles.z;
    at(p, Joint::ArmL).angles.x = at(p, Joint::ArmR).angles.x = -40.0f * push;
}

void personPose(std::string_view state, float t, float speed, Pose& p) {
    if (state == "Wave") {
        at(p, Joint::ArmR).angles.z = 150.0f + 20.0f * std::sin(2.0f * kTau * t);
        at(p, Joint::Head).angles.z = 5.0f * std::sin(kTau * t);
    } else if (state == "Fall") {
        personFall(p, t, speed);
    } else if (state == "GetUp") {
        personGetUp(p, clamp01(t), speed);
    } else if (state == "Walk") {
        const float a = std::sin(kTau * t) * (15.0f + 15.0f * clamp01(speed));
        at(p, Joint::LegFL).angles.x = a;
        at(p, Joint::LegFR).angles.x = -a;
        at(p, Joint::ArmL).angles.x = -a;
        at(p, Joint::ArmR).angles.x = a;
        at(p, Joint::Root).offset.y = 0.02f * std::abs(std::sin(kTau * t));
    } else {
        at(p, Joint::Body).offset.y = 0.008f * std::sin(kTau * t);
        at(p, Joint::Head).angles.y = 12.0f * std::sin(0.5f * kTau * t);
        at(p, Joint::ArmL).angles.z = -4.0f * std::sin(kTau * t);
        at(p, Joint::ArmR).angles.z = 4.0f * std::sin(kTau * t);
    }
}

void animalPose(std::string_view state, float t, float speed, Pose& p, bool bird) {
    if (state == "Walk") {
        gait(p, t, std::min(speed, 1.0f));
        if (bird) {
            // Birds nod the head with each step and waddle.
            at(p, Joint::Head).offset.z = 0.025f * std::sin(2.0f * kTau * t);
            at(p, Joint::Root).angles.z = 6.0f * std::sin(kTau * t);
        }
        tailSway(p, 2.0f * t, bird ? 6.0f : 18.0f, 0.0f);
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

// A person whose controller is switched off has been knocked over: it is posed in "Fall" (a flinch,
// the fall, then lying still), timed from the moment the controller went off, the phase counting this
// many seconds as 1. "GetUp" is the controller's own state when it comes back.
constexpr float kFallSeconds = 1.0f;

// Everything alive paces by its controller's "Forwarrd" when it has one (the spelling of the scenes).
void ownPace(const wh::PoseContext& c, wh::PoseInput& in) {
    if (c.own->hasParameter("Forwarrd")) in.speed = c.own->getFloat("Forwarrd") * c.own->speed();
}

// A cat goes at its rig's (its parent's) pace too: the rig plays faster in run mode. While the rig is
// in the air or crouched the cat shows that, unless its own jump or cry is playing; in the air the
// pace is how fast it rises.
void catInput(const wh::PoseContext& c, wh::PoseInput& in) {
    ownPace(c, in);
    const wh::Animator* r = c.parent;
    if (!r) return;
    in.speed *= r->speed();
    const bool ownClip = in.state == "A_jump_start" || in.state == "B_cry";
    const std::string& rigState = r->currentState();
    if (!ownClip && (rigState == "Airborne" || rigState == "Crouching")) {
        in.state = rigState;
        in.phase = r->normalizedTime();
        in.speed = rigState == "Airborne" ? r->getFloat("Jump") : 0.0f;
    }
}

// A person knocked over lies where it fell; getting up, it turns back from what hit it ("FallYaw").
void personInput(const wh::PoseContext& c, wh::PoseInput& in) {
    const wh::Animator& a = *c.own;
    if (!a.enabled()) {
        // One whose controller never ran has long since fallen.
        in.state = "Fall";
        in.phase = a.offSince() < 0.0 ? 10.0f : static_cast<float>((c.now - a.offSince()) / kFallSeconds);
        in.speed = a.getFloat("FallYaw");
        return;
    }
    ownPace(c, in);
    if (in.state == "GetUp") in.speed = a.getFloat("FallYaw");
}

// Gait cycles a second in a walk at `speed` (the forward speed times the playback speed: up to 1 a
// walk, about 2 a run): `base` standing, `perSpeed` more for each unit of pace.
std::function<float(std::string_view, float)> walkCadence(float base, float perSpeed) {
    return [base, perSpeed](std::string_view state, float speed) {
        return state == "Walk" ? base + perSpeed * std::max(speed, 0.0f) : 0.0f;
    };
}

}  // namespace

void registerRigs() {
    using wh::PoseInput;
    wh::registerRig({.name = kCatRig,
                     .states = {"Idle", "Walk", "A_jump_start", "B_cry", "Sit", "Crouching", "Airborne", "Grounded"},
                     .pose = [](const PoseInput& in, Pose& p) { catPose(in.state, in.phase, in.speed, p); },
                     .input = catInput,
                     .cadence = walkCadence(0.8f, 1.3f),
                     // Shorter into a jump, whose crouch would be lost in a long one.
                     .fade = [](std::string_view state) { return state == "A_jump_start" ? 0.06f : wh::kPoseFade; }});
    wh::registerRig({.name = kPersonRig,
                     .states = {"Idle", "Wave", "Walk", "Fall", "GetUp"},
                     .pose = [](const PoseInput& in, Pose& p) { personPose(in.state, in.phase, in.speed, p); },
                     .input = personInput,
                     .cadence = walkCadence(0.5f, 1.0f)});
    wh::registerRig({.name = kAnimalRig,
                     .states = {"Idle", "Walk"},
                     .pose = [](const PoseInput& in, Pose& p) { animalPose(in.state, in.phase, in.speed, p, false); },
                     .input = ownPace,
                     .cadence = walkCadence(1.0f, 1.6f)});
    wh::registerRig({.name = kBirdRig,
                     .states = {"Idle", "Walk"},
                     .pose = [](const PoseInput& in, Pose& p) { animalPose(in.state, in.phase, in.speed, p, true); },
                     .input = ownPace,
                     .cadence = walkCadence(1.2f, 2.4f)});
    // One turn per phase unit, wrapped to one turn so the angle stays small however long the level runs.
    wh::registerRig({.name = kSpinRig,
                     .states = {"Idle"},
                     .pose =
                         [](const PoseInput& in, Pose& p) {
                             const float turn = in.phase - std::floor(in.phase);
                             at(p, Joint::Root).angles.y = 360.0f * turn;
                             at(p, Joint::Root).offset.y = 0.06f * std::sin(kTau * turn);
                         },
                     .input = ownPace});
}

}  // namespace game::art
