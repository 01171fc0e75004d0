// Posing drawn models from the controllers of their objects (and of a cat's rig).
#include "platform/render/model_pose.h"

#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace wh {
namespace {

struct PoseInput {
    std::string_view state = "Idle";
    float phase = 0.0f;
    float speed = 0.0f;
};

// The state a model is posed in, its phase and pace. Without a controller, an idle that runs on game
// time, out of step from one object to the next.
PoseInput poseInput(const Engine& e, const ShapeRenderer& s, Rig rig) {
    const SceneObject& o = s.obj();
    PoseInput in;
    in.phase = static_cast<float>(e.time().time / 2.0 + static_cast<double>(s.id().index % 7) * 0.37);
    const Animator* a = o.getComponent<Animator>().get();
    if (!a) return in;
    if (rig == Rig::Person && !a->enabled()) {
        // Timed from the moment the controller went off; one that never ran has long since fallen.
        in.state = "Fall";
        in.phase = a->offSince() < 0.0 ? 10.0f : static_cast<float>((e.time().time - a->offSince()) / kFallSeconds);
        in.speed = a->getFloat("FallYaw");
        return in;
    }
    in.state = a->currentState();
    in.phase = a->normalizedTime();
    if (a->hasParameter("Forwarrd"))
        in.speed = a->getFloat("Forwarrd");
    else if (a->hasParameter(a->forwardParam))
        in.speed = a->getFloat(a->forwardParam);
    in.speed *= a->speed();
    if (rig == Rig::Person && in.state == "GetUp") in.speed = a->getFloat("FallYaw");
    if (rig != Rig::Cat) return in;
    const SceneObject* parent = o.parent().get();
    const Animator* r = parent ? parent->getComponent<Animator>().get() : nullptr;
    if (!r) return in;
    // The rig plays faster in run mode: the cat's gait follows the rig's pace, not only "Forwarrd".
    in.speed *= r->speed();
    const bool ownClip = in.state == "A_jump_start" || in.state == "B_cry";
    const std::string& rigState = r->currentState();
    if (!ownClip && (rigState == "Airborne" || rigState == "Crouching")) {
        in.state = rigState;
        in.phase = r->normalizedTime();
        in.speed = rigState == "Airborne" ? r->getFloat("Jump") : 0.0f;
    }
    return in;
}

}  // namespace

const Pose& currentPose(const Engine& e, const ShapeRenderer& s, const Model& m) {
    PoseInput in = poseInput(e, s, m.rig);
    ShapeRenderer::PoseFade& f = s.fade;
    const double now = e.time().time;
    const bool first = f.since < 0.0;
    if (first || f.state != in.state) {
        f.from = f.shown;
        f.state = in.state;
        f.since = now;
    }
    // A gait's phase is the drawer's own, advanced at the cadence of the pace, so the feet neither
    // race at a stroll nor crawl at a run.
    if (in.state == "Walk") {
        if (f.cycleAt >= 0.0 && now > f.cycleAt)
            f.cycle += static_cast<float>(std::min(now - f.cycleAt, 0.1)) * gaitCadence(m.rig, in.speed);
        f.cycle -= static_cast<float>(static_cast<int>(f.cycle));
        in.phase = f.cycle;
    }
    f.cycleAt = now;
    Pose target;
    poseOf(m.rig, in.state, in.phase, in.speed, target);
    if (first) f.from = target;
    blendPose(f.from, target, static_cast<float>((now - f.since) / poseFade(in.state)), f.shown);
    return f.shown;
}

glm::mat4 wornOffset(const Engine& e, const ShapeRenderer& s, Joint joint) {
    const SceneObject* holder = s.obj().parent().get();
    const SceneObject* rig = holder ? holder->parent().get() : nullptr;
    if (!rig) return glm::mat4(1.0f);
    for (const ObjectRef& c : rig->children()) {
        const SceneObject* child = c.get();
        if (!child || !child->activeInHierarchy()) continue;
        const ShapeRenderer* wearer = child->getComponent<ShapeRenderer>().get();
        const Model* m = wearer && wearer->enabled() ? findModel(wearer->model()) : nullptr;
        if (!m || m->rig == Rig::None) continue;
        std::array<glm::mat4, kJointCount> joints;
        jointMatrices(*m, &currentPose(e, *wearer, *m), joints);
        const glm::mat4 w = child->localToWorld();
        return w * joints[static_cast<std::size_t>(joint)] * glm::inverse(w);
    }
    return glm::mat4(1.0f);
}

}  // namespace wh
