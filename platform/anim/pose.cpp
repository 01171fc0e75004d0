// The rig registry, and what every rig shares: the pose by state, the cross-fade between two poses.
#include "platform/anim/pose.h"

#include <algorithm>
#include <deque>

namespace wh {
namespace {

// A deque, so registering another rig moves none of those already handed out.
std::deque<RigDef>& registry() {
    static std::deque<RigDef> all;
    return all;
}

}  // namespace

void registerRig(RigDef rig) {
    for (RigDef& r : registry())
        if (r.name == rig.name) {
            r = std::move(rig);
            return;
        }
    registry().push_back(std::move(rig));
}

const RigDef* findRig(std::string_view name) {
    if (name.empty()) return nullptr;
    for (const RigDef& r : registry())
        if (r.name == name) return &r;
    return nullptr;
}

bool hasPose(std::string_view rig, std::string_view state) {
    const RigDef* r = findRig(rig);
    return r && std::find(r->states.begin(), r->states.end(), state) != r->states.end();
}

void poseOf(const RigDef& rig, const PoseInput& in, Pose& out) {
    out = {};
    if (rig.pose) rig.pose(in, out);
}

float poseFade(const RigDef& rig, std::string_view state) { return rig.fade ? rig.fade(state) : kPoseFade; }

float gaitCadence(const RigDef& rig, std::string_view state, float speed) {
    return rig.cadence ? rig.cadence(state, speed) : 0.0f;
}

void blendPose(const Pose& a, const Pose& b, float t, Pose& out) {
    const float k = std::clamp(t, 0.0f, 1.0f);
    for (std::size_t i = 0; i < kJointCount; ++i) {
        out[i].angles = glm::mix(a[i].angles, b[i].angles, k);
        out[i].offset = glm::mix(a[i].offset, b[i].offset, k);
    }
}

}  // namespace wh
