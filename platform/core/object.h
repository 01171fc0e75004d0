// Scene objects: name, tag, activity, hierarchy, transform and the components they carry.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/handle.h"

namespace wh {

class Engine;
using SceneId = std::uint32_t;

/// One object of a scene. Lives in the engine's pool; game code reaches it through ObjectRef.
class SceneObject {
public:
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }
    bool compareTag(std::string_view tag) const { return tag_ == tag; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    /// Switching on creates the scripts of objects that become active for the first time before it returns.
    void setActive(bool active);

    ObjectRef self() const { return ObjectRef(id_); }
    SceneId scene() const { return scene_; }
    ObjectRef parent() const { return parent_; }
    /// Re-parents; with keepWorld the world position and rotation stay as they are. None makes it a root.
    void setParent(ObjectRef parent, bool keepWorld = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    /// Throws MissingReference past the end.
    ObjectRef child(int i) const;
    const std::vector<ObjectRef>& children() const { return children_; }
    /// A descendant by relative path "a/b/c" (inactive ones included); none when missing.
    ObjectRef findChild(std::string_view path) const;
    /// True if `other` is this object or one of its ancestors.
    bool isUnder(ObjectRef other) const;

    // Transform. Positions in metres, rotations as unit quaternions, angles in degrees.
    glm::vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(glm::vec3 p);
    glm::quat localRotation() const { return localRotation_; }
    void setLocalRotation(glm::quat q);
    glm::vec3 localScale() const { return localScale_; }
    void setLocalScale(glm::vec3 s);
    glm::vec3 position() const;
    void setPosition(glm::vec3 p);
    glm::quat rotation() const;
    void setRotation(glm::quat q);
    /// World rotation as Euler angles in degrees (x pitch, y yaw, z roll).
    glm::vec3 eulerAngles() const;
    void setEulerAngles(glm::vec3 degrees);
    /// +Z, +X and +Y of the object in world space.
    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;
    /// Local-to-world matrix (translation, rotation, scale of the whole parent chain).
    glm::mat4 localToWorld() const;
    /// Bumped whenever this object's or an ancestor's transform changes; lets services cache.
    std::uint64_t transformVersion() const;

    // Components.
    template <class T>
    Ref<T> getComponent() const;
    template <class T>
    std::vector<Ref<T>> getComponents() const;
    /// First component of type T on this object or its descendants (depth first, document order).
    template <class T>
    Ref<T> getComponentInChildren(bool includeInactive = false) const;
    template <class T, class... Args>
    Ref<T> addComponent(Args&&... args);
    const std::vector<Id>& componentIds() const { return components_; }
    ComponentRef addComponent(std::unique_ptr<Component> c);

private:
    friend class Engine;
    void setActiveInHierarchyRecursive(bool parentActive);
    void touchTransform();

    Id id_;
    SceneId scene_ = 0;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool removing_ = false;
    ObjectRef parent_;
    std::vector<ObjectRef> children_;
    std::vector<Id> components_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t transformVersion_ = 1;
    // localToWorld as last worked out: every transform change below an object's parents forgets it
    // (touchTransform), so a forgotten one's children are forgotten too.
    mutable glm::mat4 world_{1.0f};
    mutable bool worldKnown_ = false;
};

}  // namespace wh
