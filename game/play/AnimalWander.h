// The animals of the play scenes potter about: a few steps to a spot near where they live, then a
// while pecking or sniffing there; bumped by the cat, they scurry off a little way. Their controller's "Forwarrd" says
// how fast they walk, so the pose layer moves their legs in gait while they go and shows the peck or the sniff while
// they stand.
#pragma once
#include "platform/core/core.h"
#include "platform/core/random.h"

namespace game {

class AnimalWander : public wh::Behaviour {
public:
    float radius = 1.5f;    // metres from home the animal goes at most
    float speed = 0.35f;    // metres a second while walking
    float turnSpeed = 240;  // degrees a second
    float pauseMin = 2.0f;  // seconds spent standing between walks
    float pauseMax = 6.0f;
    float fleeDistance = 1.2f;  // metres run from the cat when it bumps them, three times as fast

    void onFirstFrame() override;
    void onFrame() override;
    void onCollisionBegin(const wh::Collision& c) override;

    static void describe(wh::Describe<AnimalWander>& d) {
        d.field("radius", &AnimalWander::radius)
            .field("speed", &AnimalWander::speed)
            .field("turnSpeed", &AnimalWander::turnSpeed)
            .field("pauseMin", &AnimalWander::pauseMin)
            .field("pauseMax", &AnimalWander::pauseMax)
            .field("fleeDistance", &AnimalWander::fleeDistance);
    }

private:
    /// A spot within `radius` of home that a straight walk reaches without meeting a collider.
    bool pickGoal();
    bool clearAhead(glm::vec3 from, glm::vec3 to) const;
    void setPace(float pace);

    // Its own numbers, drawn from its name and home, so an animal takes no draws from the run's
    // generator and a run stays the same run whatever animals a scene has.
    wh::Random rng_;
    glm::vec3 home_{0.0f}, goal_{0.0f};
    bool walking_ = false, fleeing_ = false;
    float wait_ = 0.0f, walked_ = 0.0f;
};

}  // namespace game
