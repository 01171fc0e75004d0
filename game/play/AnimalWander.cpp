// Pottering animals: stand a while, walk to a nearby clear spot, stand again.
#include "game/play/AnimalWander.h"

#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/anim.h"
#include "platform/physics/physics.h"

namespace game {

namespace {

// FNV-1a over the name and the home spot in centimetres: the same numbers on every standard library,
// as the run's own generator promises.
std::uint64_t seedOf(const std::string& name, glm::vec3 home) {
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&](std::uint64_t byte) { h = (h ^ byte) * 1099511628211ull; };
    for (const char c : name) mix(static_cast<unsigned char>(c));
    for (const float v : {home.x, home.z}) {
        const auto cm = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(v * 100.0f)));
        for (int i = 0; i < 4; ++i) mix((cm >> (8 * i)) & 0xffu);
    }
    return h;
}

}  // namespace

void AnimalWander::onFirstFrame() {
    home_ = obj().position();
    rng_.reseed(seedOf(obj().name(), home_));
    wait_ = rng_.range(0.5f, pauseMax);
    setPace(0.0f);
}

void AnimalWander::setPace(float pace) {
    if (const wh::Ref<wh::Animator> a = obj().getComponent<wh::Animator>()) a->setFloat("Forwarrd", pace);
}

bool AnimalWander::clearAhead(glm::vec3 from, glm::vec3 to) const {
    const glm::vec3 d = to - from;
    const float length = glm::length(d);
    if (length < 1e-3f) return true;
    // Half a body length past the goal, so the head does not end inside a wall.
    const float body = 0.5f * obj().localScale().z;
    return !wh::physics().rayCast(from, d / length, length + body, obj().self());
}

bool AnimalWander::pickGoal() {
    for (int tries = 0; tries < 4; ++tries) {
        const float angle = rng_.range(0.0f, 6.2831853f);
        const float reach = rng_.range(0.3f, radius);
        const glm::vec3 goal = home_ + glm::vec3(std::sin(angle) * reach, 0.0f, std::cos(angle) * reach);
        if (glm::length(glm::vec2(goal.x - obj().position().x, goal.z - obj().position().z)) < 0.25f) continue;
        if (clearAhead(obj().position(), goal)) {
            goal_ = goal;
            return true;
        }
    }
    return false;
}

void AnimalWander::onCollisionBegin(const wh::Collision& c) {
    if (!c.other || !c.other->compareTag("Player")) return;
    // Startled by the cat: off at a run, away from it, or to one side if a wall is behind.
    const glm::vec3 at = obj().position();
    glm::vec3 away = at - c.other->position();
    away.y = 0.0f;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : -obj().forward();
    for (const float turn : {0.0f, 45.0f, -45.0f, 90.0f, -90.0f}) {
        const glm::vec3 dir = glm::angleAxis(glm::radians(turn), glm::vec3(0.0f, 1.0f, 0.0f)) * away;
        if (!clearAhead(at, at + dir * fleeDistance)) continue;
        goal_ = at + dir * fleeDistance;
        walking_ = fleeing_ = true;
        walked_ = 0.0f;
        return;
    }
}

void AnimalWander::onFrame() {
    const float dt = wh::gameTime().deltaTime;
    if (dt <= 0.0f) return;
    if (!walking_) {
        wait_ -= dt;
        if (wait_ > 0.0f) return;
        walking_ = pickGoal();
        walked_ = 0.0f;
        if (!walking_) wait_ = rng_.range(pauseMin, pauseMax);
        return;
    }
    wh::SceneObject& o = obj();
    const glm::vec3 at = o.position();
    glm::vec3 to = goal_ - at;
    to.y = 0.0f;
    const float left = glm::length(to);
    // Something came in the way (the cat, a pushed item): stop and stand a while.
    walked_ += dt;
    const bool blocked = walked_ > 0.25f && !clearAhead(at, at + o.forward() * std::min(left, 0.3f));
    if (left < 0.05f || blocked) {
        walking_ = fleeing_ = false;
        wait_ = rng_.range(pauseMin, pauseMax);
        setPace(0.0f);
        return;
    }
    // Turn towards the goal, and walk only as fast as the turn lets the body point there.
    const glm::vec3 dir = to / left;
    const float want = std::atan2(dir.x, dir.z);
    const glm::vec3 f = o.forward();
    const float have = std::atan2(f.x, f.z);
    float turn = want - have;
    while (turn > 3.14159265f) turn -= 6.2831853f;
    while (turn < -3.14159265f) turn += 6.2831853f;
    const float hurry = fleeing_ ? 3.0f : 1.0f;
    const float step = glm::radians(turnSpeed * hurry) * dt;
    const float yaw = have + glm::clamp(turn, -step, step);
    o.setRotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    const float pace = std::max(0.0f, std::cos(turn));
    const float move = std::min(speed * hurry * pace * dt, left);
    o.setPosition(at + glm::vec3(std::sin(yaw), 0.0f, std::cos(yaw)) * move);
    setPace(pace * hurry);
}

}  // namespace game
