// The OpenGL ES 3 renderer: sky, shapes, then the UI, into whatever framebuffer is bound.
#include <GLES3/gl3.h>

#include <memory>

#include "platform/render/frame.h"
#include "platform/render/gles3/detail/effects_pass.h"
#include "platform/render/gles3/detail/shape_pass.h"
#include "platform/render/gles3/detail/sky_pass.h"
#include "platform/render/gles3/detail/ui_pass.h"
#include "platform/render/renderer.h"

namespace wh {
namespace {

class Gles3Renderer final : public Renderer {
public:
    bool init(std::string& error) {
        return sky_.init(error) && shapes_.init(error) && effects_.init(error) && ui_.init(error);
    }

    void draw(const DrawFrame& f) override {
        stats_ = {};
        glViewport(0, 0, f.screen.x, f.screen.y);
        glDepthMask(GL_TRUE);
        // The sky's colour far below the horizon, which is where the sky leaves the clear colour alone.
        glClearColor(f.light.groundColor.r, f.light.groundColor.g, f.light.groundColor.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 viewProj = f.camera.projection * f.camera.view;
        // The sky goes after the opaque shapes, at the far plane behind a depth test, so the software
        // renderer shades only the pixels nothing covers.
        if (f.camera.valid) shapes_.drawOpaque(f, viewProj, stats_);
        sky_.draw(f, viewProj, stats_);
        if (f.camera.valid) {
            shapes_.drawTransparent(stats_);
            effects_.draw(f, viewProj, stats_);
        }
        ui_.draw(f, stats_);
    }
    RenderStats stats() const override { return stats_; }
    void finish() override { glFinish(); }

private:
    gl::SkyPass sky_;
    gl::ShapePass shapes_;
    gl::EffectsPass effects_;
    gl::UiPass ui_;
    RenderStats stats_;
};

}  // namespace

std::unique_ptr<Renderer> makeGles3Renderer(std::string& error) {
    auto r = std::make_unique<Gles3Renderer>();
    if (!r->init(error)) return nullptr;
    return r;
}

}  // namespace wh
