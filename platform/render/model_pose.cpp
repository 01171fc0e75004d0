// Posing drawn models from the controllers of their objects (and of their parents), by their rigs.
#include "platform/render/model_pose.h"

#include <algorithm>

#include "platform/anim/anim.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace wh {
namespace {

// The state a model is posed in, its phase and pace: the controller's as it shows them, then as its
// rig reads them. Without a controller, an idle that runs on game time, out of step from one object
// to the next.
PoseInput poseInput(const Engine& e, const ShapeRenderer& s, const RigDef& rig) {
    const SceneObject& o = s.obj();
    PoseInput in;
    in.phase = static_cast<float>(e.time().time / 2.0 + static_cast<double>(s.id().index % 7) * 0.37);
    const Animator* a = o.getComponent<Animator>().get();
    if (!a) return in;
    in.state = a->currentState();
    in.phase = a->normalizedTime();
    if (a->hasParameter(a->forwardParam)) in.speed = a->getFloat(a->forwardParam) * a->speed();
    if (rig.input) {
        const SceneObject* parent = o.parent().get();
        const PoseContext ctx{a, parent ? parent->getComponent<Animator>().get() : nullptr, e.time().time};
        rig.input(ctx, in);
    }
    return in;
}

}  // namespace

const Pose& currentPose(const Engine& e, const ShapeRenderer& s, const RigDef& rig) {
    PoseInput in = poseInput(e, s, rig);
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
    if (const float cadence = gaitCadence(rig, in.state, in.speed); cadence > 0.0f) {
        if (f.cycleAt >= 0.0 && now > f.cycleAt)
            f.cycle += static_cast<float>(std::min(now - f.cycleAt, 0.1)) * cadence;
        f.cycle -= static_cast<float>(static_cast<int>(f.cycle));
        in.phase = f.cycle;
    }
    f.cycleAt = now;
    Pose target;
    poseOf(rig, in, target);
    if (first) f.from = target;
    blendPose(f.from, target, static_cast<float>((now - f.since) / poseFade(rig, in.state)), f.shown);
    return f.shown;
}

glm::mat4 wornOffset(const Engine& e, const ShapeRenderer& s, Joint joint) {
    const SceneObject* holder = s.obj().parent().get();
    const SceneObject* parent = holder ? holder->parent().get() : nullptr;
    if (!parent) return glm::mat4(1.0f);
    for (const ObjectRef& c : parent->children()) {
        const SceneObject* child = c.get();
        if (!child || !child->activeInHierarchy()) continue;
        const ShapeRenderer* wearer = child->getComponent<ShapeRenderer>().get();
        const Model* m = wearer && wearer->enabled() ? findModel(wearer->model()) : nullptr;
        const RigDef* rig = m ? findRig(m->rig) : nullptr;
        if (!rig) continue;
        std::array<glm::mat4, kJointCount> joints;
        jointMatrices(*m, &currentPose(e, *wearer, *rig), joints);
        const glm::mat4 w = child->localToWorld();
        return w * joints[static_cast<std::size_t>(joint)] * glm::inverse(w);
    }
    return glm::mat4(1.0f);
}

}  // namespace wh
