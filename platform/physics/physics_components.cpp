// Rigidbody and the colliders: checked settings, live-world membership, registration for scene files.
#include <cmath>

#include "platform/physics/detail/physics_internal.h"

namespace wh {
namespace {

// Null when no engine runs or the engine has no physics system. Both onLive methods look the world
// up afresh and test the result, so components go live without physics and just do nothing.
PhysicsWorld* worldOfEngine() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<PhysicsWorld>() : nullptr;
}

std::string objectName(const Component& c) {
    const SceneObject* o = c.object().get();
    return o ? o->name() : std::string("(none)");
}

// The finite test is needed because +inf > 0 holds; NaN would fail the comparison anyway.
bool positive(float f) { return std::isfinite(f) && f > 0.0f; }
bool positive(glm::vec3 v) { return positive(v.x) && positive(v.y) && positive(v.z); }
bool nonNegative(float f) { return std::isfinite(f) && f >= 0.0f; }

// The flag is shared by rigid bodies and colliders, so a scene without physics logs one line,
// naming the first component that went live, rather than one per component.
void warnNotInstalled(const Component& c) {
    static bool warned = false;
    if (warned) return;
    warned = true;
    Log::warning("physics is not installed; " + c.typeName() + " on '" + objectName(c) + "' does nothing");
}

}  // namespace

void installPhysics(Engine& e) {
    if (!e.system<PhysicsWorld>()) e.addSystem(std::make_unique<PhysicsWorld>());
    registerClass<Rigidbody>("Rigidbody");
    registerClass<BoxCollider>("BoxCollider");
    registerClass<CapsuleCollider>("CapsuleCollider");
    registerClass<SphereCollider>("SphereCollider");
}

PhysicsWorld& physics() {
    PhysicsWorld* w = Engine::current().system<PhysicsWorld>();
    if (!w) throw MissingReference("physics is not installed");
    return *w;
}

// Rigidbody ----------------------------------------------------------------------------------------------

Rigidbody::Rigidbody(const Rigidbody& o)
    : Component(o),
      mass_(o.mass_),
      velocity_(o.velocity_),
      angularVelocity_(o.angularVelocity_),
      useGravity_(o.useGravity_),
      isKinematic_(o.isKinematic_),
      freezeX_(o.freezeX_),
      freezeY_(o.freezeY_),
      freezeZ_(o.freezeZ_),
      drag_(o.drag_),
      angularDrag_(o.angularDrag_),
      slidesAlongWalls_(o.slidesAlongWalls_) {}

// Loaded values go straight into the members, past the checks in the setters; validate() is what
// catches a bad one. Velocities are not listed, so a scene file cannot set them.
void Rigidbody::describe(Describe<Rigidbody>& d) {
    d.field("mass", &Rigidbody::mass_)
        .field("useGravity", &Rigidbody::useGravity_)
        .field("isKinematic", &Rigidbody::isKinematic_)
        .field("freezeRotationX", &Rigidbody::freezeX_)
        .field("freezeRotationY", &Rigidbody::freezeY_)
        .field("freezeRotationZ", &Rigidbody::freezeZ_)
        .field("drag", &Rigidbody::drag_)
        .field("angularDrag", &Rigidbody::angularDrag_)
        .field("slidesAlongWalls", &Rigidbody::slidesAlongWalls_);
}

// Reports the first problem only. Zero mass is refused because Bullet treats a body of mass 0 as
// static. Drag has no upper limit here; it is capped at 1 when handed to the body.
std::optional<std::string> Rigidbody::validate() const {
    if (!positive(mass_)) return "Rigidbody mass must be positive and finite, got " + shown(mass_);
    if (!nonNegative(drag_)) return "Rigidbody drag must be zero or more, got " + shown(drag_);
    if (!nonNegative(angularDrag_)) return "Rigidbody angularDrag must be zero or more, got " + shown(angularDrag_);
    return std::nullopt;
}

void Rigidbody::onLive(bool live) {
    PhysicsWorld* w = worldOfEngine();
    if (live && !w) warnNotInstalled(*this);
    if (live) {
        // One bad value resets all three: mass 5 with drag -1 becomes mass 1, drag 0, angular drag
        // 0.05. The body still joins the world, unlike an invalid collider.
        if (auto err = validate()) {
            Log::warning(*err + " (object '" + objectName(*this) + "'); using the defaults");
            mass_ = 1.0f;
            drag_ = 0.0f;
            angularDrag_ = 0.05f;
        }
    }
    // Must be set before refresh(), which picks up only components whose live_ is true. On
    // leaving, the cleared flag makes it rebuild the object without this Rigidbody, after saving
    // the old body's motion in velocity_ and angularVelocity_.
    live_ = live;
    world_ = live ? w : nullptr;
    // Goes through w because world_ is already null when leaving.
    if (w) w->refresh(object());
}

// After an earlier onLive(false) there is nothing left to undo, so a second rebuild is skipped.
void Rigidbody::onRemoved() {
    if (!live_) return;
    onLive(false);
}

namespace {
// The dynamic body of a live Rigidbody, or null.
btRigidBody* dynamicBody(const Rigidbody& rb, PhysicsWorld::Impl& w) {
    // The kind is the one the body was built with. Kinematic bodies give null, so the setters that
    // use this only store their value for them, and the next rebuild applies it.
    PhysicsRecord* r = w.recordOf(rb.object());
    return r && r->kind == BodyKind::Dynamic ? r->solid.body.get() : nullptr;
}
}  // namespace

// The body holds the current value while it is in the world; velocity_ may lag behind until
// refresh() copies the motion back before a rebuild. A kinematic body reports the velocity the
// step derived from its movement.
glm::vec3 Rigidbody::velocity() const {
    if (!inWorld()) return velocity_;
    btRigidBody* b = world_->impl_->solidBodyOf(object());
    PhysicsRecord* r = world_->impl_->recordOf(object());
    return b && r && r->kind != BodyKind::Static ? toGlm(b->getLinearVelocity()) : velocity_;
}

glm::vec3 Rigidbody::angularVelocity() const {
    if (!inWorld()) return angularVelocity_;
    btRigidBody* b = world_->impl_->solidBodyOf(object());
    PhysicsRecord* r = world_->impl_->recordOf(object());
    return b && r && r->kind != BodyKind::Static ? toGlm(b->getAngularVelocity()) : angularVelocity_;
}

bool Rigidbody::isSleeping() const {
    if (!inWorld()) return false;
    btRigidBody* b = dynamicBody(*this, *world_->impl_);
    return b && !b->isActive();
}

void Rigidbody::setVelocity(glm::vec3 v) {
    if (!finite(v)) {
        refuse(refuser(*this), "velocity", shown(v), shown(velocity()));
        return;
    }
    // Stored even without a dynamic body, since buildPart() starts the next dynamic body with this
    // value.
    velocity_ = v;
    if (inWorld())
        if (btRigidBody* b = dynamicBody(*this, *world_->impl_)) {
            b->setLinearVelocity(toBt(v));
            // Setting a velocity does not wake a sleeping body in Bullet, and a sleeping body does
            // not move.
            b->activate(true);
        }
}

void Rigidbody::setAngularVelocity(glm::vec3 v) {
    if (!finite(v)) {
        refuse(refuser(*this), "angular velocity", shown(v), shown(angularVelocity()));
        return;
    }
    // The library's angular factor only filters forces and contacts, not a velocity set directly.
    if (freezeX_) v.x = 0.0f;
    if (freezeY_) v.y = 0.0f;
    if (freezeZ_) v.z = 0.0f;
    // Stored after the filter, because buildPart() copies it to a new body unfiltered. With Y
    // locked, (1, 2, 3) is kept as (1, 0, 3).
    angularVelocity_ = v;
    if (inWorld())
        if (btRigidBody* b = dynamicBody(*this, *world_->impl_)) {
            b->setAngularVelocity(toBt(v));
            b->activate(true);
        }
}

// Unlike a velocity, a force is not remembered: without a dynamic body the call has no effect
// later either.
void Rigidbody::addForce(glm::vec3 f, ForceMode mode) {
    if (!finite(f)) {
        refuse(refuser(*this), "force", shown(f));
        return;
    }
    if (!inWorld()) return;
    btRigidBody* b = dynamicBody(*this, *world_->impl_);
    if (!b) return;
    switch (mode) {
        case ForceMode::Force:
            b->applyCentralForce(toBt(f));
            break;
        case ForceMode::Acceleration:
            // The library divides by mass again: 10 m/s² on 2 kg is passed as 20 N and comes out
            // as 10 m/s². Calls before the same step add up.
            b->applyCentralForce(toBt(f * mass_));
            break;
        case ForceMode::Impulse:
            // Changes the velocity by impulse / mass: 6 N·s on 2 kg adds 3 m/s.
            b->applyCentralImpulse(toBt(f));
            break;
        case ForceMode::VelocityChange:
            b->setLinearVelocity(b->getLinearVelocity() + toBt(f));
            break;
    }
    b->activate(true);
}

// Inertia depends on both mass and shape, so the body is rebuilt and buildPart() works it out
// again; refresh() carries the velocities over.
void Rigidbody::setMass(float kg) {
    if (!positive(kg)) {
        refuse(refuser(*this), "mass", shown(kg), shown(mass_));
        return;
    }
    mass_ = kg;
    if (inWorld()) world_->refresh(object());
}

void Rigidbody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    if (!inWorld()) return;
    if (btRigidBody* b = dynamicBody(*this, *world_->impl_)) {
        // Both lines are needed. The flag keeps addRigidBody() and PhysicsWorld::setGravity() from
        // giving the body world gravity again; the body's own gravity, already stored in it, has
        // to be changed separately.
        b->setFlags(on ? b->getFlags() & ~BT_DISABLE_WORLD_GRAVITY : b->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b->setGravity(on ? toBt(world_->gravity()) : btVector3(0, 0, 0));
        b->activate(true);
    }
}

void Rigidbody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    // Set before refresh(), which reads it to choose the new kind. Going from dynamic to kinematic
    // also clears the stored velocities, so the old motion does not return when the body becomes
    // dynamic again.
    isKinematic_ = on;
    // The library keeps a body's kind in its broadphase entry: out, change, back in.
    if (inWorld()) world_->refresh(object());
}

void Rigidbody::setFreezeRotation(bool x, bool y, bool z) {
    freezeX_ = x;
    freezeY_ = y;
    freezeZ_ = z;
    if (!inWorld()) return;
    if (btRigidBody* b = dynamicBody(*this, *world_->impl_)) {
        b->setAngularFactor(btVector3(x ? 0.0f : 1.0f, y ? 0.0f : 1.0f, z ? 0.0f : 1.0f));
        b->activate(true);
    }
    // Removes spin the body already has about a newly locked axis: with Y locked, (0, 3, 0)
    // becomes zero. The angular factor alone would let it go on turning.
    setAngularVelocity(angularVelocity());
}

void Rigidbody::setDrag(float d) {
    if (!nonNegative(d)) {
        refuse(refuser(*this), "drag", shown(d), shown(drag_));
        return;
    }
    // The full value is kept and reported, but the body gets at most 1: a drag of 3 reads back as
    // 3 and damps as 1. The library sets both dampings in one call, so the angular one is passed
    // along unchanged.
    drag_ = d;
    if (inWorld())
        if (btRigidBody* b = dynamicBody(*this, *world_->impl_))
            b->setDamping(std::min(d, 1.0f), std::min(angularDrag_, 1.0f));
}

void Rigidbody::setAngularDrag(float d) {
    if (!nonNegative(d)) {
        refuse(refuser(*this), "angular drag", shown(d), shown(angularDrag_));
        return;
    }
    angularDrag_ = d;
    if (inWorld())
        if (btRigidBody* b = dynamicBody(*this, *world_->impl_))
            b->setDamping(std::min(drag_, 1.0f), std::min(d, 1.0f));
}

void Rigidbody::setSlidesAlongWalls(bool on) {
    slidesAlongWalls_ = on;
    if (!inWorld()) return;
    if (btRigidBody* b = dynamicBody(*this, *world_->impl_)) {
        const int flag = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        // The flag makes Bullet call wallContact() for this body's contact points, which zeroes
        // friction on steep surfaces. It can change in place, without a rebuild; buildPart() sets
        // the same flag on new bodies.
        b->setCollisionFlags(on ? b->getCollisionFlags() | flag : b->getCollisionFlags() & ~flag);
    }
}

// Colliders ----------------------------------------------------------------------------------------------

Collider::Collider(const Collider& o) : Component(o), center_(o.center_), isTrigger_(o.isTrigger_) {}

// An invalid collider is not repaired. It still counts as live, but refresh() passes over it until
// validate() succeeds.
void Collider::onLive(bool live) {
    PhysicsWorld* w = worldOfEngine();
    if (live && !w) warnNotInstalled(*this);
    if (live)
        if (auto err = validate())
            Log::warning(*err + " (object '" + objectName(*this) + "'); the collider stays out of the physics world");
    live_ = live;
    world_ = live ? w : nullptr;
    if (w) w->refresh(object());
}

void Collider::onRemoved() {
    if (!live_) return;
    onLive(false);
}

// This is also how a collider that went live invalid gets in: once setSize() replaces (0, 1, 1)
// with a usable size, the refresh accepts it.
void Collider::shapeChanged() {
    if (live_ && world_) world_->refresh(object());
}

void Collider::setCenter(glm::vec3 c) {
    if (!finite(c)) {
        refuse(refuser(*this), "center", shown(c), shown(center_));
        return;
    }
    // A rebuild is needed since the offset decides the shape's structure: a single collider at
    // zero is used directly, while an offset one is wrapped in a compound.
    center_ = c;
    shapeChanged();
}

// Moves the collider between the object's solid and sensor parts, so both are rebuilt; a part left
// without use is retired and its touches forgotten.
void Collider::setTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    shapeChanged();
}

namespace {
std::optional<std::string> centerProblem(const char* cls, glm::vec3 c) {
    if (finite(c)) return std::nullopt;
    return std::string(cls) + " center must be finite, got " + shown(c);
}
}  // namespace

// The arguments are not checked here; a bad size or center shows up as a warning when the collider
// goes live.
BoxCollider::BoxCollider(glm::vec3 size, glm::vec3 center) : size_(size) { center_ = center; }

void BoxCollider::setSize(glm::vec3 s) {
    if (!positive(s)) return refuse(refuser(*this), "size", shown(s), shown(size_));
    size_ = s;
    shapeChanged();
}

std::optional<std::string> BoxCollider::validate() const {
    if (!positive(size_)) return "BoxCollider size must be positive and finite, got " + shown(size_);
    return centerProblem("BoxCollider", center_);
}

// The shared fields are named through BoxCollider because C++ allows a pointer to a protected base
// member only through the derived class.
void BoxCollider::describe(Describe<BoxCollider>& d) {
    d.field("center", &BoxCollider::center_)
        .field("size", &BoxCollider::size_)
        .field("isTrigger", &BoxCollider::isTrigger_);
}

SphereCollider::SphereCollider(float radius, glm::vec3 center) : radius_(radius) { center_ = center; }

void SphereCollider::setRadius(float r) {
    if (!positive(r)) return refuse(refuser(*this), "radius", shown(r), shown(radius_));
    radius_ = r;
    shapeChanged();
}

std::optional<std::string> SphereCollider::validate() const {
    if (!positive(radius_)) return "SphereCollider radius must be positive and finite, got " + shown(radius_);
    return centerProblem("SphereCollider", center_);
}

void SphereCollider::describe(Describe<SphereCollider>& d) {
    d.field("center", &SphereCollider::center_)
        .field("radius", &SphereCollider::radius_)
        .field("isTrigger", &SphereCollider::isTrigger_);
}

CapsuleCollider::CapsuleCollider(float radius, float height, glm::vec3 center) : radius_(radius), height_(height) {
    center_ = center;
}

void CapsuleCollider::setRadius(float r) {
    if (!positive(r)) return refuse(refuser(*this), "radius", shown(r), shown(radius_));
    radius_ = r;
    shapeChanged();
}

void CapsuleCollider::setHeight(float h) {
    if (!positive(h)) return refuse(refuser(*this), "height", shown(h), shown(height_));
    height_ = h;
    shapeChanged();
}

// A height below twice the radius is no error. At scale 1, radius 0.5 and height 2 leave a
// cylinder of 2 - 1 = 1 m between the caps; height 0.8 would leave -0.2, so makeShape() returns a
// sphere of radius 0.5.
std::optional<std::string> CapsuleCollider::validate() const {
    if (!positive(radius_)) return "CapsuleCollider radius must be positive and finite, got " + shown(radius_);
    if (!positive(height_)) return "CapsuleCollider height must be positive and finite, got " + shown(height_);
    return centerProblem("CapsuleCollider", center_);
}

void CapsuleCollider::describe(Describe<CapsuleCollider>& d) {
    d.field("center", &CapsuleCollider::center_)
        .field("radius", &CapsuleCollider::radius_)
        .field("height", &CapsuleCollider::height_)
        .field("isTrigger", &CapsuleCollider::isTrigger_);
}

}  // namespace wh
