// Turns the touch controls into the cat rig's movement vector (relative to the main camera, or world
// axes without one), a crouch flag and a latched jump request, and hands them on each physics step.
#pragma once
#include <glm/glm.hpp>

#include "game/play/ThirdPersonCharacter.h"
#include "platform/core/core.h"

namespace game {

class ThirdPersonUserControl : public wh::Behaviour {
public:
    wh::Ref<ThirdPersonCharacter> m_Character;  // on the same object
    wh::ObjectRef m_Cam;                        // the main camera's object, or none
    glm::vec3 m_CamForward{0.0f};
    glm::vec3 m_Move{0.0f};  // the latest movement vector
    bool m_Jump = false;     // a jump request not yet passed on

    void onFirstFrame() override;
    void onFrame() override;
    void onFixedStep() override;

    static void describe(wh::Describe<ThirdPersonUserControl>& d);
};

}  // namespace game
