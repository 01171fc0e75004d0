// How the drawer poses a model from its object's controllers; private to platform/render.
#pragma once
#include <glm/glm.hpp>

#include "platform/anim/pose.h"
#include "platform/render/models.h"

namespace wh {

class Engine;
class ShapeRenderer;

/// The pose drawn this frame for the model `m` of `s`, cross-faded from the one shown when its state
/// last changed. The state is the object's controller's; a cat takes its rig's (its parent's) state
/// while the rig is in the air or crouched, unless its own jump or cry is playing; a person whose
/// controller is off lies where it fell.
const Pose& currentPose(const Engine& e, const ShapeRenderer& s, const Model& m);

/// A worn model follows `joint` of the posed model shown among its parent's siblings (the rig's cat):
/// the offset that joint moved by at the wearer's place; identity when there is none.
glm::mat4 wornOffset(const Engine& e, const ShapeRenderer& s, Joint joint);

}  // namespace wh
