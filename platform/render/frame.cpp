// Collecting the frame's plain draw data from the render service, and the null renderer.
#include "platform/render/frame.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace wh {

void DrawFrame::clear() {
    camera = {};
    light = {};
    shapes.clear();
    linePoints.clear();
    lines.clear();
    particles.clear();
    ui.clear();
    texts.clear();
    chars.clear();
}

namespace {
MeshKind meshOf(Shape s) {
    switch (s) {
        case Shape::Box:
            return MeshKind::Box;
        case Shape::Sphere:
            return MeshKind::Sphere;
        case Shape::Capsule:
            return MeshKind::Capsule;
        case Shape::Cylinder:
            return MeshKind::Cylinder;
        case Shape::Plane:
            return MeshKind::Plane;
    }
    return MeshKind::Box;
}

DrawCamera cameraFor(const Camera& cam, glm::ivec2 screen) {
    const SceneObject& o = cam.obj();
    DrawCamera c;
    c.position = o.position();
    // The engine looks along +Z with +X to the right; GL clip space looks along -Z. Mirroring z in
    // the view keeps +X on the right of the picture.
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), c.position) * glm::mat4_cast(o.rotation());
    c.view = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, 1.0f, -1.0f)) * glm::inverse(world);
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
        out.shapes.push_back({s->obj().localToWorld(), s->color, meshOf(s->shape())});
    }
}

void collectFrame(const Engine& e, DrawFrame& out) {
    out.clear();
    collectScene(e, out);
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
