// Rigid bodies, box/sphere/capsule colliders, ray and sphere casts and collision-begin events. The world
// steps once per engine fixed step (0.02 s); its library types stay behind this header.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "platform/core/core.h"

namespace wh {

class PhysicsWorld;

/// Adds the physics world to the engine (idempotent) and registers "Rigidbody", "BoxCollider",
/// "CapsuleCollider" and "SphereCollider" for scene files.
void installPhysics(Engine& e);

/// The running engine's physics world; throws MissingReference when physics is not installed.
PhysicsWorld& physics();

/// How addForce reads its vector.
enum class ForceMode {
    Force,           ///< newtons, spread over the next step (cleared after it)
    Acceleration,    ///< m/s², over the next step, whatever the mass
    Impulse,         ///< newton-seconds, applied at once
    VelocityChange,  ///< m/s added to the velocity at once, whatever the mass
};

/// A cast's closest hit.
struct RaycastHit {
    ObjectRef object;        ///< the object whose collider was hit
    glm::vec3 point{0.0f};   ///< contact point, world space
    glm::vec3 normal{0.0f};  ///< surface normal at the point, unit length, facing the caster
    float distance = 0.0f;   ///< metres from the origin along the direction (for a sphere: its centre)
};

/// Makes the object's colliders move: dynamic (gravity, forces, contacts; its pose is written back to
/// the object after every step) or kinematic (it follows the object's transform and pushes dynamic
/// bodies but is not pushed). Without a Rigidbody an object's colliders are static.
/// Setters refuse NaN, infinite or out-of-range values with a warning line and keep the old value.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);

    /// Kilograms, > 0 (default 1).
    float mass() const { return mass_; }
    void setMass(float kg);
    /// Metres per second, world space. While the body is out of the world (or kinematic) the value is
    /// kept and given to the body when it next becomes dynamic.
    glm::vec3 velocity() const;
    void setVelocity(glm::vec3 v);
    /// Radians per second about world axes.
    glm::vec3 angularVelocity() const;
    void setAngularVelocity(glm::vec3 w);
    /// Through the centre of mass (the object's origin). Ignored for kinematic bodies and out of the world.
    void addForce(glm::vec3 force, ForceMode mode = ForceMode::Force);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    /// Takes effect at once: the body leaves the world, changes kind and comes back.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    /// Locks rotation about the world X, Y or Z axis.
    bool freezeRotationX() const { return freezeX_; }
    bool freezeRotationY() const { return freezeY_; }
    bool freezeRotationZ() const { return freezeZ_; }
    void setFreezeRotation(bool x, bool y, bool z);
    /// Linear and angular damping per second, >= 0 (defaults 0 and 0.05).
    float drag() const { return drag_; }
    void setDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    /// Whether the body's contacts with walls (surfaces within a few degrees of vertical) carry no
    /// friction, so it slides along them however steeply it is driven into them; the ground, slopes and
    /// the edges of steps keep theirs (default off).
    bool slidesAlongWalls() const { return slidesAlongWalls_; }
    void setSlidesAlongWalls(bool on);
    /// True while the body is in the physics world (live, physics installed).
    bool inWorld() const { return live_ && world_; }
    /// True when the body sleeps (at rest); setters and forces wake it.
    bool isSleeping() const;

    /// Nullopt when the settings are usable, else what is wrong (for the scene loader).
    std::optional<std::string> validate() const override;

    static void describe(Describe<Rigidbody>& d);
    void onLive(bool live) override;
    void onRemoved() override;

private:
    friend class PhysicsWorld;
    float mass_ = 1.0f;
    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    bool useGravity_ = true;
    bool isKinematic_ = false;
    bool freezeX_ = false, freezeY_ = false, freezeZ_ = false;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool slidesAlongWalls_ = false;
    bool live_ = false;
    PhysicsWorld* world_ = nullptr;  // set while live; the world outlives every component of its engine
};

/// What every collider shares. A disabled collider, or one on an inactive object, is out of the world.
/// A trigger collides with nothing and is ignored by casts, but reports collision-begin like any other.
class Collider : public Component {
public:
    Collider() = default;
    Collider(const Collider& other);

    /// Offset of the shape from the object's origin, in the object's local (scaled) space.
    glm::vec3 center() const { return center_; }
    void setCenter(glm::vec3 c);
    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool on);
    /// True while the collider is part of the world.
    bool inWorld() const { return live_ && world_ && !validate(); }

    /// Nullopt when the shape is usable, else a message naming what is wrong ("BoxCollider size must be
    /// positive and finite, got (0, 1, 1)"). The scene loader calls this after filling the fields.
    std::optional<std::string> validate() const override = 0;

    void onLive(bool live) override;
    void onRemoved() override;

protected:
    /// Rebuilds the object's body after a shape change (no-op while out of the world).
    void shapeChanged();
    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;

private:
    friend class PhysicsWorld;
    bool live_ = false;
    PhysicsWorld* world_ = nullptr;
};

/// A box of `size` metres (full edge lengths, before the object's scale).
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(glm::vec3 size, glm::vec3 center = glm::vec3(0.0f));
    glm::vec3 size() const { return size_; }
    void setSize(glm::vec3 s);
    std::optional<std::string> validate() const override;
    static void describe(Describe<BoxCollider>& d);

private:
    glm::vec3 size_{1.0f};
};

/// A sphere of `radius` metres (scaled by the largest axis of the object's scale).
class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius, glm::vec3 center = glm::vec3(0.0f));
    float radius() const { return radius_; }
    void setRadius(float r);
    std::optional<std::string> validate() const override;
    static void describe(Describe<SphereCollider>& d);

private:
    float radius_ = 0.5f;
};

/// An upright capsule (axis Y): `height` is the full height including both caps; a height below twice
/// the radius makes a sphere. Radius scales with the larger of X and Z scale, height with Y.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height, glm::vec3 center = glm::vec3(0.0f));
    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    std::optional<std::string> validate() const override;
    static void describe(Describe<CapsuleCollider>& d);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

/// The physics world of one engine. Fixed step 0.02 s, exactly one internal step per engine fixed step.
/// Before each step, objects whose transform changed since the last one move their bodies (a teleport
/// for dynamic and static bodies, a target for kinematic ones); after it, awake dynamic bodies write
/// their pose back to their objects and collision-begin events go out in afterFixedStep.
/// Casts see the world as of the last step plus changes to colliders; call syncTransforms() first to
/// make them see objects moved since. Begin events go to every created component of both objects
/// (disabled ones too), trigger colliders included. Install it before loading scenes: colliders that
/// went live earlier are not in the world.
class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// Closest non-trigger collider along the ray within maxDistance metres (+inf: 10 km).
    /// A zero or non-finite direction, origin or distance is refused with a warning (no hit).
    /// `ignore`: an object whose colliders the ray passes through (a caster that starts inside itself).
    std::optional<RaycastHit> rayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                      ObjectRef ignore = {}) const;
    /// Sweeps a sphere of `radius` from origin along direction; closest non-trigger collider it meets.
    /// Colliders that the sphere already overlaps at the origin are not reported.
    std::optional<RaycastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance) const;
    /// The same, passing over the colliders of the `ignore` objects and of their descendants (a camera
    /// looking past the character it follows and what that character carries).
    std::optional<RaycastHit> sphereCast(glm::vec3 origin, float radius, glm::vec3 direction, float maxDistance,
                                         std::span<const ObjectRef> ignore) const;

    /// While `ignored`, the colliders of `a` and `b` pass through each other: no contact pushes either,
    /// no begin event comes, and a touch they had ends. Casts still see both. The setting lasts until
    /// it is turned off or either object is gone, through rebuilds of their bodies.
    void setContactsIgnored(ObjectRef a, ObjectRef b, bool ignored);
    bool contactsIgnored(ObjectRef a, ObjectRef b) const;

    /// m/s², default (0, -9.81, 0).
    glm::vec3 gravity() const { return gravity_; }
    void setGravity(glm::vec3 g);
    /// Moves the bodies of objects moved since the last step now.
    void syncTransforms();
    /// Collision objects in the world (a trigger collider beside solid ones adds one); tests and tools.
    int bodyCount() const;
    /// Pairs touching after the last step (tests and tools).
    int touchingPairCount() const;

    void fixedStep(Engine& e, float dt) override;
    void afterFixedStep(Engine& e) override;

    struct Impl;

private:
    friend class Rigidbody;
    friend class Collider;
    /// The object's physics components changed: rebuild (or remove) its bodies now.
    void refresh(ObjectRef object);
    std::unique_ptr<Impl> impl_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
};

}  // namespace wh
