// Scene object transform and hierarchy; activity and components go through the engine.
#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/checks.h"
#include "platform/core/engine.h"

namespace wh {
namespace {
// Keeps each object's local position, rotation and scale, and derives its world pose by walking up
// the parent handles. Every local change ends in touchTransform, which drops the cached world
// matrix for the whole subtree and stamps each object from one shared, rising counter;
// localToWorld rebuilds the matrix on demand. Reparenting and activity changes alter the fields
// here, then tell the current engine, so they need a running one.
std::uint64_t nextTransformVersion() {
    static std::uint64_t v = 1;
    return ++v;
}
}  // namespace

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    Engine::current().activeChanged(*this);
}

// An object's own flag survives its parent being off: switching the parent back on restores just
// those children whose activeSelf_ is still true.
void SceneObject::setActiveInHierarchyRecursive(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (const ObjectRef& c : children_)
        if (SceneObject* o = c.get()) o->setActiveInHierarchyRecursive(activeInHierarchy_);
}

ObjectRef SceneObject::child(int i) const { return at(children_, i); }

// For "Arm/Hand", takes the first child named "Arm", then looks for "Hand" under it alone; a
// second "Arm" is not tried. Inactive children match too, and an empty path returns this object.
ObjectRef SceneObject::findChild(std::string_view path) const {
    const SceneObject* cur = this;
    while (!path.empty()) {
        const auto slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const ObjectRef& c : cur->children_) {
            const SceneObject* o = c.get();
            if (o && o->name_ == part) {
                next = o;
                break;
            }
        }
        if (!next) return {};
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur->self();
}

// The walk starts at the object itself, so an object counts as under itself; setParent relies on
// this to refuse self-parenting.
bool SceneObject::isUnder(ObjectRef other) const {
    for (const SceneObject* o = this; o; o = o->parent_.get())
        if (o->id_ == other.id()) return true;
    return false;
}

void SceneObject::setParent(ObjectRef parent, bool keepWorld) {
    SceneObject* p = parent.get();
    if (p && p->isUnder(self())) {  // would make a cycle
        const SceneObject* kept = parent_.get();
        refuse("'" + name_ + "'", "parent", "'" + p->name() + "', itself or one of its children",
               kept ? "'" + kept->name() + "'" : "no parent");
        return;
    }
    // Read before parent_ changes, because both are computed through the current parent.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    Engine& e = Engine::current();
    if (SceneObject* old = parent_.get()) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), self()), v.end());
    } else {
        e.leaveRoots(*this);
    }
    // A stale parent handle is stored as none, so the object becomes a root.
    parent_ = p ? parent : ObjectRef{};
    if (p) {
        p->children_.push_back(self());
        scene_ = p->scene_;
    } else {
        e.adoptAsRoot(*this);
    }
    if (keepWorld) {
        // World scale is not preserved: localScale_ stays, so a scaled new parent resizes the
        // object.
        setPosition(wp);
        setRotation(wr);
    } else {
        touchTransform();
    }
    e.activeChanged(*this);
}

void SceneObject::touchTransform() {
    transformVersion_ = nextTransformVersion();
    worldKnown_ = false;
    for (const ObjectRef& c : children_)
        if (SceneObject* o = c.get()) o->touchTransform();
}

std::uint64_t SceneObject::transformVersion() const { return transformVersion_; }

void SceneObject::setLocalPosition(glm::vec3 p) {
    localPosition_ = p;
    touchTransform();
}
void SceneObject::setLocalRotation(glm::quat q) {
    localRotation_ = glm::normalize(q);
    touchTransform();
}
void SceneObject::setLocalScale(glm::vec3 s) {
    localScale_ = s;
    touchTransform();
}

// Scale applies first, then rotation, then translation: with scale 2, no rotation and position
// (5,0,0), local point (1,0,0) lands at (7,0,0).
glm::mat4 SceneObject::localToWorld() const {
    if (worldKnown_) return world_;
    const glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                        glm::scale(glm::mat4(1.0f), localScale_);
    const SceneObject* p = parent_.get();
    world_ = p ? p->localToWorld() * m : m;
    worldKnown_ = true;
    return world_;
}

glm::vec3 SceneObject::position() const {
    if (const SceneObject* p = parent_.get()) return glm::vec3(p->localToWorld() * glm::vec4(localPosition_, 1.0f));
    return localPosition_;
}

void SceneObject::setPosition(glm::vec3 pos) {
    // Under an unrotated parent at (10,0,0) with scale 2, world (14,0,0) becomes local (2,0,0).
    if (const SceneObject* p = parent_.get())
        localPosition_ = glm::vec3(glm::inverse(p->localToWorld()) * glm::vec4(pos, 1.0f));
    else
        localPosition_ = pos;
    touchTransform();
}

glm::quat SceneObject::rotation() const {
    if (const SceneObject* p = parent_.get()) return p->rotation() * localRotation_;
    return localRotation_;
}

void SceneObject::setRotation(glm::quat q) {
    q = glm::normalize(q);
    // Undoes the parent's turn first: for 120 degrees about Y under a parent at 90, the local
    // rotation is 30.
    if (const SceneObject* p = parent_.get())
        localRotation_ = glm::normalize(glm::inverse(p->rotation()) * q);
    else
        localRotation_ = q;
    touchTransform();
}

glm::vec3 SceneObject::eulerAngles() const { return glm::degrees(glm::eulerAngles(rotation())); }
void SceneObject::setEulerAngles(glm::vec3 degrees) { setRotation(glm::quat(glm::radians(degrees))); }

glm::vec3 SceneObject::forward() const { return rotation() * glm::vec3(0, 0, 1); }
glm::vec3 SceneObject::right() const { return rotation() * glm::vec3(1, 0, 0); }
glm::vec3 SceneObject::up() const { return rotation() * glm::vec3(0, 1, 0); }

ComponentRef SceneObject::addComponent(std::unique_ptr<Component> c) {
    return Engine::current().attach(*this, std::move(c));
}

}  // namespace wh
