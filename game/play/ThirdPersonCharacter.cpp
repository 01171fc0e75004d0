// The cat rig's movement controller: one Move step per physics step (probe, turn, jump or fall, crouch,
// headroom, animation parameters), and the rig controller's root motion turned into body velocity.
#include "game/play/ThirdPersonCharacter.h"

#include <algorithm>
#include <cmath>

#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"

namespace game {

namespace {
constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr float kRunSpeed = 1.99f;     // the run gait plays the rig's animations this much faster
constexpr float kProbeRaise = 0.1f;    // the ground probe starts this far above the rig's feet
constexpr float kJumpProbe = 0.1f;     // probe length right after a jump
constexpr float kRisingProbe = 0.01f;  // probe length while rising, so the take-off ground is not found again
constexpr float kDampTime = 0.1f;      // seconds, for "Forward" and "Turn"
constexpr float kLandingRadius = 0.9f;  // of the capsule's, for the landing sweep (clear of walls it slides on)
constexpr float kLandingLift = 0.1f;    // the landing sweep starts this much above the capsule's lowest sphere
constexpr float kSinkableDrop = 0.02f;  // metres a step below which a fall cannot sink into the ground

// The visible cat's controller; throws MissingReference when there is no such cat or controller.
wh::Animator& visibleCat() { return *wh::findWithTag("Cat")->getComponent<wh::Animator>(); }
}  // namespace

void ThirdPersonCharacter::describe(wh::Describe<ThirdPersonCharacter>& d) {
    d.field("m_MovingTurnSpeed", &ThirdPersonCharacter::m_MovingTurnSpeed)
        .field("m_StationaryTurnSpeed", &ThirdPersonCharacter::m_StationaryTurnSpeed)
        .field("m_JumpPower", &ThirdPersonCharacter::m_JumpPower)
        .field("m_GravityMultiplier", &ThirdPersonCharacter::m_GravityMultiplier)
        .field("m_RunCycleLegOffset", &ThirdPersonCharacter::m_RunCycleLegOffset)
        .field("m_MoveSpeedMultiplier", &ThirdPersonCharacter::m_MoveSpeedMultiplier)
        .field("m_AnimSpeedMultiplier", &ThirdPersonCharacter::m_AnimSpeedMultiplier)
        .field("m_GroundCheckDistance", &ThirdPersonCharacter::m_GroundCheckDistance)
        .op("speedup", &ThirdPersonCharacter::speedup)
        .op("speeddown", &ThirdPersonCharacter::speeddown);
}

void ThirdPersonCharacter::onFirstFrame() {
    m_Animator = obj().getComponent<wh::Animator>();
    m_Rigidbody = obj().getComponent<wh::Rigidbody>();
    m_Capsule = obj().getComponent<wh::CapsuleCollider>();
    m_CapsuleHeight = m_Capsule->height();
    m_CapsuleCenter = m_Capsule->center();
    // The body never tips or spins from contacts; only the controller turns it.
    m_Rigidbody->setFreezeRotation(true, true, true);
    // Nor does it cling to the side of what it brushes: with friction, a wall or prop met at a steep angle
    // held the cat still (and a shallower one slowed it) instead of letting it slide along.
    m_Rigidbody->setSlidesAlongWalls(true);
    m_OrigGroundCheckDistance = m_GroundCheckDistance;
}

void ThirdPersonCharacter::speedup() { setInt(keys::speed, 1); }
void ThirdPersonCharacter::speeddown() { setInt(keys::speed, 0); }

void ThirdPersonCharacter::Move(glm::vec3 move, bool crouch, bool jump) {
    // Called once a physics step, so a step's time is the fixed step.
    const float dt = wh::Time::fixedDeltaTime;
    if (glm::length(move) > 1.0f) move = glm::normalize(move);
    move = glm::inverse(obj().rotation()) * move;
    groundProbe();
    move -= m_GroundNormal * glm::dot(move, m_GroundNormal);
    m_TurnAmount = std::atan2(move.x, move.z);
    m_ForwardAmount = move.z;
    extraTurn(dt);
    if (m_IsGrounded)
        groundedStep(crouch, jump);
    else
        airborneStep();
    landWithoutSinking();
    // Standing the cat up already asked for headroom from where it stands; the answer is the same.
    if (!crouchStep(crouch)) headroomStep();
    animationUpdate(move, dt);
}

void ThirdPersonCharacter::groundProbe() {
    auto hit = wh::physics().rayCast(obj().position() + kUp * kProbeRaise, -kUp, m_GroundCheckDistance);
    // The ray under the middle misses an edge the cat stands on (a barrel's rim): resting there, neither
    // grounded nor falling, it could never walk or jump off. A sweep of most of its foot finds the edge.
    if (!hit && m_Rigidbody->velocity().y <= 0.0f) {
        const float radius = m_Capsule->radius() * kLandingRadius;
        const glm::vec3 from = obj().position() + kUp * (radius + kLandingLift);
        const wh::ObjectRef self = object();  // the sweep starts inside the cat's own capsule
        hit = wh::physics().sphereCast(from, radius, -kUp, kLandingLift + m_GroundCheckDistance, std::span(&self, 1));
    }
    if (hit) {
        m_GroundNormal = hit->normal;
        m_IsGrounded = true;
        m_Animator->setApplyRootMotion(true);
    } else {
        m_IsGrounded = false;
        m_GroundNormal = kUp;
        m_Animator->setApplyRootMotion(false);
    }
}

void ThirdPersonCharacter::extraTurn(float deltaTime) {
    // Root motion carries only the displacement, so the rig turns here: quicker standing than moving ahead.
    const float blend = glm::clamp(m_ForwardAmount, 0.0f, 1.0f);
    const float turnSpeed = glm::mix(m_StationaryTurnSpeed, m_MovingTurnSpeed, blend);
    const float degrees = m_TurnAmount * turnSpeed * deltaTime;
    obj().setRotation(obj().rotation() * glm::angleAxis(glm::radians(degrees), kUp));
}

void ThirdPersonCharacter::groundedStep(bool crouch, bool jump) {
    if (!(jump && !crouch && m_Animator->isInState("Grounded", 0))) return;
    const glm::vec3 v = m_Rigidbody->velocity();
    m_Rigidbody->setVelocity(glm::vec3(v.x, m_JumpPower, v.z));
    m_IsGrounded = false;
    m_Animator->setApplyRootMotion(false);
    m_GroundCheckDistance = kJumpProbe;
    visibleCat().play("A_jump_start");
    wh::Log::plain("Jump");
    playSound(&AudioManagerScript::JumpSound);
}

void ThirdPersonCharacter::airborneStep() {
    // Gravity already acts once; the extra part makes it act m_GravityMultiplier times, whatever the mass.
    const glm::vec3 g = wh::physics().gravity();
    m_Rigidbody->addForce(g * m_GravityMultiplier - g, wh::ForceMode::Acceleration);
    m_GroundCheckDistance = m_Rigidbody->velocity().y < 0.0f ? m_OrigGroundCheckDistance : kRisingProbe;
}

void ThirdPersonCharacter::landWithoutSinking() {
    // A full jump lands at 12 m/s, 0.24 m in one physics step (the probe finds the ground a step
    // before, and root motion keeps the fall's speed): left alone the body would sink that far into the
    // ground before contacts push it out. When the fall of this step would reach the ground, it is
    // slowed to end on the ground instead.
    const float dt = wh::Time::fixedDeltaTime;
    const glm::vec3 v = m_Rigidbody->velocity();
    const float accel = wh::physics().gravity().y * (m_IsGrounded ? 1.0f : m_GravityMultiplier);
    const float drop = -(v.y + accel * dt) * dt;  // the step updates velocity, then moves
    // A cat standing or walking drops a few millimetres a step, well inside the contact margins; the
    // sweep is for real falls.
    if (drop <= kSinkableDrop) return;
    // The sweep starts a little higher than the capsule's lowest sphere: one that starts touching the
    // ground (within the shapes' margins) does not see it. It starts inside the cat's own capsule, which
    // could never be a hit, and leaves it out: measuring how deep it starts in is the library's costliest
    // query.
    const float radius = m_Capsule->radius() * kLandingRadius;
    const glm::vec3 from = obj().position() + kUp * (radius + kLandingLift);
    const wh::ObjectRef self = object();
    const auto hit = wh::physics().sphereCast(from, radius, -kUp, drop + kLandingLift, std::span(&self, 1));
    if (!hit) return;
    const float room = std::max(0.0f, hit->distance - kLandingLift);
    m_Rigidbody->setVelocity(glm::vec3(v.x, -room / dt - accel * dt, v.z));
}

bool ThirdPersonCharacter::crouchStep(bool crouch) {
    if (m_IsGrounded && crouch) {
        if (m_Crouching) return false;
        m_Capsule->setHeight(m_Capsule->height() * k_Half);
        m_Capsule->setCenter(m_Capsule->center() * k_Half);
        m_Crouching = true;
        wh::Log::plain("sit1");
        visibleCat().play("B_cry");
        playSound(&AudioManagerScript::SitSound);
        return false;
    }
    if (noRoomToStand()) {
        m_Crouching = true;
        return false;
    }
    // Only a real change touches the capsule: every shape change rebuilds the body.
    if (m_Capsule->height() != m_CapsuleHeight) m_Capsule->setHeight(m_CapsuleHeight);
    if (m_Capsule->center() != m_CapsuleCenter) m_Capsule->setCenter(m_CapsuleCenter);
    m_Crouching = false;
    return true;
}

void ThirdPersonCharacter::headroomStep() {
    if (!m_Crouching && noRoomToStand()) m_Crouching = true;
}

bool ThirdPersonCharacter::noRoomToStand() const {
    const float radius = m_Capsule->radius() * k_Half;
    const glm::vec3 origin = m_Rigidbody->obj().position() + kUp * radius;
    const wh::ObjectRef self = m_Rigidbody->object();  // the sweep starts inside the cat's own capsule
    return wh::physics().sphereCast(origin, radius, kUp, m_CapsuleHeight - radius, std::span(&self, 1)).has_value();
}

void ThirdPersonCharacter::animationUpdate(glm::vec3 move, float deltaTime) {
    wh::Animator& a = *m_Animator;
    a.setFloat("Forward", m_ForwardAmount, kDampTime, deltaTime);
    a.setFloat("Turn", m_TurnAmount, kDampTime, deltaTime);
    a.setBool("Crouch", m_Crouching);
    a.setBool("OnGround", m_IsGrounded);
    if (!m_IsGrounded) a.setFloat("Jump", m_Rigidbody->velocity().y);

    // The leg in front at this point of the run cycle leads the next jump.
    const float t = a.normalizedTime(0) + m_RunCycleLegOffset;
    const float cycle = t - std::floor(t);
    const float jumpLeg = (cycle < k_Half ? 1.0f : -1.0f) * m_ForwardAmount;
    if (m_IsGrounded) a.setFloat("JumpLeg", jumpLeg);

    if (m_IsGrounded && glm::length(move) > 0.0f) {
        switch (getInt(keys::speed)) {
            case 1:
                a.setSpeed(m_AnimSpeedMultiplier * kRunSpeed);
                wh::Log::plain("Run");
                break;
            case 0:
                a.setSpeed(1.0f);
                break;
            default:
                break;  // an unknown gait keeps the speed it had
        }
    } else {
        a.setSpeed(1.0f);
    }
}

void ThirdPersonCharacter::onRootMotion(glm::vec3 displacement, glm::quat /*turn*/) {
    // Airborne the body moves under physics alone; the animation's turn is not used.
    const float dt = wh::gameTime().deltaTime;
    if (!m_IsGrounded || dt <= 0.0f) return;
    glm::vec3 v = displacement * m_MoveSpeedMultiplier / dt;
    v.y = m_Rigidbody->velocity().y;
    m_Rigidbody->setVelocity(v);
}

}  // namespace game
