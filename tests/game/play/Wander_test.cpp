// Ten minutes of scripted wandering in each play scene, as a restless player would play: the stick
// towards items, fences, corners and the house, at walk and run, with jumps, crouches, the tongue and
// the attack button. The cat never leaves the play area, never falls, and every attack pressed against
// an item breaks it. Fixed seeds; the sanitizer build wanders two minutes a scene.
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "tests/game/ShippedSceneTest.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr double kMinutes = 2.0;
#else
constexpr double kMinutes = 10.0;
#endif

struct Area {
    const char* scene;
    float halfX, halfZ;  // the fences stand at these distances from the middle
    unsigned seed;
};
const Area kAreas[] = {{"ENVIORMENT1", 20, 20, 11},
                       {"FreeENVIORMENT1", 20, 20, 12},
                       {"ENVIORMENT2", 26, 18, 13},
                       {"FreeENVIORMENT2", 26, 18, 14}};

void PrintTo(const Area& a, std::ostream* os) { *os << a.scene; }

bool pushable(const std::string& tag) { return tag == "PushObjects" || tag == "PushObjectsCircle" || tag == "Push"; }

class WanderTest : public gametest::ShippedSceneTest, public ::testing::WithParamInterface<Area> {
protected:
    // One tap on the named control at the next frame, through the screen's hit test. A new timeline
    // replaces the old one, so a tap waits until the one before it has landed.
    bool tapOn(const char* name) {
        if (e->time().frameCount <= lastTap_ + 2) return false;
        lastTap_ = e->time().frameCount + 1;
        wh::input::setScript(wh::input::Script().tapOn(wh::input::atFrame(lastTap_), name));
        return true;
    }
    long long lastTap_ = -10;
    // The stick that walks the cat along the world direction `dir`, as the camera sees it.
    void steer(glm::vec3 dir) {
        dir.y = 0.0f;
        if (glm::length(dir) < 1e-3f) return wh::input::onScreen().setStick(0.0f, 0.0f);
        dir = glm::normalize(dir);
        const wh::SceneObject& cam = wh::mainCamera()->obj();
        glm::vec3 f = cam.forward();
        f.y = 0.0f;
        f = glm::normalize(f);
        const glm::vec3 r = glm::normalize(glm::vec3(cam.right().x, 0.0f, cam.right().z));
        wh::input::onScreen().setStick(glm::dot(dir, r), glm::dot(dir, f));
    }
    // The pushable item the cat is pressed against: straight ahead of its centre, within a few
    // centimetres of its capsule.
    wh::ObjectRef pressedAgainst() {
        const wh::SceneObject& c = *cat();
        const auto hit = wh::physics().rayCast(c.position() + glm::vec3(0, 0.35f, 0), c.forward(), 0.33f, cat());
        // The item the tongue drags passes through the cat: the cat never presses against it.
        if (!hit || !pushable(hit->object->tag()) || wh::physics().contactsIgnored(hit->object, cat())) return {};
        return hit->object;
    }
};

TEST_P(WanderTest, TenMinutesNeverLeaveTheAreaNorFallAndEveryPressedAttackHits) {
    const Area& a = GetParam();
    wh::prefs().setInt("Enviorment1", 1);
    wh::prefs().setInt("Enviorment2", 1);
    ASSERT_TRUE(e->scenes().loadNow(a.scene));
    e->runFrames(2);
    if (wh::ObjectRef ok = wh::find("ObjectiveOkButton")) {
        tapOn("ObjectiveOkButton");
        e->runFrames(3);
        // The wander is about moving: hunger stays where it is, as while the objective panel is open.
        wh::prefs().setInt("START", 0);
    }
    wh::Log::clear();

    std::vector<wh::ObjectRef> targets;
    for (const char* tag : {"PushObjects", "PushObjectsCircle", "Push", "table", "Bone", "Wheat", "Sheesha"})
        for (wh::ObjectRef o : wh::findAllWithTag(tag)) targets.push_back(o);
    std::vector<wh::ObjectRef> breakable;
    for (wh::ObjectRef o : targets)
        if (pushable(o->tag())) breakable.push_back(o);
    ASSERT_FALSE(breakable.empty());

    std::mt19937 rng(a.seed);
    const auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    const auto real = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };

    enum class Goal { Item, Border, Wander, Still } goal = Goal::Still;
    wh::ObjectRef item;
    glm::vec3 point(0.0f), heading(0.0f);
    double segmentEnd = 0.0, crouchEnd = 0.0, pressedSince = -1.0;
    int outside = 0, fell = 0, presses = 0, slipped = 0, hits = 0, jumps = 0, tongues = 0, pending = 0;
    wh::ObjectRef pressedItem, attacked;
    float lowest = 1e9f, widest = 0.0f;
    const double end = e->time().time + kMinutes * 60.0;

    while (e->time().time < end) {
        const double now = e->time().time;
        if (now >= segmentEnd) {
            segmentEnd = now + real(0.5f, 4.0f);
            const int roll = pick(100);
            goal = roll < 45 ? Goal::Item : roll < 70 ? Goal::Border : roll < 90 ? Goal::Wander : Goal::Still;
            if (goal == Goal::Item) segmentEnd += 6.0;  // long enough to get there and push
            // Mostly the items the attack breaks, else anything to bump, drag or eat.
            const std::vector<wh::ObjectRef>& pool = chance(0.8) ? breakable : targets;
            item = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
            // A fence, a corner or the house wall beyond it.
            point = glm::vec3(real(-1, 1) * (a.halfX + 2), 0, real(-1, 1) * (a.halfZ + 2));
            if (chance(0.3))
                point = glm::vec3((chance(0.5) ? 1 : -1) * (a.halfX + 2), 0, (chance(0.5) ? 1 : -1) * (a.halfZ + 2));
            heading = glm::vec3(real(-1, 1), 0, real(-1, 1));
            if (chance(0.3)) tapOn(chance(0.5) ? "RunButton" : "WalkButton");
        }
        const glm::vec3 here = cat()->position();
        switch (goal) {
            case Goal::Item:
                if (item && item->activeInHierarchy())
                    steer(item->position() - here);
                else
                    steer({0, 0, 0});
                break;
            case Goal::Border:
                steer(point - here);
                break;
            case Goal::Wander:
                steer(heading);
                break;
            case Goal::Still:
                steer({0, 0, 0});
                break;
        }
        // No jump while an attack is on its way: a cat in the air is pressed against nothing.
        if (pending == 0 && !pressedItem && chance(1.0 / 120)) {
            wh::input::onScreen().setButton("Jump", true);
            ++jumps;
        } else {
            wh::input::onScreen().setButton("Jump", false);
        }
        if (now >= crouchEnd && chance(1.0 / 900)) crouchEnd = now + real(0.5f, 2.0f);
        wh::input::onScreen().setKey("c", now < crouchEnd);
        if (chance(1.0 / 400) && tapOn("TongueButton")) ++tongues;

        // Pressed against an item for a moment with the attack button ready: the press must break it.
        const wh::ObjectRef against = pressedAgainst();
        if (against != pressedItem) pressedSince = now;
        pressedItem = against;
        const wh::SceneObject* fire = wh::find("Fire").get();
        const bool ready = fire && fire->getComponent<wh::Button>()->interactable;
        if (pending == 0 && against && ready && now - pressedSince > 0.1 && tapOn("Fire")) {
            ++presses;
            attacked = against;
            pending = 3;
        }
        e->runFrames(1);
        if (pending > 0 && --pending == 0) {
            // A cat that turned or slid off before the press landed was no longer pressed against it.
            if (attacked->tag() == "break")
                ++hits;
            else if (pressedAgainst() == attacked)
                ADD_FAILURE() << "an attack pressed against " << attacked->name() << " missed";
            else
                --presses, ++slipped;
        }

        const glm::vec3 p = cat()->position();
        outside += std::abs(p.x) >= a.halfX || std::abs(p.z) >= a.halfZ;
        fell += p.y < -0.3f;
        lowest = std::min(lowest, p.y);
        widest = std::max({widest, std::abs(p.x) / a.halfX, std::abs(p.z) / a.halfZ});
    }
    wh::input::onScreen().releaseAll();

    std::printf(
        "%s: %.0f min, %d jumps, %d tongue taps, %d attacks pressed against an item, %d hit (%d slid off first); "
        "frames "
        "outside %d, frames below the ground %d; lowest y %.3f; farthest out %.0f%% of the way to a "
        "fence; safety net %d\n",
        a.scene, kMinutes, jumps, tongues, presses, hits, slipped, outside, fell, static_cast<double>(lowest),
        static_cast<double>(widest) * 100.0, wh::Log::count("safety net: "));
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(fell, 0);
    EXPECT_GT(lowest, -0.05f) << "no landing sinks into the ground";
    EXPECT_EQ(wh::Log::count("safety net: "), 0);
    // The cat slides along what it meets, so it stands pressed against an item now and then, not often.
    EXPECT_GE(presses, kMinutes >= 10.0 ? 6 : 3);
    EXPECT_EQ(hits, presses);
    EXPECT_GT(widest, kMinutes >= 10.0 ? 0.95f : 0.8f) << "the wander went out to the fences";
}

INSTANTIATE_TEST_SUITE_P(PlayScenes, WanderTest, ::testing::ValuesIn(kAreas),
                         [](const auto& info) { return std::string(info.param.scene); });

}  // namespace
