// The safety net under the play area.
#include "game/play/SafetyNet.h"

#include <algorithm>
#include <cstdio>

#include "platform/physics/physics.h"

namespace game {
namespace {
// Everything a player can push, drag, break or eat.
constexpr const char* kItemTags[] = {"PushObjects", "PushObjectsCircle", "Push", "table", "Bone", "Wheat", "Sheesha"};

std::string at(glm::vec3 p) {
    char buf[64];
    // Very large coordinates are cut at 63 characters and the text still ends properly.
    std::snprintf(buf, sizeof buf, "(%.2f, %.2f, %.2f)", static_cast<double>(p.x), static_cast<double>(p.y),
                  static_cast<double>(p.z));
    return buf;
}
}  // namespace

// The pose held at this call is the one restored later, so watch an object before it starts
// moving.
void SafetyNet::watch(wh::ObjectRef o) {
    if (!o) return;
    // An object can turn up twice, by its own tag and as a tagged parent's child; the first entry
    // stands.
    if (std::any_of(watched_.begin(), watched_.end(), [&](const Watched& w) { return w.object == o; })) return;
    watched_.push_back({o, o->position(), o->rotation()});
}

void SafetyNet::onFirstFrame() {
    watch(wh::findWithTag("Player"));
    for (const char* tag : kItemTags)
        for (wh::ObjectRef o : wh::findAllWithTag(tag)) {
            watch(o);
            // Loose pieces that physics moves once a contact lets them go (wheat straws).
            for (int i = 0; i < o->childCount(); ++i)
                if (wh::ObjectRef c = o->child(i); c->getComponent<wh::Rigidbody>()) watch(c);
        }
}

void SafetyNet::onFixedStep() {
    for (const Watched& w : watched_) {
        wh::SceneObject* o = w.object.get();
        // A null handle is skipped but its entry stays. A height equal to belowY, or NaN, fails
        // the comparison and is left alone.
        if (!o || !(o->position().y < belowY)) continue;
        // Copied before the move, since the warning reports both places.
        const glm::vec3 fell = o->position();
        o->setPosition(w.position);
        o->setRotation(w.rotation);
        // Otherwise the body would keep its falling speed and spin after being put back.
        if (wh::Ref<wh::Rigidbody> rb = o->getComponent<wh::Rigidbody>()) {
            rb->setVelocity(glm::vec3(0.0f));
            rb->setAngularVelocity(glm::vec3(0.0f));
        }
        wh::Log::warning("safety net: " + o->name() + " fell below the world at " + at(fell) + "; put back at " +
                         at(w.position));
    }
}

}  // namespace game
