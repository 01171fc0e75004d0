// How the drawer poses a model from its object's controllers: the pose drawn this frame (tests read it too).
#pragma once
#include <glm/glm.hpp>

#include "platform/anim/pose.h"
#include "platform/render/models.h"

namespace wh {

class Engine;
class ShapeRenderer;

/// The pose drawn this frame for the model `m` of `s` moved by `rig`, cross-faded from the one shown
/// when its state last changed. The rig reads its state from the object's controller and its parent's
/// (RigDef::input); without a controller, an idle that runs on game time.
const Pose& currentPose(const Engine& e, const ShapeRenderer& s, const RigDef& rig);

/// A worn model follows `joint` of the posed model shown among its parent's siblings (the wearer):
/// the offset that joint moved by at the wearer's place; identity when there is none.
glm::mat4 wornOffset(const Engine& e, const ShapeRenderer& s, Joint joint);

}  // namespace wh
