// The look-ahead rays and the decision table behind "Attack", "Zuban" and the manager's `Temp`.
#include "game/play/look_ahead.h"

#include <optional>
#include <string>

#include "game/state/Keys.h"
#include "platform/physics/physics.h"

namespace game::lookahead {
namespace {

constexpr float kReach = 3.0f;  // metres of each ray

bool isPushTag(const std::string& tag) { return tag == "PushObjects" || tag == "PushObjectsCircle" || tag == "Push"; }

// The body the points ride on (the nearest of them and their parents with a collider), or none.
wh::ObjectRef caster(wh::ObjectRef point) {
    for (wh::ObjectRef o = point; o; o = o->parent())
        if (o->getComponent<wh::Collider>()) return o;
    return {};
}

}  // namespace

void decide(wh::ObjectRef point1, wh::ObjectRef point2, wh::ObjectRef point3, wh::ObjectRef& temp) {
    const wh::PhysicsWorld& world = wh::physics();
    const glm::vec3 origin = point1->position();
    // The rays start inside the cat's own collider, so an item the cat touches is in front of the origin
    // (a ray that starts inside an item does not see it); they pass through the cat itself.
    const wh::ObjectRef self = caster(point1);
    // First ray that hits decides; the others are not cast.
    std::optional<wh::RaycastHit> hit = world.rayCast(origin, point1->forward(), kReach, self);
    if (!hit) hit = world.rayCast(origin, point2->forward(), kReach, self);
    if (!hit) hit = world.rayCast(origin, point3->forward(), kReach, self);

    if (!hit) {
        temp = {};
        setString(keys::Attack, "notbreak");
        wh::Log::debug("NULL object");  // every frame with nothing ahead
        return;
    }
    const wh::ObjectRef object = hit->object;
    const std::string& tag = object->tag();
    if (isPushTag(tag)) {
        temp = object;
        setString(keys::Attack, "break");
        setString(keys::Zuban, "haan");
    } else if (tag == "table") {
        temp = object;  // "Attack" stays as it was: after an item, the table breaks next
        setString(keys::Zuban, "haan");
    } else if (tag == "Bone") {
        temp = object;
        setString(keys::Attack, "eat");
        wh::Log::debug("Eat");  // every frame facing a bone
    } else {
        setString(keys::Attack, "notbreak");
        setString(keys::Zuban, "nai");
    }
}

}  // namespace game::lookahead
