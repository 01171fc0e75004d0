// The OpenGL ES 3 renderer: sky, shapes, then the UI, into whatever framebuffer is bound.
#include <GLES3/gl3.h>

#include <memory>

#include "platform/render/frame.h"
#include "platform/render/gles3/effects_pass.h"
#include "platform/render/gles3/gl_util.h"
#include "platform/render/gles3/shape_pass.h"
#include "platform/render/gles3/ui_pass.h"

namespace wh {
namespace {

// A full-screen triangle; each pixel's colour comes from its view ray, so the horizon sits where the
// camera sees it.
const char* kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
out vec3 vRay;
out float vScreenY;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vec4 far = uInvViewProj * vec4(p, 1.0, 1.0);
    vec4 near = uInvViewProj * vec4(p, -1.0, 1.0);
    vRay = far.xyz / far.w - near.xyz / near.w;
    vScreenY = p.y;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision highp float;  // the view rays are far-plane long: their squared length overflows mediump
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform float uHasCamera;
in vec3 vRay;
in float vScreenY;
out vec4 outColor;
void main() {
    float up = uHasCamera > 0.5 ? normalize(vRay).y : vScreenY * 0.5 + 0.2;
    vec3 c = up >= 0.0 ? mix(uHorizon, uTop, pow(clamp(up * 2.5, 0.0, 1.0), 0.7))
                       : mix(uHorizon, uGround, clamp(-up * 6.0, 0.0, 1.0));
    outColor = vec4(c, 1.0);
}
)";

class Gles3Renderer final : public Renderer {
public:
    bool init(std::string& error) {
        skyProgram_ = gl::makeProgram(kSkyVertex, kSkyFragment, error);
        if (!skyProgram_) return false;
        uInvViewProj_ = glGetUniformLocation(skyProgram_, "uInvViewProj");
        uHasCamera_ = glGetUniformLocation(skyProgram_, "uHasCamera");
        uTop_ = glGetUniformLocation(skyProgram_, "uTop");
        uHorizon_ = glGetUniformLocation(skyProgram_, "uHorizon");
        uGround_ = glGetUniformLocation(skyProgram_, "uGround");
        glGenVertexArrays(1, &emptyVao_);
        return shapes_.init(error) && effects_.init(error) && ui_.init(error);
    }
    ~Gles3Renderer() override {
        glDeleteProgram(skyProgram_);
        glDeleteVertexArrays(1, &emptyVao_);
    }

    void draw(const DrawFrame& f) override {
        stats_ = {};
        glViewport(0, 0, f.screen.x, f.screen.y);
        glDepthMask(GL_TRUE);
        glClearColor(f.light.skyHorizon.r, f.light.skyHorizon.g, f.light.skyHorizon.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const glm::mat4 viewProj = f.camera.projection * f.camera.view;
        // The sky goes after the opaque shapes, at the far plane behind a depth test, so the software
        // renderer shades only the pixels nothing covers.
        if (f.camera.valid) shapes_.drawOpaque(f, viewProj, stats_);
        drawSky(f, viewProj);
        if (f.camera.valid) {
            shapes_.drawTransparent(stats_);
            effects_.draw(f, viewProj, stats_);
        }
        ui_.draw(f, stats_);
    }
    RenderStats stats() const override { return stats_; }
    void finish() override { glFinish(); }

private:
    void drawSky(const DrawFrame& f, const glm::mat4& viewProj) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glUseProgram(skyProgram_);
        const glm::mat4 inv = glm::inverse(viewProj);
        glUniformMatrix4fv(uInvViewProj_, 1, GL_FALSE, &inv[0][0]);
        glUniform1f(uHasCamera_, f.camera.valid ? 1.0f : 0.0f);
        glUniform3fv(uTop_, 1, &f.light.skyTop[0]);
        glUniform3fv(uHorizon_, 1, &f.light.skyHorizon[0]);
        glUniform3fv(uGround_, 1, &f.light.groundColor[0]);
        glBindVertexArray(emptyVao_);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        ++stats_.drawCalls;
        ++stats_.triangles;
    }

    GLuint skyProgram_ = 0, emptyVao_ = 0;
    GLint uInvViewProj_ = -1, uHasCamera_ = -1, uTop_ = -1, uHorizon_ = -1, uGround_ = -1;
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
