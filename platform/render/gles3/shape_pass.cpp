// Instanced shapes: the instances are sorted by mesh kind into one stream buffer each frame.
#include "platform/render/gles3/shape_pass.h"

#include <cstddef>

#include "platform/render/gles3/gl_util.h"
#include "platform/render/gles3/meshes.h"

namespace wh::gl {
namespace {
constexpr std::size_t kKinds = static_cast<std::size_t>(MeshKind::Count);

const char* kVertex = R"(#version 300 es
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uEye;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec2 uFog;
out vec4 vColor;
out float vFog;
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = m * vec4(aPos, 1.0);
    // Normals under non-uniform scale: the inverse transpose of R*S is R*S^-1 = (R*S)*S^-2.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    float sun = max(dot(n, -uSunDir), 0.0);
    float sky = 0.75 + 0.25 * n.y;  // light from the sky above, less from the ground
    vColor = vec4(iColor.rgb * (uAmbient * sky + uSunColor * sun), iColor.a);
    vFog = clamp((distance(world.xyz, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uFogColor;
in vec4 vColor;
in float vFog;
out vec4 outColor;
void main() {
    outColor = vec4(mix(vColor.rgb, uFogColor, vFog), vColor.a);
}
)";

bool transparent(const ShapeInstance& s) { return s.color.a < 0.999f; }
}  // namespace

bool ShapePass::init(std::string& error) {
    program_ = makeProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uViewProj_ = glGetUniformLocation(program_, "uViewProj");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uSunDir_ = glGetUniformLocation(program_, "uSunDir");
    uSunColor_ = glGetUniformLocation(program_, "uSunColor");
    uAmbient_ = glGetUniformLocation(program_, "uAmbient");
    uFogColor_ = glGetUniformLocation(program_, "uFogColor");
    uFog_ = glGetUniformLocation(program_, "uFog");
    glGenBuffers(1, &instanceBuffer_);
    for (std::size_t k = 0; k < kKinds; ++k) {
        const MeshData data = buildMesh(static_cast<MeshKind>(k));
        Mesh& m = meshes_[k];
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
        glBindVertexArray(m.vao);
        glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                     data.vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                     data.indices.data(), GL_STATIC_DRAW);
        m.indexCount = static_cast<GLsizei>(data.indices.size());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        for (GLuint a = 2; a <= 6; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);
    return true;
}

ShapePass::~ShapePass() {
    for (Mesh& m : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteProgram(program_);
}

void ShapePass::drawRange(const Mesh& mesh, std::size_t first, std::size_t count, RenderStats& stats) {
    if (count == 0) return;
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // GLES 3.0 has no base instance: the instance attributes start at this range instead.
    const std::size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(mesh.indexCount / 3) * static_cast<long long>(count);
}

void ShapePass::drawOpaque(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats) {
    stats.shapes = static_cast<int>(f.shapes.size());
    staging_.clear();
    if (f.shapes.empty()) return;
    // Counting sort into slots: kind k opaque at 2k, transparent at 2k+1.
    starts_.fill(0);
    auto slotOf = [](const ShapeInstance& s) {
        const auto k = static_cast<std::size_t>(s.mesh) < kKinds ? static_cast<std::size_t>(s.mesh) : 0;
        return 2 * k + (transparent(s) ? 1 : 0);
    };
    for (const ShapeInstance& s : f.shapes) ++starts_[slotOf(s) + 1];
    for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    staging_.resize(f.shapes.size());
    std::array<std::size_t, 2 * kKinds> cursor{};
    for (std::size_t i = 0; i < cursor.size(); ++i) cursor[i] = starts_[i];
    for (const ShapeInstance& s : f.shapes) {
        Instance& in = staging_[cursor[slotOf(s)]++];
        for (int c = 0; c < 4; ++c) in.model[c] = s.model[c];
        in.color = s.color;
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(staging_.size() * sizeof(Instance));
    if (staging_.size() > instanceCapacity_) {
        instanceCapacity_ = staging_.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_ * sizeof(Instance)), nullptr,
                     GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());

    glUseProgram(program_);
    glUniformMatrix4fv(uViewProj_, 1, GL_FALSE, &viewProj[0][0]);
    glUniform3fv(uEye_, 1, &f.camera.position[0]);
    glUniform3fv(uSunDir_, 1, &f.light.sunDirection[0]);
    glUniform3fv(uSunColor_, 1, &f.light.sunColor[0]);
    glUniform3fv(uAmbient_, 1, &f.light.ambient[0]);
    glUniform3fv(uFogColor_, 1, &f.light.skyHorizon[0]);
    glUniform2f(uFog_, f.light.fogStart, f.light.fogEnd);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    // The view mirrors z (see collectScene), which turns outward faces clockwise on the screen.
    glFrontFace(GL_CW);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    for (std::size_t k = 0; k < kKinds; ++k)
        drawRange(meshes_[k], starts_[2 * k], starts_[2 * k + 1] - starts_[2 * k], stats);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

void ShapePass::drawTransparent(RenderStats& stats) {
    if (staging_.empty()) return;
    glUseProgram(program_);  // its uniforms were set by drawOpaque this frame
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (std::size_t k = 0; k < kKinds; ++k)
        drawRange(meshes_[k], starts_[2 * k + 1], starts_[2 * k + 2] - starts_[2 * k + 1], stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace wh::gl
