// Components and scripts: what sits on a scene object and the callbacks the engine makes to it.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace wh {

namespace detail {
struct ComponentAccess;
}

struct ClassInfo;

/// What a collision-begin callback learns about the other side.
struct Collision {
    ObjectRef other;         ///< the object of the other collider
    glm::vec3 point{0.0f};   ///< a contact point in world space
    glm::vec3 normal{0.0f};  ///< contact normal pointing from the other body towards this one
};

/// Base of everything that sits on a scene object. Engine services (colliders, audio players, UI
/// elements) derive from it directly; game scripts derive from Behaviour.
class Component {
public:
    Component() = default;
    Component(const Component& other);  // copies settings, not identity (used by template copies)
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    ObjectRef object() const { return ObjectRef(owner_); }
    /// The owning object; throws MissingReference when it is gone.
    SceneObject& obj() const { return *object(); }
    ComponentRef ref() const { return ComponentRef(id_); }
    Id id() const { return id_; }
    /// The registered class name ("Gamemanager"), or the C++ type name if the class is not registered.
    std::string typeName() const;
    const ClassInfo* classInfo() const { return class_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    /// Enabled and on an object active in the hierarchy.
    bool isActiveAndEnabled() const;
    bool created() const { return created_; }
    /// True once the component (or its object) is on its way out at the end of the frame.
    bool removing() const { return removing_; }

    // Lifecycle, in the order the engine calls it (see Engine::frame).
    /// Once, when the object is first active in the hierarchy (also when this component is disabled).
    virtual void onCreate() {}
    /// Once, before the first onFrame, while enabled.
    virtual void onFirstFrame() {}
    /// Every fixed step (0.02 s of game time), before the physics world steps.
    virtual void onFixedStep() {}
    /// Every frame.
    virtual void onFrame() {}
    /// Every frame after all onFrame calls, routines and tweens.
    virtual void onAfterUpdates() {}
    /// After a physics step, for a pair that touches now and did not in the step before.
    virtual void onCollisionBegin(const Collision&) {}
    /// Once a frame from an animation controller on the same object that applies root motion:
    /// displacement in world metres and the turn, for this frame.
    virtual void onRootMotion(glm::vec3 /*displacement*/, glm::quat /*turn*/) {}

    /// Checks settings read from a scene file, before anything of the file reaches the engine: a message
    /// saying what is wrong, or nothing. A scene with a component that fails it does not load.
    virtual std::optional<std::string> validate() const { return std::nullopt; }

    /// Engine hooks for services: the component entered or left the live world (active in the hierarchy
    /// and enabled), or is about to be removed for good.
    virtual void onLive(bool /*live*/) {}
    virtual void onRemoved() {}

private:
    friend class Engine;
    friend class SceneObject;
    friend struct detail::ComponentAccess;
    Id id_;
    Id owner_;
    const ClassInfo* class_ = nullptr;
    std::uint8_t hooks_ = 0xff;  // the per-step callbacks the class overrides; all until known
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;
    bool removing_ = false;
};

/// A game script. Routines started here belong to the script's object and end with it.
class Behaviour : public Component {
public:
    using Component::Component;
    /// Runs the routine at once up to its first wait; the engine resumes it after that.
    void startRoutine(Routine r);
    /// Ends every routine this script started.
    void stopRoutines();
};

/// The per-step callbacks a class overrides (below Component), so that the engine's passes over
/// components skip colliders, renderers and the like, which have none.
enum Hook : std::uint8_t { kHookFixedStep = 1, kHookFrame = 2, kHookAfterUpdates = 4 };
template <class T>
constexpr std::uint8_t hooksOf() {
    using Plain = void (Component::*)();
    std::uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::onFixedStep), Plain>) h |= kHookFixedStep;
    if constexpr (!std::is_same_v<decltype(&T::onFrame), Plain>) h |= kHookFrame;
    if constexpr (!std::is_same_v<decltype(&T::onAfterUpdates), Plain>) h |= kHookAfterUpdates;
    return h;
}

namespace detail {
inline bool beingRemoved(const Component& c) { return c.removing(); }
struct ComponentAccess {
    template <class T>
    static void setHooks(T& c) {
        c.hooks_ = hooksOf<T>();
    }
};
}  // namespace detail

/// The class name (registered or C++) for diagnostics.
std::string componentTypeName(const Component& c);

template <class T>
Ref<T> SceneObject::getComponent() const {
    for (Id id : components_) {
        Component* c = detail::resolveComponent(id);
        if (c && !detail::beingRemoved(*c) && dynamic_cast<T*>(c)) return Ref<T>(id);
    }
    return {};
}

template <class T>
std::vector<Ref<T>> SceneObject::getComponents() const {
    std::vector<Ref<T>> out;
    for (Id id : components_) {
        Component* c = detail::resolveComponent(id);
        if (c && !detail::beingRemoved(*c) && dynamic_cast<T*>(c)) out.push_back(Ref<T>(id));
    }
    return out;
}

template <class T>
Ref<T> SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return {};
    if (auto r = getComponent<T>(); r.id().index) return r;
    for (const ObjectRef& ch : children_) {
        if (SceneObject* o = ch.get()) {
            if (auto r = o->getComponentInChildren<T>(includeInactive); r.id().index) return r;
        }
    }
    return {};
}

template <class T, class... Args>
Ref<T> SceneObject::addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    detail::ComponentAccess::setHooks(*c);
    return Ref<T>(addComponent(std::move(c)).id());
}

}  // namespace wh
