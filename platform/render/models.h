// Models built from parts: each part is a unit mesh placed in the model's space, hanging from a joint
// the pose layer moves. A ShapeRenderer that names a model draws its parts instead of one shape. The
// game registers its models (read from glTF files by model_gltf.h); this layer keeps, poses and draws them.
// Model space: metres, +Z forward, +Y up, the origin at the object's position.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/pose.h"
#include "platform/render/frame.h"

namespace wh {

struct ModelPart {
    Shape mesh = Shape::Box;
    Joint joint = Joint::Root;
    glm::mat4 local{1.0f};  ///< the unit mesh into model space, at rest
    glm::vec4 color{1.0f};
    float tint = 0.0f;  ///< above 0: the renderer's colour times this (coats, shirts that scenes choose)
};

struct ModelJoint {
    Joint parent = Joint::Root;  ///< the root's own parent is ignored
    glm::vec3 pivot{0.0f};       ///< where the joint turns, model space at rest
};

struct Model {
    std::string name;
    std::string rig;  ///< the registered rig that poses it (pose.h); empty: it stands still
    std::array<ModelJoint, kJointCount> joints{};
    std::vector<ModelPart> parts;
    float shadowRadius = 0.0f;  ///< metres; 0 casts no blob shadow
    /// Worn things (collars, glasses): the parts follow this joint of the posed model that is a
    /// sibling of the object's parent (the cat the rig shows). Count: they stay where they are.
    Joint attachTo = Joint::Count;
    /// The object scale the model was made for: an object of that scale shows it at its size in metres.
    glm::vec3 designScale{1.0f};
};

/// Adds `model` after those registered before it; one of a name already there takes its place.
/// Models stay where they are, so what findModel hands out stays valid.
void registerModel(Model model);
/// The registered model of that name; null when there is none.
const Model* findModel(std::string_view name);
/// Every model's name, in the order they were registered.
std::vector<std::string> modelNames();

/// Each joint's model-space matrix under `pose` (identity at rest when null).
void jointMatrices(const Model& model, const Pose* pose, std::array<glm::mat4, kJointCount>& out);

/// Appends the parts of `model` placed by `world` and moved by `pose` (the rest pose when null);
/// tinted parts take `color`, and every part its alpha (a prop drawn see-through).
void appendModel(const Model& model, const glm::mat4& world, const Pose* pose, glm::vec4 color,
                 std::vector<ShapeInstance>& out);

}  // namespace wh
