// The physics world: builds bodies from an object's live components, keeps them in step with the
// objects, steps once per fixed step, answers casts and turns contact manifolds into begin events.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <tuple>

#include "platform/physics/detail/physics_internal.h"

namespace wh {
namespace {

constexpr float kLongestCast = 10000.0f;  // what an infinite cast distance means
constexpr float kBoxMargin = 0.04f;
constexpr float kMinScale = 1e-3f;

// Groups and masks. The library's defaults keep kinematic and static bodies apart, which would let the
// cat walk through walls when it is kinematic; statics only skip each other.
constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
constexpr int kStaticMask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter;
constexpr int kKinematicGroup = btBroadphaseProxy::KinematicFilter;
constexpr int kDynamicGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kAllMask = btBroadphaseProxy::AllFilter;

// Bodies below these speeds (m/s, rad/s) for two seconds go to sleep. The library's defaults (0.8, 1.0)
// would stop a slowly rolling ball in its tracks.
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

// A touch ends after this many steps in a row (0.2 s) without a contact point between the pair.
constexpr int kApartSteps = 10;
// ... or at once when their bounds are farther apart than this, in metres.
constexpr float kApartMargin = 0.1f;

glm::vec3 worldScale(const SceneObject& o) {
    const glm::mat4 m = o.localToWorld();
    return glm::vec3(glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2])));
}

bool sameScale(glm::vec3 a, glm::vec3 b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x <= 1e-6f * std::max(1.0f, std::abs(a.x)) && d.y <= 1e-6f * std::max(1.0f, std::abs(a.y)) &&
           d.z <= 1e-6f * std::max(1.0f, std::abs(a.z));
}

// The object's world pose, or nullopt (with a warning) when it is not finite.
std::optional<btTransform> poseOf(const SceneObject& o) {
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    if (!finite(p) || !finite(q)) {
        refuse("physics", "pose of '" + o.name() + "'", "position " + shown(p) + ", rotation " + shown(q),
               "its body's pose");
        return std::nullopt;
    }
    return btTransform(btQuaternion(q.x, q.y, q.z, q.w), toBt(p));
}

std::unique_ptr<btCollisionShape> makeShape(const Collider& c, glm::vec3 scale) {
    // An object scaled to nothing (a pop-in tween starts at zero) keeps a tiny shape, not a degenerate one.
    const glm::vec3 s = glm::max(glm::abs(scale), glm::vec3(kMinScale));
    if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
        const glm::vec3 half = box->size() * s * 0.5f;
        auto shape = std::make_unique<btBoxShape>(toBt(half));
        // The margin sits inside the box; a thin box needs a thinner one.
        shape->setMargin(std::min(kBoxMargin, 0.2f * std::min({half.x, half.y, half.z})));
        return shape;
    }
    if (auto* sphere = dynamic_cast<const SphereCollider*>(&c))
        return std::make_unique<btSphereShape>(sphere->radius() * std::max({s.x, s.y, s.z}));
    const auto& cap = static_cast<const CapsuleCollider&>(c);
    const float r = cap.radius() * std::max(s.x, s.z);
    const float cylinder = cap.height() * s.y - 2.0f * r;
    if (cylinder <= 1e-5f) return std::make_unique<btSphereShape>(r);
    return std::make_unique<btCapsuleShape>(r, cylinder);
}

// Contacts of a body that slides along walls lose their friction where the surface is a wall. The
// library asks for each contact point of such a body every step, so a point that turns from wall to
// ground (or back) gets the right friction at once.
constexpr float kWallNormalY = 0.1f;  // |normal.y| below this: a wall (within about 6 degrees of vertical)

bool wallContact(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int, const btCollisionObjectWrapper*, int,
                 int) {
    if (std::abs(cp.m_normalWorldOnB.y()) < kWallNormalY) cp.m_combinedFriction = 0.0f;
    return true;
}

// A ray or sweep that skips triggers and bodies without shapes.
template <class Base>
struct SolidOnly : Base {
    using Base::Base;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return Base::needsCollision(proxy) && co->hasContactResponse();
    }
};

RaycastHit hitFrom(const btCollisionObject* co, const btVector3& point, const btVector3& normal, float distance) {
    const auto* part = static_cast<const PhysicsPart*>(co->getUserPointer());
    RaycastHit h;
    h.object = part ? part->record->object : ObjectRef{};
    h.point = toGlm(point);
    const glm::vec3 n = toGlm(normal);
    h.normal = glm::length(n) > 0.0f ? glm::normalize(n) : n;
    h.distance = distance;
    return h;
}

// Checks a cast's shared inputs; nullopt (with a warning) when refused, else the unit direction and the
// distance to use.
std::optional<std::pair<glm::vec3, float>> castInputs(const char* what, glm::vec3 origin, glm::vec3 direction,
                                                      float maxDistance) {
    const float len = glm::length(direction);
    if (!finite(origin) || !finite(direction) || !(len > 1e-12f) || std::isnan(maxDistance) || maxDistance < 0.0f) {
        refuse("physics", what,
               "origin " + shown(origin) + ", direction " + shown(direction) + ", distance " + shown(maxDistance),
               "no hit");
        return std::nullopt;
    }
    return std::make_pair(direction / len, std::min(maxDistance, kLongestCast));
}

}  // namespace

// Impl ---------------------------------------------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
    // Same inputs, same results: sorted pairs, no shuffled solver order.
    world.getDispatchInfo().m_deterministicOverlappingPairs = true;
    world.getSolverInfo().m_solverMode &= ~SOLVER_RANDMIZE_ORDER;
    // Push bodies out of every penetration without adding velocity (by default only of those deeper than
    // 4 cm): otherwise a body that meets a wall drifts back from it, and a weightless cat never stops.
    world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0.0f;
    // ... and quickly: at Bullet's 0.2 a landing cat took over a second to rise out of the floor.
    world.getSolverInfo().m_erp2 = 0.8f;
    // Only moving bodies need their bounds refreshed each step; moved statics are refreshed one by one.
    world.setForceUpdateAllAabbs(false);
    gContactAddedCallback = &wallContact;  // only bodies flagged for it (setSlidesAlongWalls) call it
}

PhysicsWorld::Impl::~Impl() {
    for (auto& r : records) {
        if (!r) continue;
        for (PhysicsPart* p : {&r->solid, &r->sensor})
            if (p->body) world.removeRigidBody(p->body.get());
    }
}

PhysicsRecord* PhysicsWorld::Impl::recordOf(ObjectRef object) const {
    const Id id = object.id();
    if (id.isNone() || id.index - 1 >= recordOfObject.size()) return nullptr;
    const std::uint32_t slot = recordOfObject[id.index - 1];
    if (slot == 0) return nullptr;
    PhysicsRecord* r = records[slot - 1].get();
    return r && r->object.id() == id ? r : nullptr;
}

btRigidBody* PhysicsWorld::Impl::solidBodyOf(ObjectRef object) const {
    PhysicsRecord* r = recordOf(object);
    return r ? r->solid.body.get() : nullptr;
}

bool PhysicsWorld::Impl::restorePose(PhysicsRecord& r) {
    const btRigidBody* b = r.solid.body ? r.solid.body.get() : r.sensor.body.get();
    SceneObject* o = r.object.get();
    if (!o || !b) return false;
    const btTransform& t = b->getWorldTransform();
    const btQuaternion q = t.getRotation();
    o->setPosition(toGlm(t.getOrigin()));
    o->setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
    r.version = o->transformVersion();
    return true;
}

// Building -----------------------------------------------------------------------------------------------

void PhysicsWorld::Impl::applyIgnores(const PhysicsRecord& r, const PhysicsPart& p, bool on) {
    if (ignored.empty() || !p.body) return;
    for (const auto& [a, b] : ignored) {
        const ObjectRef other = a == r.object ? b : b == r.object ? a : ObjectRef{};
        const PhysicsRecord* o = other ? recordOf(other) : nullptr;
        if (!o) continue;
        for (const PhysicsPart* q : {&o->solid, &o->sensor}) {
            if (!q->body) continue;
            // The library keeps duplicates in its lists: add only what is missing.
            if (on && p.body->checkCollideWithOverride(q->body.get())) {
                p.body->setIgnoreCollisionCheck(q->body.get(), true);
                q->body->setIgnoreCollisionCheck(p.body.get(), true);
            } else if (!on) {
                // A body that goes must leave no pointer behind in its partners' lists.
                q->body->setIgnoreCollisionCheck(p.body.get(), false);
            }
        }
    }
}

void PhysicsWorld::Impl::removePart(PhysicsPart& p) {
    if (p.record) applyIgnores(*p.record, p, false);
    if (p.body) world.removeRigidBody(p.body.get());
    p.body.reset();
    p.compound.reset();
    p.shapes.clear();
}

void PhysicsWorld::Impl::wakePartners(const PhysicsPart& p) {
    for (const TouchingPair& t : pairs) {
        const PhysicsPart* other = t.a == &p ? t.b : t.b == &p ? t.a : nullptr;
        if (other && other->body) other->body->activate(true);
    }
}

// The part is gone for good: forget its pairs so that coming back is a new touch.
void PhysicsWorld::Impl::retirePart(PhysicsPart& p) {
    wakePartners(p);
    removePart(p);
    std::erase_if(pairs, [&](const TouchingPair& t) { return t.a == &p || t.b == &p; });
    p.key = 0;
}

void PhysicsWorld::Impl::buildPart(PhysicsRecord& r, PhysicsPart& p, const std::vector<const Collider*>& cols,
                                   const Rigidbody* rb, const btTransform& pose) {
    if (p.key == 0) p.key = nextKey++;
    p.record = &r;
    btCollisionShape* shape = nullptr;
    for (const Collider* c : cols) p.shapes.push_back(makeShape(*c, r.scale));
    if (cols.empty()) {
        // A Rigidbody without colliders still falls; it touches nothing.
        p.shapes.push_back(std::make_unique<btEmptyShape>());
        shape = p.shapes.back().get();
    } else if (cols.size() == 1 && cols[0]->center() == glm::vec3(0.0f)) {
        shape = p.shapes.back().get();
    } else {
        p.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(cols.size()));
        for (std::size_t i = 0; i < cols.size(); ++i) {
            btTransform local = btTransform::getIdentity();
            local.setOrigin(toBt(cols[i]->center() * r.scale));
            p.compound->addChildShape(local, p.shapes[i].get());
        }
        shape = p.compound.get();
    }

    const bool dynamic = !p.sensor && r.kind == BodyKind::Dynamic;
    const float mass = dynamic ? rb->mass() : 0.0f;
    btVector3 inertia(0, 0, 0);
    if (dynamic) {
        if (cols.empty())
            inertia = btVector3(1, 1, 1) * (0.1f * mass);
        else
            shape->calculateLocalInertia(mass, inertia);
    }
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform = pose;
    if (rb) {
        info.m_linearDamping = std::min(rb->drag(), 1.0f);
        info.m_angularDamping = std::min(rb->angularDrag(), 1.0f);
    }
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    p.body = std::make_unique<btRigidBody>(info);
    btRigidBody& b = *p.body;
    b.setUserPointer(&p);
    int flags = b.getCollisionFlags();
    if (p.sensor) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool follows = r.kind != BodyKind::Static && (p.sensor || r.kind == BodyKind::Kinematic);
    if (follows) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    if (dynamic && rb->slidesAlongWalls()) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    b.setCollisionFlags(flags);

    if (cols.empty()) {
        p.group = 0;
        p.mask = 0;
    } else if (dynamic) {
        p.group = kDynamicGroup;
        p.mask = kAllMask;
    } else if (follows) {
        p.group = kKinematicGroup;
        p.mask = kAllMask;
    } else {
        p.group = kStaticGroup;
        p.mask = kStaticMask;
    }
    if (dynamic && !rb->useGravity()) b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    world.addRigidBody(&b, p.group, p.mask);
    if (follows) b.setActivationState(DISABLE_DEACTIVATION);  // a body moved from outside must never sleep
    applyIgnores(r, p, true);
    if (dynamic) {
        b.setAngularFactor(btVector3(rb->freezeRotationX() ? 0.0f : 1.0f, rb->freezeRotationY() ? 0.0f : 1.0f,
                                     rb->freezeRotationZ() ? 0.0f : 1.0f));
        if (!rb->useGravity()) b.setGravity(btVector3(0, 0, 0));
        b.setLinearVelocity(toBt(rb->velocity_));
        b.setAngularVelocity(toBt(rb->angularVelocity_));
    }
}

void PhysicsWorld::refresh(ObjectRef object) {
    Impl& w = *impl_;
    SceneObject* o = object.get();
    const Rigidbody* rb = nullptr;
    std::vector<const Collider*> solid, sensor;
    if (o) {
        for (Id id : o->componentIds()) {
            const Component* c = detail::resolveComponent(id);
            if (auto* r = dynamic_cast<const Rigidbody*>(c); r && r->live_ && !rb) rb = r;
            if (auto* col = dynamic_cast<const Collider*>(c); col && col->live_ && !col->validate())
                (col->isTrigger() ? sensor : solid).push_back(col);
        }
    }
    PhysicsRecord* r = w.recordOf(object);
    w.dynamicsDirty = true;

    // The old body's motion is kept through a rebuild, and kept by the Rigidbody when it leaves.
    if (r && r->kind == BodyKind::Dynamic && r->solid.body) {
        if (auto* old = dynamic_cast<Rigidbody*>(detail::resolveComponent(r->rigidbody))) {
            old->velocity_ = toGlm(r->solid.body->getLinearVelocity());
            old->angularVelocity_ = toGlm(r->solid.body->getAngularVelocity());
            if (old == rb && rb->isKinematic()) old->velocity_ = old->angularVelocity_ = glm::vec3(0.0f);
        }
    }

    if (!o || (!rb && solid.empty() && sensor.empty())) {
        if (r) {
            w.retirePart(r->solid);  // first, while its ignored pairs still clear its partners' lists
            w.retirePart(r->sensor);
        }
        if (!o) std::erase_if(w.ignored, [&](const auto& pr) { return pr.first == object || pr.second == object; });
        if (!r) return;
        const std::uint32_t slot = w.recordOfObject[r->object.id().index - 1] - 1;
        w.recordOfObject[r->object.id().index - 1] = 0;
        w.records[slot].reset();
        w.freeRecords.push_back(slot);
        return;
    }

    if (!r) {
        std::uint32_t slot;
        if (!w.freeRecords.empty()) {
            slot = w.freeRecords.back();
            w.freeRecords.pop_back();
        } else {
            slot = static_cast<std::uint32_t>(w.records.size());
            w.records.emplace_back();
        }
        w.records[slot] = std::make_unique<PhysicsRecord>();
        r = w.records[slot].get();
        r->object = object;
        r->solid.record = r->sensor.record = r;
        r->sensor.sensor = true;
        const std::uint32_t index = object.id().index - 1;
        if (w.recordOfObject.size() <= index) w.recordOfObject.resize(index + 1, 0);
        w.recordOfObject[index] = slot + 1;
    }

    // A refused pose leaves the bodies where they were (and the object is put back there).
    std::optional<btTransform> pose = poseOf(*o);
    if (!pose && w.restorePose(*r)) pose = poseOf(*o);
    w.wakePartners(r->solid);
    w.wakePartners(r->sensor);
    w.removePart(r->solid);
    w.removePart(r->sensor);
    r->kind = !rb ? BodyKind::Static : rb->isKinematic() ? BodyKind::Kinematic : BodyKind::Dynamic;
    r->rigidbody = rb ? rb->id() : Id{};
    if (const glm::vec3 scale = worldScale(*o); finite(scale)) r->scale = scale;
    r->version = o->transformVersion();
    if (!pose) pose = btTransform::getIdentity();

    if (rb || !solid.empty())
        w.buildPart(*r, r->solid, solid, rb, *pose);
    else
        w.retirePart(r->solid);
    if (!sensor.empty())
        w.buildPart(*r, r->sensor, sensor, rb, *pose);
    else
        w.retirePart(r->sensor);
    if (r->solid.body && r->sensor.body) {
        r->solid.body->setIgnoreCollisionCheck(r->sensor.body.get(), true);
        r->sensor.body->setIgnoreCollisionCheck(r->solid.body.get(), true);
    }
}

// World --------------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) { impl_->world.setGravity(toBt(gravity_)); }

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::setGravity(glm::vec3 g) {
    if (!finite(g)) {
        refuse("physics", "gravity", shown(g), shown(gravity_));
        return;
    }
    gravity_ = g;
    impl_->world.setGravity(toBt(g));
    for (auto& r : impl_->records)
        if (r && r->kind == BodyKind::Dynamic && r->solid.body) {
            btRigidBody& b = *r->solid.body;
            if (!(b.getFlags() & BT_DISABLE_WORLD_GRAVITY)) b.setGravity(toBt(g));
            b.activate(true);
        }
}

void PhysicsWorld::setContactsIgnored(ObjectRef a, ObjectRef b, bool on) {
    if (!a || !b || a == b || contactsIgnored(a, b) == on) return;
    Impl& w = *impl_;
    std::erase_if(w.ignored, [](const auto& pr) { return !pr.first || !pr.second; });  // gone objects
    if (on) {
        w.ignored.emplace_back(a, b);
    } else {
        // Bodies first leave each other's lists while the pair is still known.
        for (ObjectRef x : {a, b})
            if (PhysicsRecord* r = w.recordOf(x))
                for (PhysicsPart* p : {&r->solid, &r->sensor}) w.applyIgnores(*r, *p, false);
        std::erase_if(w.ignored, [&](const auto& pr) {
            return (pr.first == a && pr.second == b) || (pr.first == b && pr.second == a);
        });
    }
    // Rebuilt bodies start with fresh pairs: a contact the pair had (and its push) goes at once, and
    // one that comes back is found by the next step.
    for (ObjectRef x : {a, b})
        if (w.recordOf(x)) refresh(x);
}

bool PhysicsWorld::contactsIgnored(ObjectRef a, ObjectRef b) const {
    if (!a || !b) return false;
    for (const auto& [x, y] : impl_->ignored)
        if ((x == a && y == b) || (x == b && y == a)) return true;
    return false;
}

int PhysicsWorld::bodyCount() const { return impl_->world.getNumCollisionObjects(); }
int PhysicsWorld::touchingPairCount() const { return static_cast<int>(impl_->pairs.size()); }

void PhysicsWorld::syncTransforms() {
    Impl& w = *impl_;
    for (std::size_t i = 0; i < w.records.size(); ++i) {
        PhysicsRecord* r = w.records[i].get();
        if (!r) continue;
        const SceneObject* o = r->object.get();
        if (!o || o->transformVersion() == r->version) continue;
        r->version = o->transformVersion();
        const std::optional<btTransform> pose = poseOf(*o);
        if (!pose) {
            w.restorePose(*r);
            continue;
        }
        if (!sameScale(worldScale(*o), r->scale)) {
            refresh(r->object);  // new shape sizes; places the bodies too
            continue;
        }
        for (PhysicsPart* p : {&r->solid, &r->sensor}) {
            btRigidBody* b = p->body.get();
            if (!b) continue;
            b->setWorldTransform(*pose);
            // A kinematic body keeps its previous pose as the interpolation start, from which the step
            // derives its velocity (so it pushes what it moves into); the others are teleported.
            if (!b->isKinematicObject()) b->setInterpolationWorldTransform(*pose);
            if (r->kind == BodyKind::Dynamic && p == &r->solid) b->activate(true);
            w.world.updateSingleAabb(b);
            w.wakePartners(*p);  // what slept on it must notice it moved
        }
    }
}

namespace {

bool pairLess(const TouchingPair& x, const TouchingPair& y) { return x.ka != y.ka ? x.ka < y.ka : x.kb < y.kb; }
bool samePair(const TouchingPair& x, const TouchingPair& y) { return x.ka == y.ka && x.kb == y.kb; }

// Membership in the first `end` pairs of a list sorted by pair key, asked in key order: each question
// is one step of a merge walk, not a search, so a pass stays linear in the number of pairs.
class PairWalk {
public:
    PairWalk(const std::vector<TouchingPair>& in, std::size_t end) : in_(in), end_(end) {}
    bool operator()(const TouchingPair& p) {
        while (at_ < end_ && pairLess(in_[at_], p)) ++at_;
        return at_ < end_ && !pairLess(p, in_[at_]);
    }

private:
    const std::vector<TouchingPair>& in_;
    std::size_t end_;
    std::size_t at_ = 0;
};

}  // namespace

void PhysicsWorld::fixedStep(Engine&, float dt) {
    Impl& w = *impl_;
    syncTransforms();
    w.world.stepSimulation(dt, 0);  // 0 substeps: exactly one internal step of dt
    w.writeBackPoses();
    w.gatherTouchingPairs();
    w.keepLingeringPairs();
    w.emitBegins();
}

void PhysicsWorld::Impl::writeBackPoses() {
    if (dynamicsDirty) {
        dynamics.clear();
        for (auto& r : records)
            if (r && r->kind == BodyKind::Dynamic) dynamics.push_back(r.get());
        dynamicsDirty = false;
    }
    for (PhysicsRecord* r : dynamics) {
        if (!r->solid.body) continue;
        btRigidBody& b = *r->solid.body;
        if (!b.isActive()) continue;
        SceneObject* o = r->object.get();
        if (!o) continue;
        const btTransform& t = b.getWorldTransform();
        const btQuaternion q = t.getRotation();
        o->setPosition(toGlm(t.getOrigin()));
        o->setRotation(glm::quat(q.w(), q.x(), q.y(), q.z()));
        r->version = o->transformVersion();
        world.updateSingleAabb(&b);  // so casts before the next step see the new pose
        if (btRigidBody* s = r->sensor.body.get()) s->setWorldTransform(t);
    }
}

void PhysicsWorld::Impl::gatherTouchingPairs() {
    // A pair starts touching when a manifold point reaches distance <= 0. It stays touching while its
    // manifold keeps any point: resting and rolling contacts hover around zero distance, and a strict
    // sign test would report a new touch every few steps.
    scratch.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        // The library leaves the manifolds of sleeping pairs as they were; such a pair keeps its state
        // in keepLingeringPairs, without reading its contact points again.
        if (!m->getBody0()->isActive() && !m->getBody1()->isActive()) continue;
        int best = -1;
        for (int j = 0; j < m->getNumContacts(); ++j)
            if (best < 0 || m->getContactPoint(j).getDistance() < m->getContactPoint(best).getDistance()) best = j;
        if (best < 0) continue;
        auto* pa = static_cast<PhysicsPart*>(m->getBody0()->getUserPointer());
        auto* pb = static_cast<PhysicsPart*>(m->getBody1()->getUserPointer());
        if (!pa || !pb || pa->record == pb->record) continue;
        const btManifoldPoint& pt = m->getContactPoint(best);
        TouchingPair t{pa,
                       pb,
                       pa->key,
                       pb->key,
                       toGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f),
                       toGlm(pt.m_normalWorldOnB),
                       pt.getDistance()};
        if (t.ka > t.kb) {
            std::swap(t.a, t.b);
            std::swap(t.ka, t.kb);
            t.normal = -t.normal;
        }
        scratch.push_back(t);
    }
    // Several manifolds of one pair (compound shapes): the deepest point speaks for the pair. The order
    // is total, so the unstable (allocation-free) sort gives the same result every run.
    std::sort(scratch.begin(), scratch.end(), [](const TouchingPair& x, const TouchingPair& y) {
        if (!samePair(x, y)) return pairLess(x, y);
        if (x.distance != y.distance) return x.distance < y.distance;
        return std::tie(x.point.x, x.point.y, x.point.z) < std::tie(y.point.x, y.point.y, y.point.z);
    });
    scratch.erase(std::unique(scratch.begin(), scratch.end(), samePair), scratch.end());

    // Both lists are sorted by pair key from here on.
    PairWalk wasTouching(pairs, pairs.size());
    std::size_t kept = 0;
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        const TouchingPair& p = scratch[i];
        const bool before = wasTouching(p);
        if (p.distance <= 0 || before) scratch[kept++] = p;
    }
    scratch.resize(kept);
}

void PhysicsWorld::Impl::keepLingeringPairs() {
    // A pair of bodies that both sleep (or never move) stays touching although the library no longer
    // refreshes its contacts. A touch that lost its contact points lingers for a few steps while the
    // bodies stay close: sliding and pressed contacts lose and regain them all the time, and each
    // regain is not a new touch.
    // Bodies whose bounds are farther apart than a small margin (one moved away, or was put elsewhere)
    // are apart at once.
    const auto near = [](const TouchingPair& p) {
        const btBroadphaseProxy* a = p.a->body ? p.a->body->getBroadphaseHandle() : nullptr;
        const btBroadphaseProxy* b = p.b->body ? p.b->body->getBroadphaseHandle() : nullptr;
        if (!a || !b) return false;
        const btVector3 m(kApartMargin, kApartMargin, kApartMargin);
        return TestAabbAgainstAabb2(a->m_aabbMin - m, a->m_aabbMax + m, b->m_aabbMin, b->m_aabbMax);
    };
    const std::size_t current = scratch.size();
    {
        PairWalk touchingNow(scratch, current);
        for (const TouchingPair& p : pairs) {
            if (touchingNow(p)) continue;
            if (p.a->body && p.b->body && !p.a->body->isActive() && !p.b->body->isActive()) {
                scratch.push_back(p);
            } else if (p.apart + 1 < kApartSteps && near(p)) {
                scratch.push_back(p);
                ++scratch.back().apart;
            }
        }
    }
    if (scratch.size() > current) {  // two sorted runs with unique keys
        const auto mid = scratch.begin() + static_cast<std::ptrdiff_t>(current);
        merged.clear();
        std::merge(scratch.begin(), mid, mid, scratch.end(), std::back_inserter(merged), pairLess);
        std::swap(scratch, merged);
    }
}

void PhysicsWorld::Impl::emitBegins() {
    PairWalk wasTouching(pairs, pairs.size());
    for (const TouchingPair& p : scratch)
        if (!wasTouching(p)) events.push_back({p.a->record->object, p.b->record->object, p.point, p.normal});
    std::swap(pairs, scratch);
}

void PhysicsWorld::afterFixedStep(Engine& e) {
    Impl& w = *impl_;
    if (w.events.empty()) return;
    // Callbacks may change the world (switch objects off, add colliders); deliver from a copy.
    std::swap(w.delivering, w.events);
    w.events.clear();
    const auto deliver = [&](ObjectRef target, const Collision& c) {
        const SceneObject* o = target.get();
        if (!o) return;
        const std::vector<Id> ids = o->componentIds();
        for (Id id : ids) {
            Component* comp = detail::resolveComponent(id);
            if (!comp || !comp->created()) continue;
            e.invoke(*comp, "onCollisionBegin", [&] { comp->onCollisionBegin(c); });
        }
    };
    for (const BeginEvent& ev : w.delivering) {
        deliver(ev.a, Collision{ev.b, ev.point, ev.normal});
        deliver(ev.b, Collision{ev.a, ev.point, -ev.normal});
    }
    w.delivering.clear();
}

// Casts --------------------------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::rayCast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                ObjectRef ignore) const {
    const auto in = castInputs("rayCast", origin, direction, maxDistance);
    if (!in) return std::nullopt;
    const auto [dir, dist] = *in;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    struct Ray : SolidOnly<btCollisionWorld::ClosestRayResultCallback> {
        Ray(const btVector3& a, const btVector3& b, ObjectRef skip) : SolidOnly(a, b), skip(skip) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* part = static_cast<const PhysicsPart*>(co->getUserPointer());
            if (skip && part && part->record->object == skip) return false;
            return SolidOnly::needsCollision(proxy);
        }
        ObjectRef skip;
    } cb(from, to, ignore);
    impl_->world.rayTest(from, to, cb);
    if (!cb.hasHit()) return std::nullopt;
    return hitFrom(cb.m_collisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance) const {
    return sphereCast(origin, radius, direction, maxDistance, {});
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(glm::vec3 origin, float radius, glm::vec3 direction,
                                                   float maxDistance, std::span<const ObjectRef> ignore) const {
    if (!finite(radius) || radius <= 0.0f) {
        refuse("physics", "sphereCast", "radius " + shown(radius), "no hit");
        return std::nullopt;
    }
    const auto in = castInputs("sphereCast", origin, direction, maxDistance);
    if (!in) return std::nullopt;
    const auto [dir, dist] = *in;
    const btVector3 from = toBt(origin), to = toBt(origin + dir * dist);
    btSphereShape sphere(radius);
    // Overlaps at the start are not hits: the library reports some of them at distance 0 and not others.
    struct Sweep : SolidOnly<btCollisionWorld::ClosestConvexResultCallback> {
        Sweep(const btVector3& from, const btVector3& to, std::span<const ObjectRef> skip)
            : SolidOnly(from, to), ignore(skip) {}
        std::span<const ObjectRef> ignore;
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            if (!SolidOnly::needsCollision(proxy)) return false;
            if (ignore.empty()) return true;
            const auto* co = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            const auto* part = static_cast<const PhysicsPart*>(co->getUserPointer());
            if (!part) return true;
            for (ObjectRef o = part->record->object; o; o = o->parent())
                for (const ObjectRef& skipped : ignore)
                    if (skipped && o == skipped) return false;
            return true;
        }
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
            if (r.m_hitFraction <= 0) return m_closestHitFraction;
            return ClosestConvexResultCallback::addSingleResult(r, normalInWorld);
        }
    } cb(from, to, ignore);
    const btTransform a(btQuaternion::getIdentity(), from), b(btQuaternion::getIdentity(), to);
    impl_->world.convexSweepTest(&sphere, a, b, cb);
    if (!cb.hasHit()) return std::nullopt;
    return hitFrom(cb.m_hitCollisionObject, cb.m_hitPointWorld, cb.m_hitNormalWorld, cb.m_closestHitFraction * dist);
}

}  // namespace wh
