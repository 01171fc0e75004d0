// The cat rig's input: the stick as a movement vector relative to the main camera (world axes without
// one), the crouch key and a jump press latched from its frame until the next physics step.
#include "game/play/ThirdPersonUserControl.h"

#include "platform/input/input.h"
#include "platform/render/render.h"

namespace game {

namespace {
// Unit length, or zero for a zero vector (a camera looking straight down has no flat forward).
glm::vec3 normalized(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 0.0f ? v / len : glm::vec3(0.0f);
}
}  // namespace

void ThirdPersonUserControl::describe(wh::Describe<ThirdPersonUserControl>&) {}

void ThirdPersonUserControl::onFirstFrame() {
    if (const wh::Ref<wh::Camera> cam = wh::mainCamera()) {
        m_Cam = cam->object();
    } else {
        wh::Log::warning(
            "ThirdPersonUserControl: no main camera found; camera-relative controls need one, so the cat "
            "moves in world axes");
    }
    m_Character = obj().getComponent<ThirdPersonCharacter>();
}

void ThirdPersonUserControl::onFrame() {
    // Presses are read per frame; physics steps may skip a frame, so the request waits for the next one.
    if (!m_Jump) m_Jump = wh::input::buttonDown("Jump");
}

void ThirdPersonUserControl::onFixedStep() {
    const float h = wh::input::axis("Horizontal");
    const float v = wh::input::axis("Vertical");
    const bool crouch = wh::input::keyHeld("c");
    if (m_Cam) {
        m_CamForward = normalized(m_Cam->forward() * glm::vec3(1.0f, 0.0f, 1.0f));
        m_Move = v * m_CamForward + h * m_Cam->right();
    } else {
        m_Move = v * glm::vec3(0.0f, 0.0f, 1.0f) + h * glm::vec3(1.0f, 0.0f, 0.0f);
    }
    m_Character->Move(m_Move, crouch, m_Jump);
    m_Jump = false;
}

}  // namespace game
