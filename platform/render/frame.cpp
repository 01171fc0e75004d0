// Collecting the frame's plain draw data from the render service, and the null renderer.
#include "platform/render/frame.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/anim/anim.h"
#include "platform/core/engine.h"
#include "platform/render/effects.h"
#include "platform/render/model_pose.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace wh {

// Turns the live scene into a DrawFrame, and offers a renderer that only counts what it is given.
// collectScene reads the render service and appends to the frame's lists without emptying them, so
// clear has to run before each collection or the previous frame's shapes would be drawn again.
// clear also puts camera and light back to their defaults, which leaves camera.valid false until a
// main camera is found; the screen size is kept.
void DrawFrame::clear() {
    camera = {};
    light = {};
    shapes.clear();
    linePoints.clear();
    lines.clear();
    particles.clear();
    shadows.clear();
    ui.clear();
    texts.clear();
    chars.clear();
}

namespace {
DrawCamera cameraFor(const Camera& cam, glm::ivec2 screen) {
    const SceneObject& o = cam.obj();
    DrawCamera c;
    c.position = o.position();
    // The engine looks along +Z with +X to the right; GL clip space looks along -Z. Mirroring z in
    // the view keeps +X on the right of the picture.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(o.rotation());
    // Read right to left: a world point goes into the camera's own space, then its z changes sign.
    // A point 5 m ahead has z = +5 there and becomes -5, the side glm::perspective treats as in
    // front.
    c.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
    // A height of 0 counts as 1, so the division stays finite.
    const float aspect = static_cast<float>(screen.x) / static_cast<float>(std::max(screen.y, 1));
    c.projection = glm::perspective(glm::radians(cam.fieldOfView()), aspect, cam.nearClip(), cam.farClip());
    c.nearClip = cam.nearClip();
    c.farClip = cam.farClip();
    c.valid = true;
    return c;
}
}  // namespace

void collectScene(const Engine& e, DrawFrame& out) {
    const RenderSystem* r = e.system<RenderSystem>();
    if (!r) return;
    out.screen = r->screenSize();
    if (const Camera* cam = r->mainCamera().get()) out.camera = cameraFor(*cam, out.screen);
    for (const Ref<ShapeRenderer>& ref : r->shapes()) {
        const ShapeRenderer* s = ref.get();
        if (!s) continue;
        const glm::mat4 m = s->obj().localToWorld();
        // An empty name or one findModel doesn't know gives null, and the object is then drawn as
        // its plain shape further down.
        if (const Model* model = s->model().empty() ? nullptr : findModel(s->model())) {
            if (model->attachTo != Joint::Count) {
                // The offset multiplies from the left, so it acts after the object's own
                // local-to-world matrix. Worn models get no pose and no design scaling.
                appendModel(*model, wornOffset(e, *s, model->attachTo) * m, nullptr, s->color, out.shapes);
            } else {
                const RigDef* rig = findRig(model->rig);
                // The scale is applied to the model's points before m: with a designScale of 2
                // they are halved first, so an object scaled by 2 shows the model at its modelled
                // size.
                appendModel(*model, glm::scale(m, 1.0f / model->designScale), rig ? &currentPose(e, *s, *rig) : nullptr,
                            s->color, out.shapes);
            }
            // The length of m's first column is the object's x scale: radius 0.5 at scale 3 with
            // designScale.x 2 gives 0.75. The disc lies at y = 0 whatever the object's height.
            if (model->shadowRadius > 0.0f) {
                const glm::vec3 c(m[3]);
                out.shadows.push_back({{c.x, 0.0f, c.z},
                                       model->shadowRadius * glm::length(glm::vec3(m[0])) / model->designScale.x,
                                       0.5f});
            }
            continue;
        }
        const Shape mesh = s->shape();
        out.shapes.push_back({m, s->color, mesh});
        // Characters and items get a blob shadow on the ground; walls, floors and large props do not.
        const float sx = glm::length(glm::vec3(m[0])), sy = glm::length(glm::vec3(m[1])),
                    sz = glm::length(glm::vec3(m[2]));
        const glm::vec3 c(m[3]);
        const float bottom = c.y - 0.5f * sy;
        // The strength fades with the gap below the shape: a 1 m cube resting on the ground gets
        // radius 0.6 and strength 0.6, and with its bottom at 0.75 m the strength is 0.3. From 1.5
        // m up there is no shadow.
        if (mesh != Shape::Plane && std::max(sx, sz) < 2.5f && sy < 3.0f && bottom > -0.05f && bottom < 1.5f &&
            s->color.a > 0.5f)
            out.shadows.push_back({{c.x, 0.0f, c.z}, 0.6f * std::max(sx, sz), 0.6f * (1.0f - bottom / 1.5f)});
    }
    for (const Ref<LineRenderer>& ref : r->lines()) {
        const LineRenderer* l = ref.get();
        // A single point makes no segment, and the division by count - 1 below would be 0 / 0.
        if (!l || l->positionCount() < 2) continue;
        LineStrip strip;
        // Taken before the points are appended, so it is the index of this strip's first one.
        strip.first = static_cast<std::uint32_t>(out.linePoints.size());
        strip.count = static_cast<std::uint32_t>(l->positionCount());
        strip.color = l->color;
        for (int i = 0; i < l->positionCount(); ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(l->positionCount() - 1);
            out.linePoints.push_back({l->worldPosition(i), glm::mix(l->startWidth(), l->endWidth(), t)});
        }
        out.lines.push_back(strip);
    }
    for (const Ref<ParticleEffect>& ref : r->effects()) {
        const ParticleEffect* fx = ref.get();
        if (!fx || !fx->isPlaying()) continue;
        // Without a name the effect's loop flag picks the painter; a name that isn't found paints
        // nothing.
        const EffectPainter* paint = fx->effect().empty() ? defaultEffect(fx->loop) : findEffect(fx->effect());
        if (paint) (*paint)(fx->obj().position(), fx->elapsed(), fx->duration(), out.particles);
    }
}

namespace {
class NullRenderer final : public Renderer {
public:
    void draw(const DrawFrame& f) override {
        stats_ = {};
        stats_.shapes = static_cast<int>(f.shapes.size());
        stats_.uiQuads = static_cast<int>(f.ui.size());
    }
    RenderStats stats() const override { return stats_; }

private:
    RenderStats stats_;
};
}  // namespace

std::unique_ptr<Renderer> makeNullRenderer() { return std::make_unique<NullRenderer>(); }

}  // namespace wh
