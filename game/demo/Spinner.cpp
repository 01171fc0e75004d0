/*
 * Adds a turn scaled by frame time to the object's rotation.
 */
#include "game/demo/Spinner.h"

namespace game {

void Spinner::onFrame() {
    wh::SceneObject& o = obj();
    const float step = glm::radians(degreesPerSecond * wh::gameTime().deltaTime);
    // Multiplied on the left, the step turns about the parent's Y axis, even when the object is
    // tilted.
    o.setLocalRotation(glm::angleAxis(step, glm::vec3(0, 1, 0)) * o.localRotation());
}

}  // namespace game
