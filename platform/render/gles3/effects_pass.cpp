// The effects batch: everything blended, depth-tested against the scene, writing no depth.
#include "platform/render/gles3/effects_pass.h"

#include <cstddef>

#include "platform/render/gles3/gl_util.h"

namespace wh::gl {
namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec2 uFog;
out vec4 vColor;
out vec2 vUv;
out float vFog;
void main() {
    vColor = aColor;
    vUv = aUv;
    vFog = clamp((distance(aPos, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uFogColor;
in vec4 vColor;
in vec2 vUv;
in float vFog;
out vec4 outColor;
void main() {
    vec4 c = vColor;
    if (vUv.x >= 0.0) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    }
    outColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";
}  // namespace

bool EffectsPass::init(std::string& error) {
    program_ = makeProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uFog_ = glGetUniformLocation(program_, "uFog");
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, uv)));
    glBindVertexArray(0);
    return true;
}

EffectsPass::~EffectsPass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

void EffectsPass::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, bool soft) {
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec3 p[4] = {a, b, c, d};
    for (int i : {0, 1, 2, 0, 2, 3}) staging_.push_back({p[i], colour, soft ? uv[i] : glm::vec2(-1.0f)});
}

void EffectsPass::draw(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats) {
    stats.particles = static_cast<int>(f.particles.size());
    staging_.clear();
    for (const BlobShadow& s : f.shadows) {
        const glm::vec3 c = s.center + glm::vec3(0.0f, 0.015f, 0.0f);  // just above the ground, under the caster
        const float r = s.radius;
        quad(c + glm::vec3(-r, 0, -r), c + glm::vec3(r, 0, -r), c + glm::vec3(r, 0, r), c + glm::vec3(-r, 0, r),
             {0.0f, 0.0f, 0.0f, s.strength}, true);
    }
    // Camera-facing: the view's right and up in world space (rows of the view's rotation; z is mirrored).
    const glm::vec3 right(f.camera.view[0][0], f.camera.view[1][0], f.camera.view[2][0]);
    const glm::vec3 up(f.camera.view[0][1], f.camera.view[1][1], f.camera.view[2][1]);
    for (const LineStrip& l : f.lines)
        for (std::uint32_t i = 0; i + 1 < l.count; ++i) {
            const LinePoint& a = f.linePoints[l.first + i];
            const LinePoint& b = f.linePoints[l.first + i + 1];
            glm::vec3 side = glm::cross(b.position - a.position, f.camera.position - a.position);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : right;
            quad(a.position - side * (a.width * 0.5f), a.position + side * (a.width * 0.5f),
                 b.position + side * (b.width * 0.5f), b.position - side * (b.width * 0.5f), l.color, false);
        }
    for (const ParticleQuad& p : f.particles) {
        const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
        quad(p.center - r - u, p.center + r - u, p.center + r + u, p.center - r + u, p.color, p.soft);
    }
    if (staging_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (staging_.size() > capacity_) {
        capacity_ = staging_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)), staging_.data());
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(uEye_, 1, &f.camera.position[0]);
    glUniform3fv(uFogColor_, 1, &f.light.skyHorizon[0]);
    glUniform2f(uFog_, f.light.fogStart, f.light.fogEnd);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(staging_.size()));
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(staging_.size() / 3);
}

}  // namespace wh::gl
