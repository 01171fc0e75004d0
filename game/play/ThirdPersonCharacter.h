// The cat rig's movement: turning, the ground probe, jumping, crouching with a headroom check, the rig's
// animation parameters and playback speed (walk or run by "speed"), and root motion as body velocity.
#pragma once
#include <glm/glm.hpp>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/physics/physics.h"

namespace game {

class ThirdPersonCharacter : public wh::Behaviour {
public:
    // Tuning values the scene may override.
    float m_MovingTurnSpeed = 360.0f;      // degrees per second at full forward movement
    float m_StationaryTurnSpeed = 180.0f;  // degrees per second when standing
    float m_JumpPower = 12.0f;             // upward speed given at a jump
    float m_GravityMultiplier = 2.0f;      // gravity factor while airborne
    float m_RunCycleLegOffset = 0.2f;      // run-cycle phase offset that picks the leading leg
    float m_MoveSpeedMultiplier = 1.0f;    // factor on the root-motion displacement
    float m_AnimSpeedMultiplier = 1.0f;    // base playback speed while running
    float m_GroundCheckDistance = 0.1f;    // current length of the ground probe

    // Run state, set up on the first frame.
    wh::Ref<wh::Rigidbody> m_Rigidbody;
    wh::Ref<wh::Animator> m_Animator;
    bool m_IsGrounded = false;
    float m_OrigGroundCheckDistance = 0.0f;  // the probe length to return to after a jump
    float m_TurnAmount = 0.0f;               // radians, latest step
    float m_ForwardAmount = 0.0f;            // -1..1, latest step
    glm::vec3 m_GroundNormal{0.0f};
    float m_CapsuleHeight = 0.0f;     // standing height
    glm::vec3 m_CapsuleCenter{0.0f};  // standing centre
    wh::Ref<wh::CapsuleCollider> m_Capsule;
    bool m_Crouching = false;

    void onFirstFrame() override;
    /// One step of the controller, once a physics step: `move` in world directions.
    void Move(glm::vec3 move, bool crouch, bool jump);
    /// Root motion of the rig's controller becomes the body's velocity while grounded.
    void onRootMotion(glm::vec3 displacement, glm::quat turn) override;

    void speedup();
    void speeddown();

    static void describe(wh::Describe<ThirdPersonCharacter>& d);

private:
    static constexpr float k_Half = 0.5f;

    void groundProbe();
    void extraTurn(float deltaTime);
    void groundedStep(bool crouch, bool jump);
    void airborneStep();
    void landWithoutSinking();
    /// True when it stood the cat up, having found room to stand.
    bool crouchStep(bool crouch);
    void headroomStep();
    /// Whether the standing capsule would hit something above the rig.
    bool noRoomToStand() const;
    void animationUpdate(glm::vec3 move, float deltaTime);
};

}  // namespace game
