// The physics world's private state: one record per object with colliders or a Rigidbody, each with up
// to two collision objects (solid shapes, trigger shapes). Only the physics sources include this.
#pragma once
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/checks.h"
#include "platform/physics/physics.h"

namespace wh {

struct PhysicsRecord;

enum class BodyKind { Static, Kinematic, Dynamic };

/// One collision object: the solid colliders of an object, or its trigger colliders. Kept apart because
/// contact response is a per-object switch in the library.
struct PhysicsPart {
    PhysicsRecord* record = nullptr;
    bool sensor = false;
    /// Stable identity for pair ordering and the pair set; 0 while the part does not exist. Kept across
    /// rebuilds (a resized capsule still touches what it touched), renewed when the part leaves.
    std::uint64_t key = 0;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;  // the collider shapes
    std::unique_ptr<btCompoundShape> compound;              // when there are several or an offset one
    std::unique_ptr<btRigidBody> body;
    int group = 0, mask = 0;
};

/// Everything the world holds for one object.
struct PhysicsRecord {
    ObjectRef object;
    std::uint64_t version = 0;  // the object's transformVersion when the bodies were last placed
    glm::vec3 scale{1.0f};      // the world scale the shapes were built with
    BodyKind kind = BodyKind::Static;
    Id rigidbody;  // the live Rigidbody, none for static colliders
    PhysicsPart solid, sensor;
};

/// A pair touching after the last step, in canonical order (a.key < b.key).
struct TouchingPair {
    PhysicsPart* a = nullptr;
    PhysicsPart* b = nullptr;
    std::uint64_t ka = 0, kb = 0;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from b towards a
    float distance = 0.0f;   // of the deepest manifold point; <= 0 is a touch
    int apart = 0;           // steps in a row without a contact point (the touch ends after a few)
};

struct BeginEvent {
    ObjectRef a, b;
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // from b towards a
};

struct PhysicsWorld::Impl {
    Impl();
    ~Impl();

    PhysicsRecord* recordOf(ObjectRef object) const;
    btRigidBody* solidBodyOf(ObjectRef object) const;
    /// Puts the object back at its body's pose (after a refused non-finite pose); false without a body.
    bool restorePose(PhysicsRecord& r);
    /// Takes the part's body out of the world and drops its shapes; its key and pairs stay.
    void removePart(PhysicsPart& p);
    /// Wakes the bodies touching the part (it moved or left); sleeping bodies ignore a world that changed.
    void wakePartners(const PhysicsPart& p);
    /// The part is gone for good: its pairs are forgotten, so coming back is a new touch.
    void retirePart(PhysicsPart& p);
    /// Tells the bodies of `r` and of every object whose contacts with it are ignored to skip each
    /// other (`on`), or forgets those bodies in their partners' lists (off: a body about to go).
    void applyIgnores(const PhysicsRecord& r, const PhysicsPart& p, bool on);
    /// Makes the part's body from its colliders (none: a shapeless body for a bare Rigidbody) and adds it.
    void buildPart(PhysicsRecord& r, PhysicsPart& p, const std::vector<const Collider*>& cols, const Rigidbody* rb,
                   const btTransform& pose);

    // The fixed step after the world's own step, in this order:
    /// Awake dynamic bodies move their objects.
    void writeBackPoses();
    /// The pairs with a contact point this step, one per pair, sorted by key, in `scratch`.
    void gatherTouchingPairs();
    /// Adds to `scratch` the touches of the last step that go on without fresh contact points.
    void keepLingeringPairs();
    /// A begin event for each pair of `scratch` not touching before; `scratch` becomes `pairs`.
    void emitBegins();

    // Declared in construction order; the world goes first on destruction.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<PhysicsRecord>> records;  // slot order is iteration order
    std::vector<std::uint32_t> freeRecords;
    std::vector<std::uint32_t> recordOfObject;  // object slot index -> record slot + 1 (0: none)
    std::vector<PhysicsRecord*> dynamics;       // the dynamic records in slot order, remade after a refresh
    bool dynamicsDirty = true;
    std::uint64_t nextKey = 1;
    std::vector<TouchingPair> pairs, scratch, merged;  // reused every step: no allocation once grown
    std::vector<BeginEvent> events, delivering;
    std::vector<std::pair<ObjectRef, ObjectRef>> ignored;  // pairs whose contacts are ignored
};

inline btVector3 toBt(glm::vec3 v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 toGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }

}  // namespace wh
