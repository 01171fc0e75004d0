// The physics service through its header: begin events once per touch, casts, kinematic switches,
// leaving the world, refused values and locked rotation, in small fixture scenes.
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {

// Builds small worlds and checks poses, begin events, cast results, body counts and warnings after
// the engine has run. PhysicsTest installs the service and registers Hits and Thrower so that
// scene text can attach them by type name. scene() loads the objects, seconds() moves time on, and
// Hits keeps the begin events to be counted afterwards. An object moved between frames reaches the
// physics world with the next step, or at once through syncTransforms(), which casts made before a
// step depend on. The repeatability test builds its own engines in code.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Records the begin events its object receives.
struct Hits : Behaviour {
    std::vector<Collision> begins;
    void onCollisionBegin(const Collision& c) override { begins.push_back(c); }
    // Counts begins against one partner, so a test can look at the wall and ignore the ground
    // touched at the same time.
    int with(ObjectRef other) const {
        return static_cast<int>(
            std::count_if(begins.begin(), begins.end(), [&](const Collision& c) { return c.other == other; }));
    }
};

// A script whose collision callback fails on a missing reference.
struct Thrower : Behaviour {
    ObjectRef target;
    // The scenes leave target unset, so the access throws MissingReference before any name is
    // changed.
    void onCollisionBegin(const Collision&) override { target->setName("never"); }
};

struct PhysicsTest : ::testing::Test {
    void SetUp() override {
        Log::clear();
        installPhysics(e);
        // Must come before scene(), since the fixture JSON names these types.
        registerClass<Hits>("PhysicsHits");
        registerClass<Thrower>("PhysicsThrower");
    }
    // A fixture scene from the JSON text of its object list.
    void scene(const std::string& objects) { loadSceneText(e, R"({"scene": "Fixture", "objects": )" + objects + "}"); }
    // A missing name is recorded as a failure but the empty reference is still returned, so the
    // caller's next access throws.
    ObjectRef at(const char* name) {
        ObjectRef o = e.find(name);
        if (!o) ADD_FAILURE() << "no object " << name;
        return o;
    }
    // Returns the object's first Hits. An object with several needs getComponents().
    static Hits& hits(ObjectRef o) { return *o->getComponent<Hits>(); }
    static Rigidbody& body(ObjectRef o) { return *o->getComponent<Rigidbody>(); }
    // The engine runs 60 frames a second. Rounding keeps a product such as 0.3 * 60 from being cut
    // down to 17.
    void seconds(double s) { e.runFrames(static_cast<int>(std::lround(s * 60.0))); }

    Engine e;
};

// The centre at -0.5 with height 1 puts the top face at y = 0, so a ball of radius r rests with
// its centre at y = r.
constexpr const char* kGround =
    R"({"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]})";

// The extra text is pasted inside the Rigidbody object right after its type, so it must start with
// a comma.
std::string ballAt(const char* name, const char* position, const char* extra = "") {
    return std::string(R"({"name": ")") + name + R"(", "position": )" + position +
           R"(, "components": [{"type": "SphereCollider", "radius": 0.5}, {"type": "Rigidbody")" + extra +
           R"(}, {"type": "PhysicsHits"}]})";
}

}  // namespace

// Touch, rest, sleep, roll: one begin. Leave and touch again: a second one.
TEST_F(PhysicsTest, BallFallingOntoGroundBeginsOnceAndAgainAfterLeaving) {
    // The thrower sits between two Hits components, so the second one proves that a failing
    // callback does not stop the components after it.
    scene(R"([{"name": "Ground", "position": [0, -0.5, 0], "components": [
                {"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "PhysicsHits"}, {"type": "PhysicsThrower"}, {"type": "PhysicsHits"}]},)" +
          ballAt("Ball", "[0, 3, 0]") + "]");
    ObjectRef g = at("Ground"), b = at("Ball");

    // The ball drops 2.5 m before it touches, which takes about 0.7 s. The rest of the time it
    // bounces or lies still, and neither may add a begin.
    seconds(2.0);
    ASSERT_EQ(hits(b).begins.size(), 1u);
    const Collision& c = hits(b).begins[0];
    EXPECT_EQ(c.other, g);
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-3f);  // from the ground towards the ball
    EXPECT_NEAR(c.point.y, 0.0f, 0.1f);    // it lands at 7.7 m/s, so the first contact is a little deep
    // Every component of the ground hears it, also the one after a failing callback.
    EXPECT_EQ(Log::count("MissingReference in PhysicsThrower.onCollisionBegin"), 1);
    for (const Ref<Hits>& h : g->getComponents<Hits>()) {
        ASSERT_EQ(h->begins.size(), 1u);
        EXPECT_EQ(h->begins[0].other, b);
        // The normal is given from the listener's point of view: the ground gets -1 where the ball
        // got +1 for the same contact.
        EXPECT_NEAR(h->begins[0].normal.y, -1.0f, 1e-3f);
    }
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);

    seconds(3.0);
    // Three more seconds at rest let the body fall asleep. The new velocity must then wake it
    // without counting as a new touch.
    EXPECT_TRUE(body(b).isSleeping());  // a sleeping pair stays touching
    body(b).setVelocity({1, 0, 0});     // rolls along the ground
    seconds(2.0);
    EXPECT_GT(b->position().x, 1.0f);
    EXPECT_FALSE(body(b).isSleeping());
    EXPECT_EQ(hits(b).begins.size(), 1u);

    // At 4 m/s upwards the ball rises about 0.8 m and is back after about 0.8 s, so it is clearly
    // apart before it lands again.
    body(b).setVelocity({0, 4, 0});  // hops off and lands again
    seconds(2.0);
    EXPECT_EQ(hits(b).with(g), 2);
    EXPECT_EQ(g->getComponent<Hits>()->with(b), 2);
}

TEST_F(PhysicsTest, BallRollingIntoBoxBeginsOnceWithIt) {
    scene(std::string("[") + kGround + "," +
          R"({"name": "Wall", "position": [3, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 1, 4]}]},)" +
          ballAt("Ball", "[0, 0.5, 0]") + "]");
    ObjectRef b = at("Ball");
    seconds(0.5);
    body(b).setVelocity({3, 0, 0});
    for (int i = 0; i < 3; ++i) {
        seconds(0.5);
        // Fresh pushes make the contact press and ease off, which must not split one touch into
        // several.
        body(b).addForce({5, 0, 0});  // keeps it pressed against the wall now and then
    }
    seconds(3.0);
    EXPECT_EQ(hits(b).with(at("Wall")), 1);
    EXPECT_EQ(hits(b).with(at("Ground")), 1);
    // The wall's near face is at x = 3 - 0.5 = 2.5, so a ball of radius 0.5 stops at 2.0.
    EXPECT_NEAR(b->position().x, 2.0f, 0.05f);
}

// A pair whose contacts are ignored passes through each other with no begin, also after either body is
// rebuilt; turned back on, they meet again. Casts see both all along.
TEST_F(PhysicsTest, IgnoredContactsLetThePairPassThrough) {
    scene(
        std::string("[") + kGround + "," +
        R"({"name": "Plank", "position": [0, 1.5, 0], "components": [{"type": "BoxCollider", "size": [4, 0.2, 4]}, {"type": "PhysicsHits"}]},)" +
        ballAt("Ball", "[0, 3, 0]") + "]");
    ObjectRef plank = at("Plank"), b = at("Ball");
    seconds(1.0);
    ASSERT_EQ(hits(b).with(plank), 1);  // resting on the plank
    // The plank's top is at 1.5 + 0.1 = 1.6, plus the radius of 0.5.
    ASSERT_NEAR(b->position().y, 2.1f, 0.05f);

    physics().setContactsIgnored(b, plank, true);
    // Asked with the pair the other way round: the setting belongs to the pair, whichever object
    // is named first.
    EXPECT_TRUE(physics().contactsIgnored(plank, b));
    // Changing the radius rebuilds the body, which must not lose the ignored pair. The new radius
    // also moves the resting heights to 0.4 on the ground and 2.0 on the plank.
    b->getComponent<SphereCollider>()->setRadius(0.4f);  // a rebuilt body keeps the setting
    seconds(1.5);
    EXPECT_NEAR(b->position().y, 0.4f, 0.05f) << "fell through the plank onto the ground";
    EXPECT_EQ(hits(b).with(plank), 1);
    const auto down = physics().rayCast({0, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(down);
    // The ray comes from above and still stops at the plank: ignoring contacts concerns only this
    // pair, not casts.
    EXPECT_EQ(down->object, plank);

    physics().setContactsIgnored(plank, b, false);
    b->setPosition({0, 3, 0});
    // Moving the ball does not clear the speed it has, so it is set to zero for a plain drop.
    body(b).setVelocity({0, 0, 0});
    seconds(1.0);
    EXPECT_NEAR(b->position().y, 2.0f, 0.05f) << "lands on the plank again";
    EXPECT_EQ(hits(b).with(plank), 2);

    // The setting goes with either object.
    physics().setContactsIgnored(b, plank, true);
    e.destroy(plank);
    seconds(0.1);
    // Asking about a destroyed object answers false and does not throw.
    EXPECT_FALSE(physics().contactsIgnored(b, plank));
}

TEST_F(PhysicsTest, RayStopsAtFirstHitWithinItsDistance) {
    scene(R"([
        {"name": "Near", "position": [0, 0, 2], "components": [{"type": "BoxCollider"}]},
        {"name": "Far", "position": [0, 0, 5], "components": [{"type": "BoxCollider"}]},
        {"name": "Trigger", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "size": [1, 1, 0.2], "isTrigger": true}]},
        {"name": "Side", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]}])");
    ObjectRef nearBox = at("Near"), farBox = at("Far"), side = at("Side");  // faces at z 1.5 and 4.5, x 2.5
    struct Case {
        glm::vec3 origin, direction;
        float distance;
        ObjectRef expected;
        float hitDistance;
    };
    // An empty expected object means the cast must miss, and the hit distance is then unused. The
    // rows at 1.4 and 2.4 end 0.1 short of faces at 1.5 and 2.5, so the limit itself is tested.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 1}, 3.0f, nearBox, 1.5f},  // through the trigger, stops at the first box
        {{0, 0, 0}, {0, 0, 1}, 1.4f, {}, 0},          // short of it
        {{0, 0, 3}, {0, 0, 1}, 3.0f, farBox, 1.5f},
        {{0, 0, 0}, {0, 0, 2}, kInf, nearBox, 1.5f},  // direction length does not matter
        {{0, 0, 0}, {1, 0, 0}, 3.0f, side, 2.5f},
        {{0, 0, 0}, {1, 0, 0}, 2.4f, {}, 0},
        {{0, 0, 0}, {-1, 0, 0}, 3.0f, {}, 0},
        {{0, 0, 10}, {0, 0, -1}, 3.0f, {}, 0},  // the far box's back face is 4.5 away
        {{0, 0, 10}, {0, 0, -1}, 6.0f, farBox, 4.5f},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << "from z " << k.origin.z << " dir " << k.direction.x << "," << k.direction.z
                                        << " max " << k.distance);
        const auto hit = physics().rayCast(k.origin, k.direction, k.distance);
        ASSERT_EQ(hit.has_value(), k.expected.valid());
        if (!hit) continue;
        EXPECT_EQ(hit->object, k.expected);
        EXPECT_NEAR(hit->distance, k.hitDistance, 1e-4f);
        // The rays meet the faces head-on, so the normal points straight back along the ray and
        // the dot product is -1.
        EXPECT_NEAR(glm::dot(hit->normal, glm::normalize(k.direction)), -1.0f, 1e-4f);
        // The hit point must lie on the ray at the reported distance. The direction is normalised
        // here because one case passes a vector of length 2.
        EXPECT_NEAR(glm::length(hit->point - (k.origin + glm::normalize(k.direction) * k.hitDistance)), 0.0f, 1e-4f);
    }
}

TEST_F(PhysicsTest, SphereCastHitsWhatARayPassesAndIgnoresTriggers) {
    scene(R"([
        {"name": "Offset", "position": [0.9, 0, 3], "components": [{"type": "BoxCollider"}]},
        {"name": "Trigger", "position": [0, 0, 1], "components": [{"type": "BoxCollider", "size": [4, 4, 0.2], "isTrigger": true}]},
        {"name": "Wall", "position": [0, 0, -6], "components": [{"type": "BoxCollider", "size": [4, 4, 1]}]}])");
    // Offset spans x 0.4..1.4 with its near face at z 2.5: a ray along z passes it.
    EXPECT_FALSE(physics().rayCast({0, 0, 0}, {0, 0, 1}, 5.0f));
    // The sphere meets the box's near vertical edge (x 0.4, z 2.5): its centre is then 0.3 short in z.
    // Box edges are rounded by the 4 cm collision margin, hence the looser tolerance.
    const auto hit = physics().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 5.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, at("Offset"));
    // The edge is 0.4 to the side and the radius is 0.5, so the centre is sqrt(0.25 - 0.16) = 0.3
    // short of z 2.5 at the touch, which gives 2.2.
    EXPECT_NEAR(hit->distance, 2.2f, 0.04f);
    EXPECT_NEAR(glm::length(hit->point - glm::vec3(0.4f, 0, 2.5f)), 0.0f, 0.04f);
    // The normal runs from the touched edge to the sphere's centre: (-0.4, 0, -0.3) divided by
    // 0.5.
    EXPECT_NEAR(glm::length(hit->normal - glm::vec3(-0.8f, 0, -0.6f)), 0.0f, 0.05f);
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, 0.5f, {0, 0, 1}, 2.1f));
    // A radius of 0.3 does not bridge the 0.4 between the path and the box.
    EXPECT_FALSE(physics().sphereCast({0, 0, 0}, 0.3f, {0, 0, 1}, 5.0f));                       // too thin to touch it
    // The cast begins at the centre of Wall. A body the sphere already overlaps at the start is
    // passed over, and the hit is the next one ahead.
    EXPECT_EQ(physics().sphereCast({0, 0, -6}, 0.5f, {0, 0, 1}, 12.0f)->object, at("Offset"));  // starts in Wall

    // Head-on into a face (z = -5.5): the centre stops one radius before it.
    const auto face = physics().sphereCast({0, 0, 0}, 0.5f, {0, 0, -1}, 10.0f);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->object, at("Wall"));
    // The face is 5.5 away, less the radius of 0.5.
    EXPECT_NEAR(face->distance, 5.0f, 1e-3f);
    EXPECT_NEAR(face->normal.z, 1.0f, 1e-3f);
}

TEST_F(PhysicsTest, KinematicSwitchTakesEffect) {
    scene(std::string("[") + kGround + "," + ballAt("Ball", "[0, 3, 0]", R"(, "isKinematic": true)") + "]");
    ObjectRef b = at("Ball");
    seconds(1.0);
    // A kinematic body is not moved by gravity, so the height must not change at all.
    EXPECT_FLOAT_EQ(b->position().y, 3.0f);
    EXPECT_TRUE(hits(b).begins.empty());

    body(b).setKinematic(false);
    seconds(0.5);
    // Half a second of free fall is about 1.2 m, which takes the ball from 3 to about 1.8.
    EXPECT_LT(b->position().y, 2.0f);  // falling
    body(b).setKinematic(true);        // held in mid-air again
    const float held = b->position().y;
    seconds(0.5);
    EXPECT_FLOAT_EQ(b->position().y, held);
    body(b).setKinematic(false);
    seconds(2.0);
    EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
    // Switching to kinematic and back in mid-air adds no begin; only the landing counts.
    EXPECT_EQ(hits(b).begins.size(), 1u);
}

TEST_F(PhysicsTest, KinematicMoverBeginsWithStaticBox) {
    scene(R"([{"name": "Wall", "position": [3, 0, 0], "components": [{"type": "BoxCollider"}]},)" +
          ballAt("Mover", "[0, 0, 0]", R"(, "isKinematic": true)") + "]");
    ObjectRef mover = at("Mover");
    // Steps of 5 cm are small against the 1 m wall, so the mover overlaps it for many frames. The
    // whole passage is one touch, and a kinematic body gets its begin although nothing pushes it
    // back.
    for (int i = 0; i < 120; ++i) {  // walks through the wall and out the far side
        mover->setPosition({i * 0.05f, 0, 0});
        e.runFrames(1);
    }
    EXPECT_EQ(hits(mover).with(at("Wall")), 1);
}

// Contact points come and go while bodies press and slide: a touch ends only after the pair has been
// apart for a few steps (0.2 s), or farther apart than a small margin (0.1 m).
TEST_F(PhysicsTest, ATouchEndsOnlyAfterTheBodiesStayApartAWhile) {
    // The wall's face is at x = 0.5 and the ball's radius is 0.5, so at x = 0 the two just touch.
    scene(R"([{"name": "Wall", "position": [1, 0, 0], "components": [{"type": "BoxCollider"}]},)" +
          ballAt("Mover", "[0, 0, 0]", R"(, "isKinematic": true)") + "]");
    ObjectRef mover = at("Mover"), wall = at("Wall");
    // Moves the ball away by the gap for some frames, then puts it back and allows three frames
    // for a new begin to arrive.
    const auto apart = [&](float gap, int frames) {
        mover->setPosition({-gap, 0, 0});
        e.runFrames(frames);
        mover->setPosition({0, 0, 0});
        e.runFrames(3);
    };
    e.runFrames(2);
    ASSERT_EQ(hits(mover).with(wall), 1);
    // Each gap is 6 frames, or 0.1 s, which is below the 0.2 s limit. Time touching starts the
    // count afresh, so five short gaps do not add up to one long one.
    for (int i = 0; i < 5; ++i) apart(0.05f, 6);  // 5 cm off for 0.1 s, again and again
    EXPECT_EQ(hits(mover).with(wall), 1);
    // Same gap, but 18 frames: now the time limit ends the touch, and the return is a new begin.
    apart(0.05f, 18);  // 0.3 s
    EXPECT_EQ(hits(mover).with(wall), 2);
    // Two frames are far below the time limit, but 0.5 m is beyond the 0.1 m margin, so distance
    // alone ends the touch.
    apart(0.5f, 2);  // briefly, but well clear
    EXPECT_EQ(hits(mover).with(wall), 3);
}

TEST_F(PhysicsTest, KinematicMoverPushesDynamicBody) {
    scene(std::string("[") + kGround + "," + R"(
        {"name": "Crate", "position": [2, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}, {"type": "PhysicsHits"}]},
        {"name": "Pusher", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "isKinematic": true}]}])");
    ObjectRef crate = at("Crate"), pusher = at("Pusher");
    for (int i = 0; i < 60; ++i) {
        pusher->setPosition({i * 0.05f, 0.5f, 0});
        e.runFrames(1);
    }
    // The pusher ends at 59 * 0.05 = 2.95 with its front face at 3.45, which puts the crate's
    // centre near 3.95. The bound leaves room for some overlap.
    EXPECT_GT(crate->position().x, 3.4f);
    EXPECT_EQ(hits(crate).with(pusher), 1);
}

TEST_F(PhysicsTest, InactiveObjectAndDisabledColliderAreOutOfTheWorld) {
    scene(
        R"([{"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}, {"type": "PhysicsHits"}]},
             {"name": "Held", "active": false, "position": [5, 1, 0], "components": [{"type": "SphereCollider"}, {"type": "Rigidbody"}, {"type": "PhysicsHits"}]}])");
    // Held is taken from the scene's root list, where it is the second entry.
    ObjectRef g = at("Ground"), held = e.scenes().active().roots.at(1);
    EXPECT_EQ(physics().bodyCount(), 1);  // an object inactive as saved never enters
    auto down = [&] { return physics().rayCast({0, 5, 0}, {0, -1, 0}, 10.0f); };
    ASSERT_TRUE(down());

    g->setActive(false);
    // No frame runs between the switch and the count, so bodies must leave and enter at once. The
    // same holds for the collider switch further down.
    EXPECT_EQ(physics().bodyCount(), 0);  // removed, not flagged
    EXPECT_FALSE(down());
    g->setActive(true);
    EXPECT_EQ(physics().bodyCount(), 1);
    ASSERT_TRUE(down());

    auto collider = g->getComponent<BoxCollider>();
    collider->setEnabled(false);
    EXPECT_EQ(physics().bodyCount(), 0);
    EXPECT_FALSE(down());
    held->setPosition({0, 2, 0});
    held->setActive(true);  // drops onto the disabled ground and falls through
    seconds(1.5);
    // 1.5 s of free fall is about 11 m, so the ball is far below the ground and out of the way of
    // the next ray.
    EXPECT_LT(held->position().y, -2.0f);
    EXPECT_TRUE(hits(held).begins.empty());
    EXPECT_TRUE(hits(g).begins.empty());

    collider->setEnabled(true);
    EXPECT_EQ(down()->object, g);
    held->setActive(false);  // an inactive ball neither falls nor hears anything
    held->setPosition({0, 1, 0});
    seconds(1.0);
    // The position set while inactive stays exactly as it was set, and the ball starts from there
    // when it is switched on again.
    EXPECT_FLOAT_EQ(held->position().y, 1.0f);
    held->setActive(true);
    seconds(1.0);
    EXPECT_EQ(hits(held).with(g), 1);
    EXPECT_EQ(hits(g).with(held), 1);

    seconds(3.0);
    // Checked first, because the next lines prove something only if the ball really was asleep.
    ASSERT_TRUE(body(held).isSleeping());
    collider->setEnabled(false);  // what slept on it wakes up and falls
    seconds(1.0);
    EXPECT_LT(held->position().y, -1.0f);
}

TEST_F(PhysicsTest, TriggerReportsBeginButStopsNothing) {
    // There is no ground in this scene, so the ball keeps falling unless the zone stops it. Both
    // sides hear the begin, as with a solid contact.
    scene(R"([{"name": "Zone", "position": [0, 1, 0], "components": [
                {"type": "BoxCollider", "size": [2, 0.5, 2], "isTrigger": true}, {"type": "PhysicsHits"}]},)" +
          ballAt("Ball", "[0, 3, 0]") + "]");
    ObjectRef zone = at("Zone"), b = at("Ball");
    seconds(1.5);
    EXPECT_LT(b->position().y, -1.0f);
    EXPECT_EQ(hits(b).with(zone), 1);
    EXPECT_EQ(hits(zone).with(b), 1);
}

TEST_F(PhysicsTest, MovingAnObjectMovesItsBody) {
    scene(std::string("[") + kGround + "," +
          R"({"name": "Wall", "position": [0, 1, 2], "components": [{"type": "BoxCollider"}]},)" +
          ballAt("Ball", "[0, 0.5, -3]") + "]");
    ObjectRef wall = at("Wall"), b = at("Ball");
    wall->setPosition({0, 1, 4});
    physics().syncTransforms();  // casts otherwise see the world as of the last step
    // The wall's centre is at z = 4 and its near face at 3.5. The second move, to 6, gives 5.5.
    EXPECT_NEAR(physics().rayCast({0, 1, 0}, {0, 0, 1}, 10.0f)->distance, 3.5f, 1e-4f);
    wall->setPosition({0, 1, 6});
    e.runFrames(2);  // a step moves it too
    EXPECT_NEAR(physics().rayCast({0, 1, 0}, {0, 0, 1}, 10.0f)->distance, 5.5f, 1e-4f);

    seconds(1.0);
    // By now the ball is at rest on the ground. The new position must replace the body's own pose
    // and not be overwritten by it in the next step.
    b->setPosition({5, 4, 0});  // a dynamic body is teleported and falls from there
    seconds(0.3);
    EXPECT_NEAR(b->position().x, 5.0f, 1e-3f);
    EXPECT_LT(b->position().y, 4.0f);
    // 0.3 s of free fall is about 0.44 m, so roughly 3.56. The wide bounds only tell falling from
    // hanging still or dropping through.
    EXPECT_GT(b->position().y, 2.0f);
}

TEST_F(PhysicsTest, ShapesFollowRunTimeChangesAndObjectScale) {
    scene(R"([
        {"name": "Cat", "components": [{"type": "CapsuleCollider", "radius": 0.3, "height": 1, "center": [0, 0.5, 0]}]},
        {"name": "Scaled", "position": [10, 0, 0], "scale": [3, 3, 3], "components": [{"type": "SphereCollider"}]}])");
    ObjectRef cat = at("Cat");
    auto capsule = cat->getComponent<CapsuleCollider>();
    // Turns the distance of a ray cast down from y = 5 into the height of the surface it hits. It
    // needs something under the ray, as the result is dereferenced unchecked.
    auto top = [&] { return 5.0f - physics().rayCast({0, 5, 0}, {0, -1, 0}, 10.0f)->distance; };
    // The height includes both round ends: centre 0.5 plus half of 1 gives 1.0.
    EXPECT_NEAR(top(), 1.0f, 1e-3f);
    capsule->setHeight(2.0f);
    capsule->setCenter({0, 1, 0});
    // Shape setters need no syncTransforms() before a cast, unlike the change of object scale
    // below.
    EXPECT_NEAR(top(), 2.0f, 1e-3f);
    capsule->setRadius(0.6f);
    EXPECT_NEAR(physics().rayCast({5, 1, 0}, {-1, 0, 0}, 10.0f)->distance, 4.4f, 5e-3f);
    cat->setLocalScale({1, 2, 1});
    physics().syncTransforms();
    // The scaled centre is at y = 2 and the scaled half height is 2.
    EXPECT_NEAR(top(), 4.0f, 1e-3f);  // centre and height both doubled

    ObjectRef scaled = at("Scaled");
    EXPECT_NEAR(physics().rayCast({10, 5, 0}, {0, -1, 0}, 10.0f)->distance, 3.5f, 1e-3f);  // radius 1.5
    scaled->setLocalScale(glm::vec3(0));  // shrunk to nothing, then back
    physics().syncTransforms();
    // At zero scale either a miss, replaced here by a distance of 5, or a hit on a mere speck at
    // the centre is accepted. What matters is that nothing breaks and the full size comes back
    // afterwards.
    EXPECT_GT(physics().rayCast({10, 5, 0}, {0, -1, 0}, 10.0f).value_or(RaycastHit{{}, {}, {}, 5.0f}).distance, 4.99f);
    scaled->setLocalScale(glm::vec3(3));
    physics().syncTransforms();
    EXPECT_NEAR(physics().rayCast({10, 5, 0}, {0, -1, 0}, 10.0f)->distance, 3.5f, 1e-3f);
}

TEST_F(PhysicsTest, FrozenRotationStaysFrozen) {
    scene(std::string("[") + kGround + "," + R"(
        {"name": "Frozen", "position": [0, 2, 0], "rotation": [0, 0, 30], "components": [{"type": "BoxCollider"},
            {"type": "Rigidbody", "freezeRotationX": true, "freezeRotationY": true, "freezeRotationZ": true}]},
        {"name": "Loose", "position": [4, 2, 0], "rotation": [0, 0, 30], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
        {"name": "Spinner", "position": [8, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", "freezeRotationY": true}]}])");
    ObjectRef frozen = at("Frozen"), loose = at("Loose"), spinner = at("Spinner");
    // Loose starts with the same rotation, so this value serves as its reference too.
    const glm::quat tilt = frozen->rotation();
    // Both spins are about locked axes only, so they must not turn the boxes even without a
    // collision.
    body(frozen).setAngularVelocity({3, 3, 3});
    body(spinner).setAngularVelocity({0, 5, 0});
    seconds(2.0);
    EXPECT_LT(frozen->position().y, 1.0f);  // it fell and landed on its edge
    // Two quaternions stand for the same rotation when their dot product is 1 or -1, hence the
    // absolute value.
    EXPECT_NEAR(std::abs(glm::dot(frozen->rotation(), tilt)), 1.0f, 1e-6f);
    // A dot product below 0.99 means a turn of more than about 16 degrees. Tipping flat from 30
    // degrees gives about 0.966.
    EXPECT_LT(std::abs(glm::dot(loose->rotation(), tilt)), 0.99f);  // the same fall tips an unlocked box
    EXPECT_NEAR(std::abs(glm::dot(spinner->rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-6f);
}

// Every setter given NaN or an infinity refuses it with a warning and the old state survives a step.
TEST_F(PhysicsTest, NonFiniteInputIsRefusedAndOldStateKept) {
    scene(std::string("[") + kGround + "," + ballAt("Ball", "[0, 0.5, 0]") + "," +
          R"({"name": "Capsule", "position": [5, 1, 0], "components": [{"type": "CapsuleCollider"}]}])");
    ObjectRef b = at("Ball");
    auto boxCol = at("Ground")->getComponent<BoxCollider>();
    auto sphere = b->getComponent<SphereCollider>();
    auto capsule = at("Capsule")->getComponent<CapsuleCollider>();
    Rigidbody& rb = body(b);
    rb.setVelocity({1, 0, 0});
    seconds(0.5);

    // The setter takes the bad number and puts it in one or more components, with finite values in
    // the others, so a single bad component is enough for a refusal.
    struct Case {
        const char* name;
        std::function<void(float)> set;
    };
    const std::vector<Case> cases = {
        {"mass", [&](float v) { rb.setMass(v); }},
        {"velocity",
         [&](float v) {
             rb.setVelocity({1, v, 0});
         }},
        {"angular velocity",
         [&](float v) {
             rb.setAngularVelocity({v, 0, 0});
         }},
        {"force",
         [&](float v) {
             rb.addForce({0, v, 0});
         }},
        {"impulse",
         [&](float v) {
             rb.addForce({v, 0, 0}, ForceMode::Impulse);
         }},
        {"velocity change",
         [&](float v) {
             rb.addForce({0, 0, v}, ForceMode::VelocityChange);
         }},
        {"acceleration",
         [&](float v) {
             rb.addForce({v, v, v}, ForceMode::Acceleration);
         }},
        {"drag", [&](float v) { rb.setDrag(v); }},
        {"angular drag", [&](float v) { rb.setAngularDrag(v); }},
        {"box size",
         [&](float v) {
             boxCol->setSize({20, v, 20});
         }},
        {"box center",
         [&](float v) {
             boxCol->setCenter({0, v, 0});
         }},
        {"sphere radius", [&](float v) { sphere->setRadius(v); }},
        {"sphere center",
         [&](float v) {
             sphere->setCenter({v, 0, 0});
         }},
        {"capsule radius", [&](float v) { capsule->setRadius(v); }},
        {"capsule height", [&](float v) { capsule->setHeight(v); }},
        {"capsule center",
         [&](float v) {
             capsule->setCenter({0, 0, v});
         }},
        {"gravity",
         [&](float v) {
             physics().setGravity({0, v, 0});
         }},
        {"ball position",
         [&](float v) {
             b->setPosition({v, 0.5f, 0});
         }},
    };
    // 18 setters, 3 values and 2 frames each make 108 frames, under two seconds. At no more than
    // about 1 m/s the ball stays well short of the capsule at x = 5.
    for (const Case& c : cases) {
        for (float bad : {kNaN, kInf, -kInf}) {
            SCOPED_TRACE(testing::Message() << c.name << " = " << bad);
            const glm::vec3 pos = b->position(), vel = rb.velocity();
            Log::clear();
            c.set(bad);
            // The position case is left out of this immediate comparison; the pose checks after
            // the step cover it.
            if (std::string(c.name) != "ball position") {
                EXPECT_EQ(rb.velocity(), vel);
            }
            e.runFrames(2);  // at least one step
            // Counted after the frames, so a refused value must not be tried and reported again in
            // later steps.
            EXPECT_EQ(Log::count("refused"), 1);
            // From here on, the expected values are those of the scene text or the components'
            // defaults. They are checked for all setters, so a refusal may not disturb a
            // neighbouring property either.
            EXPECT_EQ(rb.mass(), 1.0f);
            EXPECT_EQ(rb.drag(), 0.0f);
            EXPECT_EQ(rb.angularDrag(), 0.05f);
            EXPECT_EQ(boxCol->size(), glm::vec3(20, 1, 20));
            EXPECT_EQ(boxCol->center(), glm::vec3(0));
            EXPECT_EQ(sphere->radius(), 0.5f);
            EXPECT_EQ(sphere->center(), glm::vec3(0));
            EXPECT_EQ(capsule->radius(), 0.5f);
            EXPECT_EQ(capsule->height(), 2.0f);
            EXPECT_EQ(capsule->center(), glm::vec3(0));
            EXPECT_EQ(physics().gravity(), glm::vec3(0, -9.81f, 0));
            // Still rolling along the ground at y = 0.5 with a finite pose.
            ASSERT_TRUE(std::isfinite(b->position().x));
            EXPECT_NEAR(b->position().y, 0.5f, 0.02f);
            // Equality is allowed, because the ball may slow down to a stop but must not jump
            // back.
            EXPECT_GE(b->position().x, pos.x);
        }
    }
    EXPECT_TRUE(physics().rayCast({5, 5, 0}, {0, -1, 0}, 10.0f));
    // Bad cast arguments count as a miss: a NaN origin or distance, a direction of zero length, an
    // infinite radius. An infinite distance is fine for a ray, as the ray test above shows.
    EXPECT_FALSE(physics().rayCast({0, kNaN, 0}, {0, -1, 0}, 10.0f));
    EXPECT_FALSE(physics().rayCast({0, 5, 0}, {0, 0, 0}, 10.0f));
    EXPECT_FALSE(physics().sphereCast({0, 5, 0}, kInf, {0, -1, 0}, 10.0f));
    EXPECT_FALSE(physics().sphereCast({0, 5, 0}, 0.5f, {0, -1, 0}, kNaN));
}

TEST_F(PhysicsTest, ZeroOrNegativeSizesAreRefused) {
    // All three colliders are loaded with default sizes, which are the values that each refusal
    // has to leave in place.
    scene(
        R"([{"name": "Shapes", "components": [{"type": "BoxCollider"}, {"type": "SphereCollider"}, {"type": "CapsuleCollider"}]}])");
    ObjectRef o = at("Shapes");
    auto boxCol = o->getComponent<BoxCollider>();
    auto sphere = o->getComponent<SphereCollider>();
    auto capsule = o->getComponent<CapsuleCollider>();
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"box zero", [&] { boxCol->setSize({1, 0, 1}); }},  {"box negative", [&] { boxCol->setSize({-1, 1, 1}); }},
        {"sphere zero", [&] { sphere->setRadius(0); }},     {"sphere negative", [&] { sphere->setRadius(-2); }},
        {"capsule radius", [&] { capsule->setRadius(0); }}, {"capsule height", [&] { capsule->setHeight(-1); }},
    };
    for (const auto& [name, set] : cases) {
        SCOPED_TRACE(name);
        Log::clear();
        set();
        EXPECT_EQ(Log::count("refused"), 1);
        EXPECT_EQ(boxCol->size(), glm::vec3(1));
        EXPECT_EQ(sphere->radius(), 0.5f);
        EXPECT_EQ(capsule->radius(), 0.5f);
        EXPECT_EQ(capsule->height(), 2.0f);
    }
    // A component can be built with a bad size. validate() is what reports it, returning the
    // message, or nothing when the values are good.
    EXPECT_EQ(BoxCollider({0, 1, 1}).validate(), "BoxCollider size must be positive and finite, got (0, 1, 1)");
    EXPECT_EQ(SphereCollider(-1).validate(), "SphereCollider radius must be positive and finite, got -1");
    EXPECT_EQ(CapsuleCollider(0.5f, 0).validate(), "CapsuleCollider height must be positive and finite, got 0");
    EXPECT_EQ(Rigidbody().validate(), std::nullopt);
    EXPECT_EQ(BoxCollider().validate(), std::nullopt);
}

// A scene file with a zero-size collider: the load is refused with file, pointer and problem, and
// nothing of the file enters the world.
TEST_F(PhysicsTest, ZeroSizeColliderInSceneFileIsRefused) {
    const std::string text =
        R"([{"name": "Good", "components": [{"type": "BoxCollider"}]},
            {"name": "Bad", "position": [0, 0, 10], "components": [{"type": "BoxCollider", "size": [2, 0, 2]}]}])";
    try {
        scene(text);
        // Reached only if the load did not throw.
        FAIL() << "the scene must be refused";
    } catch (const SceneFileError& err) {
        // The pointer counts from zero: the second object, its first component.
        EXPECT_EQ(err.pointer, "/objects/1/components/0");
        EXPECT_NE(err.message.find("BoxCollider size must be positive and finite, got (2, 0, 2)"), std::string::npos)
            << err.message;
    }
    // Good comes first in the file and is valid on its own, yet it must not be left behind by the
    // refused load.
    EXPECT_EQ(physics().bodyCount(), 0);
    EXPECT_FALSE(Engine::current().find("Good"));
}

TEST_F(PhysicsTest, SameInputsGiveSameResults) {
    struct Run {
        std::vector<glm::vec3> positions;
        // Names are stored and not references, because the objects of the two runs belong to
        // different engines and could not be compared.
        std::vector<std::pair<std::string, std::string>> begins;
    };
    auto run = [](Run& out) {
        // Each run has an engine of its own that is gone at the end of the call, so nothing can
        // carry over from the first run to the second.
        Engine e;
        installPhysics(e);
        ObjectRef g = e.createObject("Ground");
        g->addComponent<BoxCollider>(glm::vec3(20, 1, 20));
        g->setPosition({0, -0.5f, 0});
        std::vector<ObjectRef> balls;
        for (int i = 0; i < 12; ++i) {
            ObjectRef b = e.createObject("B" + std::to_string(i));
            // Heights are 1.1 apart and the balls 1.0 across, so none overlap at the start. The
            // small shifts in x and z make them land off centre and scatter, which would magnify
            // the slightest difference.
            b->setPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i),
                            0.2f * static_cast<float>(i % 2)});
            b->addComponent<SphereCollider>(0.5f);
            b->addComponent<Rigidbody>();
            b->addComponent<Hits>();
            balls.push_back(b);
        }
        e.runFrames(240);
        for (ObjectRef b : balls) {
            out.positions.push_back(b->position());
            for (const Collision& c : b->getComponent<Hits>()->begins)
                out.begins.emplace_back(b->name(), c.other->name());
        }
    };
    Run a, b;
    run(a);
    run(b);
    // Exact equality, with no tolerance: the two runs must match to the last digit, and the begins
    // must come in the same order.
    EXPECT_EQ(a.positions, b.positions);
    EXPECT_EQ(a.begins, b.begins);
    // More begins than balls shows that they hit each other as well as settling, so the comparison
    // covers a real pile-up.
    EXPECT_GT(a.begins.size(), 12u);
}
