// The follower: trails the cat, jumping close when it fell far behind and easing towards a floor
// point behind the cat otherwise.
#include "game/play/movescript.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

constexpr float kTiny = 1e-6f;

// Spherical interpolation of two points seen as vectors from the world origin: the direction turns
// from a's towards b's by t of the angle between them, the length goes linearly from |a| to |b|.
glm::vec3 slerpFromOrigin(glm::vec3 a, glm::vec3 b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    const float la = glm::length(a);
    const float lb = glm::length(b);
    // A point at the origin has no direction to turn from or to: the straight line is all there is.
    if (la < kTiny || lb < kTiny) return a + (b - a) * t;
    const glm::vec3 da = a / la;
    const glm::vec3 db = b / lb;
    const float angle = std::acos(std::clamp(glm::dot(da, db), -1.0f, 1.0f));
    const float length = la + (lb - la) * t;
    if (angle < kTiny) return da * length;
    glm::vec3 axis = glm::cross(da, db);
    if (glm::length(axis) < kTiny) {
        // Opposite directions: any perpendicular axis will do; turning about the up axis keeps points
        // on the floor plane level.
        const glm::vec3 up(0.0f, 1.0f, 0.0f);
        axis = up - glm::dot(up, da) * da;
        if (glm::length(axis) < kTiny) axis = glm::vec3(1.0f, 0.0f, 0.0f);
    }
    return glm::angleAxis(angle * t, glm::normalize(axis)) * da * length;
}

}  // namespace

void movescript::onCreate() { target = wh::findWithTag("Player"); }

void movescript::onAfterUpdates() {
    wh::SceneObject& self = obj();
    const glm::vec3 p = self.position();
    const glm::vec3 q = target->position();
    const glm::vec3 f = self.forward();

    const float d = glm::distance(p, q);
    distance = d;
    if (d > 7.0f) {
        self.setPosition(q - f);
        return;
    }
    if (d > targetDistance) {
        const glm::vec3 goal(q.x - f.x * targetDistance, 0.0f, q.z - f.z * targetDistance);
        self.setPosition(slerpFromOrigin(p, goal, wh::gameTime().deltaTime * smoothTime));
    }
}

wh::Ref<movescript> movescript::of(wh::ObjectRef item) { return item->getComponent<movescript>(); }

bool movescript::attachTo(wh::ObjectRef item) {
    if (of(item)) return false;
    item->addComponent<movescript>();
    return true;
}

void movescript::removeFrom(wh::ObjectRef item) {
    if (wh::Ref<movescript> m = of(item)) wh::destroy(m);
}

}  // namespace game
