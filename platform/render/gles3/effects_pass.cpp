// The effects batch: everything blended, depth-tested against the scene, writing no depth.
#include "platform/render/gles3/detail/effects_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/render/gles3/detail/gl_util.h"
#include "platform/render/renderer.h"

namespace wh::gl {
namespace {
// Builds every shadow, ribbon and particle as world-space triangles in staging_, then uploads and
// draws them with one program. draw appends through quad() in the order shadows, lines, particles,
// and as nothing is sorted by depth that is also the order they blend in. The fill travels in the
// texture coordinate, which is what lets solid, soft and ring quads share a batch. init must have
// succeeded before draw, with the same GL context current.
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
    if (vUv.x >= 2.0) {
        // A halo ring: brightest three quarters of the way out, nothing at the middle or the edge.
        float r = length(vec2(vUv.x - 2.0, vUv.y) * 2.0 - 1.0);
        float band = clamp(1.0 - abs(r - 0.72) * 4.0, 0.0, 1.0);
        c.a *= band * band;
    } else if (vUv.x >= 0.0) {
        float r = length(vUv * 2.0 - 1.0);
        c.a *= clamp(1.0 - r, 0.0, 1.0) * clamp(1.0 - r, 0.0, 1.0) * 1.6;
    }
    outColor = vec4(mix(c.rgb, uFogColor, vFog), c.a);
}
)";
}  // namespace

// On failure the vertex array and buffer stay 0 and `error` holds makeProgram's message. The
// attribute pointers are recorded in the vertex array together with vbo_, so draw only binds it.
// The buffer gets no storage here; draw allocates it on first need.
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

// GL ignores the name 0 in these calls, so this also holds after a failed init. The context must
// still be current.
EffectsPass::~EffectsPass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
}

// The corners must go round the edge in order, since the two triangles are a-b-c and a-c-d. All
// six vertices get the same fill, so interpolation can't carry vUv.x from one fill's range into
// another's.
void EffectsPass::quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, Fill fill) {
    const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const glm::vec3 p[4] = {a, b, c, d};
    const glm::vec2 offset(fill == Fill::Ring ? 2.0f : 0.0f, 0.0f);
    for (int i : {0, 1, 2, 0, 2, 3})
        staging_.push_back({p[i], colour, fill == Fill::Solid ? glm::vec2(-1.0f) : uv[i] + offset});
}

namespace {
// A fixed value in 0..1 for confetti piece `i`: how it is turned and how it flips.
float pieceHash(std::uint32_t i, std::uint32_t k) {
    // The + 1 keeps index 0 from cancelling its factor. Unsigned arithmetic wraps, and the low 16
    // bits over 65535 give 0 to 1 inclusive. Equal inputs give equal results, so a piece keeps its
    // look for as long as it keeps its index.
    std::uint32_t h = (i + 1u) * 0x9E3779B1u ^ (k + 1u) * 0x85EBCA77u;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFu) / 65535.0f;
}
}  // namespace

void EffectsPass::draw(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats) {
    stats.particles = static_cast<int>(f.particles.size());
    staging_.clear();
    for (const BlobShadow& s : f.shadows) {
        const glm::vec3 c = s.center + glm::vec3(0.0f, 0.015f, 0.0f);  // just above the ground, under the caster
        const float r = s.radius;
        // Flat in XZ. The shader's soft factor makes the middle darker than the strength alone:
        // 0.5 gives an alpha of 0.8 there.
        quad(c + glm::vec3(-r, 0, -r), c + glm::vec3(r, 0, -r), c + glm::vec3(r, 0, r), c + glm::vec3(-r, 0, r),
             {0.0f, 0.0f, 0.0f, s.strength}, Fill::Soft);
    }
    // Camera-facing: the view's right and up in world space (rows of the view's rotation; z is mirrored).
    const glm::vec3 right(f.camera.view[0][0], f.camera.view[1][0], f.camera.view[2][0]);
    const glm::vec3 up(f.camera.view[0][1], f.camera.view[1][1], f.camera.view[2][1]);
    // A strip of n points makes n - 1 ribbons. Writing i + 1 < count rather than i < count - 1
    // matters because the count is unsigned and may be 0.
    for (const LineStrip& l : f.lines)
        for (std::uint32_t i = 0; i + 1 < l.count; ++i) {
            const LinePoint& a = f.linePoints[l.first + i];
            const LinePoint& b = f.linePoints[l.first + i + 1];
            // At right angles to both the segment and the direction to the eye, so the ribbon
            // turns its flat side to the camera. The product vanishes when the two points coincide
            // or the segment points at the eye; the camera's right then stands in, avoiding a
            // division by zero.
            glm::vec3 side = glm::cross(b.position - a.position, f.camera.position - a.position);
            const float len = glm::length(side);
            side = len > 1e-6f ? side / len : right;
            quad(a.position - side * (a.width * 0.5f), a.position + side * (a.width * 0.5f),
                 b.position + side * (b.width * 0.5f), b.position - side * (b.width * 0.5f), l.color, Fill::Solid);
        }
    for (std::size_t i = 0; i < f.particles.size(); ++i) {
        const ParticleQuad& p = f.particles[i];
        if (p.soft) {
            // A glow: the soft light itself, and a ring of it on the ground below, so it reads as
            // being around whoever stands in it.
            const glm::vec3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
            quad(p.center - r - u, p.center + r - u, p.center + r + u, p.center - r + u, p.color, Fill::Soft);
            // Only glows centred below 3 m get a ring. It is 1.5 times as wide as the glow and
            // lies at 0.02, above blob shadows on ground at y = 0. Its alpha is raised and capped:
            // 0.5 becomes 0.9, and 0.6 becomes 1.
            if (p.center.y < 3.0f) {
                const glm::vec3 g(p.center.x, 0.02f, p.center.z);
                const float h = p.size * 0.75f;
                quad(g + glm::vec3(-h, 0, -h), g + glm::vec3(h, 0, -h), g + glm::vec3(h, 0, h), g + glm::vec3(-h, 0, h),
                     {p.color.r, p.color.g, p.color.b, std::min(1.0f, p.color.a * 1.8f)}, Fill::Ring);
            }
            continue;
        }
        // Confetti: a paper strip turned by its height and flipping as it drifts, so the burst flutters
        // as it falls; its back is a shade darker.
        const auto n = static_cast<std::uint32_t>(i);
        // Depends on position rather than time: each metre fallen turns the piece by 5 radians,
        // and a piece that hangs still doesn't spin.
        const float turn = 6.2831853f * pieceHash(n, 0) + 5.0f * p.center.y;
        const float flip = std::cos(6.2831853f * pieceHash(n, 1) + 7.0f * (p.center.x + p.center.z));
        const glm::vec3 across = right * std::cos(turn) + up * std::sin(turn);
        const glm::vec3 along = up * std::cos(turn) - right * std::sin(turn);
        // The flip narrows the strip as if it were seen edge-on. The floor of 0.15 keeps it from
        // vanishing: at size 0.1 the half width runs from 0.05 down to 0.0075, while the half
        // length stays 0.07.
        const glm::vec3 r = across * (p.size * 0.5f * std::max(std::abs(flip), 0.15f)), u = along * (p.size * 0.7f);
        glm::vec4 c = p.color;
        if (flip < 0.0f) c = glm::vec4(glm::vec3(c) * 0.75f, c.a);
        quad(p.center - r - u, p.center + r - u, p.center + r + u, p.center - r + u, c, Fill::Solid);
    }
    // Leaves before any GL state is touched; the particle count has already been set.
    if (staging_.empty()) return;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Counted in vertices and doubled on growth: 600 vertices reserve 1200, and storage is
    // allocated again only when a frame needs more than that.
    if (staging_.size() > capacity_) {
        capacity_ = staging_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_ * sizeof(Vertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)), staging_.data());
    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(uEye_, 1, &f.camera.position[0]);
    // Fog fades towards the horizon colour, so distant effects melt into the sky.
    glUniform3fv(uFogColor_, 1, &f.light.skyHorizon[0]);
    glUniform2f(uFog_, f.light.fogStart, f.light.fogEnd);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    // Ribbons and flipped quads can face either way, so neither side may be culled. Culling is
    // still off when draw returns.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(staging_.size()));
    glDisable(GL_BLEND);
    // Depth writes must come back on: glClear obeys this mask too, so a later depth clear would
    // otherwise do nothing.
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(staging_.size() / 3);
}

}  // namespace wh::gl
