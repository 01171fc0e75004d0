// The engine-free model a scene file is read into: objects, components made but not yet attached, and
// the references between them, already resolved. Private to scene_io; JSON never appears here.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/scene_io/scene_io.h"

namespace wh::sceneio {

struct ModelComponent {
    const ClassInfo* info = nullptr;
    std::unique_ptr<Component> made;  // until the engine takes it
    Component* raw = nullptr;         // stays valid after the hand-over
    bool enabled = true;
    Id id;                       // once attached
    std::string label, pointer;  // where it was read, for the settings check
};

struct ModelObject {
    std::string name = "Object";
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
    std::vector<ModelComponent> components;
    std::vector<int> children;  // indices into Model::objects
};

/// One step from a component down to a value: a field (of the component or of a record), or a list entry.
struct Step {
    const FieldInfo* field = nullptr;  // null: list entry `index`
    std::size_t index = 0;
    bool operator==(const Step&) const = default;
};

/// Where a value lives. Kept as a path, not an address, because a later override may resize a list.
struct Slot {
    int object = -1;
    int component = -1;
    std::vector<Step> path;
    const FieldType* type = nullptr;  // the type at the end of the path

    Slot then(const FieldInfo& f) const;
    Slot then(std::size_t index) const;
};

/// A resolved reference or template: write a handle to `object` (or its component) into `slot`.
struct Link {
    Slot slot;
    int object = -1;
    int component = -1;  // for component references
};

struct Model {
    std::vector<ModelObject> objects;
    std::vector<int> roots;      // the scene's root objects, in document order
    std::vector<int> templates;  // template roots, to be kept under the inactive holder
    std::vector<Link> links;
    std::vector<AssetUse> assets;  // picture and clip names given, after overrides
};

/// The address of the value at `slot` (the component must still exist: made or attached).
void* addressOf(const Model& m, const Slot& slot);

/// Parses and checks a scene text and every prefab it uses; resolves references. Throws SceneFileError.
Model readScene(std::string_view text, const std::string& label, const SceneSource& src);

/// Creates the model's objects in scene `id` with creation deferred, and fills references.
void buildModel(Engine& e, SceneId id, Model& m);

/// Scene and prefab names are file names: not empty, no '/', '\\' or "..".
bool validName(std::string_view name);

/// The root object that holds a scene's templates; inactive, so nothing under it is found or created.
inline constexpr const char* kTemplateHolder = "[templates]";

}  // namespace wh::sceneio
