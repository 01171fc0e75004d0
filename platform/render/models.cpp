// The model registry and how a model's parts are placed: the joints' matrices under a pose, then each
// part into the frame. The models themselves are the game's (it registers them at start-up).
#include "platform/render/models.h"

#include <deque>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <unordered_map>

namespace wh {
namespace {

// Looked up by name for every drawn shape every frame: hashed, with heterogeneous lookup so a
// string_view needs no copy.
struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

struct Registry {
    std::deque<Model> models;  // a deque, so registering another model moves none of those handed out
    std::unordered_map<std::string, std::size_t, NameHash, std::equal_to<>> byName;
};

Registry& registry() {
    static Registry all;
    return all;
}

}  // namespace

void registerModel(Model model) {
    Registry& r = registry();
    if (const auto it = r.byName.find(model.name); it != r.byName.end()) {
        r.models[it->second] = std::move(model);
        return;
    }
    r.byName.emplace(model.name, r.models.size());
    r.models.push_back(std::move(model));
}

const Model* findModel(std::string_view name) {
    const Registry& r = registry();
    const auto it = r.byName.find(name);
    return it == r.byName.end() ? nullptr : &r.models[it->second];
}

std::vector<std::string> modelNames() {
    std::vector<std::string> names;
    for (const Model& m : registry().models) names.push_back(m.name);
    return names;
}

// Fills out in index order, each joint building on its parent's finished matrix. A parent must
// therefore have a lower index than its child; otherwise the child would read whatever out held
// before the call. Joint 0 starts from identity.
void jointMatrices(const Model& model, const Pose* pose, std::array<glm::mat4, kJointCount>& out) {
    for (std::size_t i = 0; i < kJointCount; ++i) {
        const ModelJoint& j = model.joints[i];
        const glm::mat4 parent = i == 0 ? glm::mat4(1.0f) : out[static_cast<std::size_t>(j.parent)];
        // With no pose the identity of joint 0 is passed down the chain, so each part stays at its
        // rest place.
        if (!pose) {
            out[i] = parent;
            continue;
        }
        const JointPose& p = (*pose)[i];
        // Moves to the pivot, turns, and moves back at the end, so the joint turns in place. With
        // pivot (0, 0.52, 0) and 90 degrees about X, a point at (0, 0.72, 0) goes to (0, 0.52,
        // 0.2). A pose of zeros cancels out to the parent's matrix. The offset is applied in the
        // parent's frame, so it turns with the parent.
        glm::mat4 m = glm::translate(parent, p.offset + j.pivot);
        // The order matters: a point is rolled about Z first, then pitched about X, then swung
        // about Y. Swapping the lines changes any pose that uses more than one angle.
        m = glm::rotate(m, glm::radians(p.angles.y), {0, 1, 0});
        m = glm::rotate(m, glm::radians(p.angles.x), {1, 0, 0});
        m = glm::rotate(m, glm::radians(p.angles.z), {0, 0, 1});
        out[i] = glm::translate(m, -j.pivot);
    }
}

void appendModel(const Model& model, const glm::mat4& world, const Pose* pose, glm::vec4 color,
                 std::vector<ShapeInstance>& out) {
    std::array<glm::mat4, kJointCount> joints;
    jointMatrices(model, pose, joints);
    for (const ModelPart& p : model.parts) {
        // Every part takes the renderer's alpha, so a whole model can be drawn see-through.
        const glm::vec4 c = p.tint > 0.0f ? glm::vec4(glm::min(glm::vec3(color) * p.tint, 1.0f), color.a)
                                          : glm::vec4(glm::vec3(p.color), p.color.a * color.a);
        out.push_back({world * joints[static_cast<std::size_t>(p.joint)] * p.local, c, p.mesh});
    }
}

}  // namespace wh
