// The autoplay in a play scene: which item to go for (coins, a bone when hungry, items that count for
// nothing asked, the asked touches, the asked breaks), steering the cat there with the on-screen
// stick relative to the camera, facing an item and pressing the attack button, and getting unstuck.
#include <algorithm>
#include <cmath>

#include "game/autoplay/autoplay_bot.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game::autoplay {
using namespace wh;

namespace {

constexpr float kHungry = 35.0f;        // eat a bone below this much of the bar
constexpr float kBreakReach = 2.1f;     // metres from the item's centre to stand and press attack
constexpr float kFaceDegrees = 7.0f;    // how square the cat must face an item to press attack
constexpr double kNoProgress = 1.5;     // seconds without getting closer before dodging
constexpr double kDodgeSeconds = 1.0;   // how long a dodge sidesteps
constexpr int kDodgesBeforeSkip = 5;    // then the item waits while the bot does something else
constexpr double kSkipSeconds = 25.0;   // how long an unreachable item waits
constexpr double kTargetSeconds = 40.0; // longest chase of one item
constexpr float kYard = 19.3f;          // the fences stand at 20 m
constexpr double kHarvestShare = 0.45;  // of a level's time limit spent breaking items for coins

bool has(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }
bool pushTag(std::string_view tag) { return tag == "PushObjects" || tag == "PushObjectsCircle" || tag == "Push"; }

glm::vec2 flat(glm::vec3 v) { return {v.x, v.z}; }

// The name part a touch of this item counts for, as the game tells items apart.
std::string touchKind(const std::string& name) {
    if (has(name, "Ball")) return "Ball";
    if (has(name, "Barrell")) return "Barrel";
    if (has(name, "Bench")) return "Bench";
    if (has(name, "Pumpkin")) return "Pumpkin";
    if (has(name, "Box")) return "Box";
    return {};
}
// The kind a break of this item counts for: the first name part that matches decides.
std::string breakKind(const std::string& name) {
    if (has(name, "Barrell")) return "Barrel";
    if (has(name, "Bench")) return "Bench";
    if (has(name, "Pumpkin")) return "Pumpkin";
    if (has(name, "yellow") || has(name, "green")) return {};
    if (has(name, "Ball")) return "Ball";
    if (has(name, "Wood")) return "Box";
    return {};
}

}  // namespace

bool Bot::countsFor(const std::string& name, const Objective& o) const {
    return o.touch ? touchKind(name) == o.kind : breakKind(name) == o.kind;
}

namespace {
// A touch counts on the first contact, a ball's on its second.
bool touchable(const SceneObject& item, const Objective& o) {
    return item.compareTag("PushObjects") || (o.kind == "Ball" && item.compareTag("PushObjectsCircle"));
}
}  // namespace

namespace {
constexpr std::string_view kPlayer = "Player", kCoin = "Coin", kBone = "Bone", kTable = "table";

void seeTree(const SceneObject& o, ObjectRef& cat, std::vector<ObjectRef>* lists[4]) {
    if (!o.activeInHierarchy()) return;
    const std::string& tag = o.tag();
    if (!tag.empty()) {
        if (tag == kPlayer) {
            if (!cat) cat = o.self();
        } else if (tag == kCoin) {
            lists[0]->push_back(o.self());
        } else if (tag == kBone) {
            lists[1]->push_back(o.self());
        } else if (tag == kTable) {
            lists[3]->push_back(o.self());
        } else if (pushTag(tag)) {
            lists[2]->push_back(o.self());
        }
    }
    for (const ObjectRef& c : o.children())
        if (const SceneObject* x = c.get()) seeTree(*x, cat, lists);
}
}  // namespace

void Bot::look() {
    seen_.cat = {};
    seen_.coins.clear();
    seen_.bones.clear();
    seen_.items.clear();
    seen_.tables.clear();
    std::vector<ObjectRef>* lists[4] = {&seen_.coins, &seen_.bones, &seen_.items, &seen_.tables};
    if (const SceneInfo* s = e_.scene(e_.activeSceneId()))
        for (const ObjectRef& r : s->roots)
            if (const SceneObject* o = r.get()) seeTree(*o, seen_.cat, lists);
    if (!seen_.cat) throw Stuck(scene() + ": no cat to play with");
}

Target Bot::pick(const std::vector<Objective>& goals, bool level) {
    look();
    const ObjectRef cat = seen_.cat;
    const glm::vec2 at = flat(cat->position());
    const double now = e_.time().realtime;
    std::erase_if(skipped_, [&](const auto& s) { return s.second <= now || !s.first; });
    const auto usable = [&](const ObjectRef& o) {
        if (!o || !o->activeInHierarchy()) return false;
        const glm::vec3 p = o->position();
        if (std::fabs(p.x) > kYard || std::fabs(p.z) > kYard || p.y < -1.0f) return false;
        return std::none_of(skipped_.begin(), skipped_.end(), [&](const auto& s) { return s.first == o; });
    };
    const auto nearest = [&](const std::vector<ObjectRef>& list, auto&& wanted) {
        ObjectRef best;
        float bestD = 1e9f;
        for (const ObjectRef& o : list) {
            if (!usable(o) || !wanted(*o)) continue;
            // The item already chased wins near-ties, so the bot does not flip between two.
            const float d = glm::length(flat(o->position()) - at) - (o == target_ ? 1.5f : 0.0f);
            if (d < bestD) {
                bestD = d;
                best = o;
            }
        }
        return best;
    };
    const auto all = [](const SceneObject&) { return true; };

    if (level && hunger() < kHungry)
        if (ObjectRef bone = nearest(seen_.bones, all)) return {Target::Kind::Bone, bone};
    if (ObjectRef coin = nearest(seen_.coins, all)) return {Target::Kind::Coin, coin};
    const std::vector<ObjectRef>& items = seen_.items;

    // Whether the item still counts for an objective that is not met.
    const auto needed = [&](const SceneObject& item) {
        for (const Objective& o : goals)
            if (!o.met() && countsFor(item.name(), o) && (!o.touch || touchable(item, o))) return true;
        return false;
    };
    // Items that count for nothing asked are broken first, for their coins, while the level has time.
    if (harvest_)
        if (ObjectRef free = nearest(items, [&](const SceneObject& i) { return !needed(i); }))
            return {Target::Kind::Break, free};
    for (const Objective& o : goals)
        if (!o.met() && o.touch)
            if (ObjectRef t = nearest(items, [&](const SceneObject& i) { return countsFor(i.name(), o) && touchable(i, o); }))
                return {Target::Kind::Touch, t};
    for (const Objective& o : goals)
        if (!o.met() && !o.touch)
            if (ObjectRef b = nearest(items, [&](const SceneObject& i) { return countsFor(i.name(), o); }))
                return {Target::Kind::Break, b};
    return {};
}

void Bot::steerTo(glm::vec3 at, float speed) {
    const ObjectRef cat = seen_.cat;
    glm::vec2 d = flat(at) - flat(cat->position());
    const float len = glm::length(d);
    if (len < 1e-4f) {
        stick(glm::vec2(0.0f));
        return;
    }
    d /= len;
    // The stick moves the cat relative to the camera: up is where the camera looks.
    glm::vec2 forward{0.0f, 1.0f}, right{1.0f, 0.0f};
    if (const Ref<Camera> cam = mainCamera()) {
        const glm::vec2 f = flat(cam->object()->forward());
        const glm::vec2 r = flat(cam->object()->right());
        if (glm::length(f) > 1e-3f && glm::length(r) > 1e-3f) {
            forward = glm::normalize(f);
            right = glm::normalize(r);
        }
    }
    stick(glm::vec2(glm::dot(d, right), glm::dot(d, forward)) * speed);
}

bool Bot::facing(glm::vec3 at, float degrees) const {
    const ObjectRef cat = seen_.cat;
    const glm::vec2 to = flat(at) - flat(cat->position());
    const glm::vec2 f = flat(cat->forward());
    if (glm::length(to) < 1e-3f || glm::length(f) < 1e-3f) return true;
    const float cosine = glm::dot(glm::normalize(to), glm::normalize(f));
    return cosine >= std::cos(glm::radians(degrees));
}

bool Bot::inTheWay(ObjectRef item) const {
    const ObjectRef cat = seen_.cat;
    const glm::vec2 at = flat(cat->position());
    const glm::vec2 f = glm::normalize(flat(cat->forward()));
    const float reachTo = glm::length(flat(item->position()) - at) + 0.3f;
    for (const std::vector<ObjectRef>* list : {&seen_.items, &seen_.bones, &seen_.tables})
        for (const ObjectRef& o : *list) {
            if (o == item || !o || !o->activeInHierarchy()) continue;
            const glm::vec2 to = flat(o->position()) - at;
            const float d = glm::length(to);
            if (d < 1e-3f || d > reachTo) continue;
            if (glm::dot(to / d, f) > std::cos(glm::radians(25.0f))) return true;
        }
    return false;
}

void Bot::pressFire() {
    if (!canTap("Fire")) return;  // cooling down
    stick(glm::vec2(0.0f));
    tapButton("Fire");
    fireAt_ = e_.time().realtime;
}

void Bot::drive(const Target& t) {
    const double now = e_.time().realtime;
    if (!t.item) {
        stick(glm::vec2(0.0f));
        target_ = {};
        step(2);
        return;
    }
    // Its name is taken now: the frames a dodge runs may collect a coin and remove it.
    const std::string name = t.item->name();
    if (t.item != target_) {
        target_ = t.item;
        targetSince_ = now;
        bestDistance_ = 1e9;
        lastProgress_ = now;
        stuckCount_ = 0;
        placed_ = false;
        if (options_.verbose) note("  " + std::to_string(int(now)) + "s target " + name);
    }
    const ObjectRef cat = seen_.cat;
    const glm::vec3 goal = t.item->position();
    const glm::vec3 from = cat->position();
    const float distance = glm::length(flat(goal) - flat(from));
    const bool standOff = t.kind == Target::Kind::Break || t.kind == Target::Kind::Bone;
    // An item to break is faced from a few steps away (the attack reaches 3 m); coins and touches are
    // walked into. Misses try a little nearer, then farther.
    const float reach = kBreakReach + 0.35f * static_cast<float>(stuckCount_ % 3) - 0.35f;
    glm::vec3 spot = goal;
    if (standOff && distance > 1e-3f) spot = goal - (goal - from) / distance * reach;
    const float toSpot = glm::length(flat(spot) - flat(from));
    // Once in place the bot stays there while it turns (turning moves the cat a little).
    const bool inPlace = standOff && (placed_ ? distance > 0.7f && distance < reach + 0.8f
                                              : distance > 0.9f && distance < reach + 0.3f);
    placed_ = inPlace;
    if (toSpot < bestDistance_ - 0.25 || inPlace) {
        bestDistance_ = toSpot;
        lastProgress_ = now;
    }

    if (now < dodgeUntil_) {
        steerTo(from + glm::vec3(dodgeWay_.x, 0.0f, dodgeWay_.y) * 3.0f, 1.0f);
    } else if (inPlace) {
        if (!facing(goal, kFaceDegrees)) {
            steerTo(goal, 0.12f);  // turn on the spot
        } else if (inTheWay(t.item)) {
            // Attack would break what stands in front instead: come back to this one later.
            stick(glm::vec2(0.0f));
            skipped_.emplace_back(t.item, now + 3.0);
            target_ = {};
        } else if (now - fireAt_ > 1.05) {
            stick(glm::vec2(0.0f));
            step(2);  // stand still so the look-ahead sees the item square
            pressFire();
            const auto done = [&] { return !t.item || !t.item->activeInHierarchy() || t.item->compareTag("break"); };
            if (!waitFor(done, 0.3)) ++stuckCount_;
        } else {
            stick(glm::vec2(0.0f));
        }
    } else {
        // Slow down near the spot, or the cat runs on into the item and pushes it away.
        steerTo(spot, standOff && toSpot < 2.5f ? 0.45f : 1.0f);
    }

    if (now - lastProgress_ > kNoProgress && now >= dodgeUntil_) {
        ++stuckCount_;
        // Look around for a free way, nearest to the way to the item first, and take it for a moment.
        const ObjectRef c = seen_.cat;
        glm::vec2 to = flat(goal) - flat(c->position());
        if (glm::length(to) < 1e-3f) to = {0.0f, 1.0f};
        to = glm::normalize(to);
        const float turn = stuckCount_ % 2 ? 1.0f : -1.0f;
        glm::vec2 way = -to;
        for (const float degrees : {50.0f, -50.0f, 90.0f, -90.0f, 130.0f, -130.0f}) {
            const float a = glm::radians(degrees * turn);
            const glm::vec2 d{to.x * std::cos(a) - to.y * std::sin(a), to.x * std::sin(a) + to.y * std::cos(a)};
            const glm::vec3 dir(d.x, 0.0f, d.y);
            const glm::vec3 origin = c->position() + glm::vec3(0.0f, 0.3f, 0.0f) + dir * 0.45f;
            if (!physics().rayCast(origin, dir, 1.8f)) {
                way = d;
                break;
            }
        }
        dodgeWay_ = way;
        hold("JumpButton", 2);
        dodgeUntil_ = now + kDodgeSeconds;
        lastProgress_ = now + kDodgeSeconds;
        bestDistance_ = 1e9;
        if (options_.verbose) note("  stuck on " + name + ", dodging");
    }
    if (stuckCount_ >= kDodgesBeforeSkip || now - targetSince_ > kTargetSeconds) {
        if (options_.verbose) note("  leaving " + name + " for now");
        skipped_.emplace_back(t.item, now + kSkipSeconds);
        target_ = {};
        stick(glm::vec2(0.0f));
    }
    // Far from the item a look every tenth of a second is enough; near it, every other frame.
    step(toSpot > 4.0f && now >= dodgeUntil_ ? 6 : 2);
}

void Bot::answerPanels() {
    if (shown("LowStaminapanel")) {
        // The quick refill: no video to wait for.
        tapUntil("SkipButton", [&] { return !shown("LowStaminapanel"); }, 3.0, scene() + " low stamina panel");
        progress("hunger ran out", "refilled");
    }
    if (shown("Failedpanel")) throw Stuck(scene() + ": the level failed");
    if (shown("Objectivepanel") && canTap("ObjectiveOkButton"))
        tapUntil("ObjectiveOkButton", [&] { return !shown("Objectivepanel"); }, 3.0, scene() + " objective panel");
}

void Bot::playLevel(const std::string& where) {
    const double start = e_.time().realtime;
    if (!waitFor([&] { return canTap("ObjectiveOkButton"); }, 5.0)) throw Stuck(where + ": no objective panel");
    answerPanels();
    if (canTap("RunButton")) tapButton("RunButton");
    target_ = {};
    skipped_.clear();
    while (!shown("Completepanel")) {
        if (e_.time().realtime - start > options_.levelLimit) {
            std::string goals;
            for (const Objective& o : objectives())
                goals += std::string(o.touch ? " touch " : " destroy ") + o.kind + " " + std::to_string(o.count) +
                         "/" + std::to_string(o.target);
            throw Stuck(where + ": not won in " + std::to_string(int(options_.levelLimit)) + " s; objectives" + goals +
                        (target_ ? "; chasing " + target_->name() : std::string("; nothing left to go for")));
        }
        answerPanels();
        harvest_ = e_.time().realtime - start < options_.levelLimit * kHarvestShare;
        drive(pick(objectives(), true));
    }
    stick(glm::vec2(0.0f));
    step(2);
}

void Bot::roam(double seconds) {
    const double end = e_.time().realtime + seconds;
    target_ = {};
    skipped_.clear();
    if (waitFor([&] { return canTap("ObjectiveOkButton"); }, 3.0)) answerPanels();
    if (canTap("RunButton")) tapButton("RunButton");
    harvest_ = true;
    while (e_.time().realtime < end) {
        answerPanels();
        drive(pick({}, false));
    }
    stick(glm::vec2(0.0f));
    step(2);
}

}  // namespace game::autoplay
