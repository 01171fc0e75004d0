// Instanced shapes: each frame the shapes in view are sorted by mesh, detail and blend into one stream
// buffer, and each non-empty bin is one draw call. The still opaque ones come from the bake instead.
#include "platform/render/gles3/detail/shape_pass.h"

#include <algorithm>
#include <cstddef>

#include "platform/render/gles3/detail/gl_util.h"
#include "platform/render/gles3/detail/meshes.h"
#include "platform/render/renderer.h"

namespace wh::gl {
namespace {
constexpr std::size_t kKinds = ShapePass::kKinds;
constexpr std::uint16_t kCulled = 0xFFFF;
// Below this many pixels of half size on the screen a round mesh is drawn coarse: its outline moves by
// about two pixels, and each instance costs a third to a half of the triangles.
constexpr float kFarBelowPixels = 20.0f;
// A shape whose largest half size is below this on the screen covers no pixel centre worth drawing.
constexpr float kDropBelowPixels = 0.4f;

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
uniform float uVary;
uniform vec3 uFogColor;
out vec4 vColor;
void main() {
    mat4 m = mat4(iModel0, iModel1, iModel2, iModel3);
    vec4 world = m * vec4(aPos, 1.0);
    // Normals under non-uniform scale: the inverse transpose of R*S is R*S^-1 = (R*S)*S^-2.
    vec3 s2 = vec3(dot(m[0].xyz, m[0].xyz), dot(m[1].xyz, m[1].xyz), dot(m[2].xyz, m[2].xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    float sun = max(dot(n, -uSunDir), 0.0);
    float sky = 0.75 + 0.25 * n.y;  // light from the sky above, less from the ground
    // Ground: broad patches a little lighter or darker, greener or yellower, by where they lie (on
    // what faces up only, so a plane stood on its side stays even). Behind a branch on the draw's own
    // setting: the sines would cost every vertex of every other shape more than its light does.
    vec3 base = iColor.rgb;
    if (uVary > 0.5) {
        float vary = clamp(n.y * 4.0 - 3.0, 0.0, 1.0);
        vec2 q = world.xz;
        float patches = sin(q.x * 0.43 + 1.7 * sin(q.y * 0.29)) * sin(q.y * 0.37 + 1.3 * sin(q.x * 0.23));
        float drift = sin((q.x - q.y) * 0.11 + 0.8 * sin(q.x * 0.07));
        base = base * (1.0 + vary * 0.08 * patches) + vary * 0.035 * drift * vec3(0.9, 0.6, -0.5);
    }
    // Fog too is mixed in here: each pixel then only passes its colour on.
    float fog = clamp((distance(world.xyz, uEye) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    vColor = vec4(mix(base * (uAmbient * sky + uSunColor * sun), uFogColor, fog), iColor.a);
    gl_Position = uViewProj * world;
}
)";

const char* kFragment = R"(#version 300 es
precision mediump float;
in vec4 vColor;
out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

bool transparent(const ShapeInstance& s) { return s.color.a < 0.999f; }

std::size_t kindOf(const ShapeInstance& s) {
    return static_cast<std::size_t>(s.mesh) < kKinds ? static_cast<std::size_t>(s.mesh) : 0;
}

// A broad, flat, level box at the ground's height is ground: drawn with a grid on top.
bool groundSlab(const ShapeInstance& s, float sx, float sy, float sz) {
    return static_cast<Shape>(kindOf(s)) == Shape::Box && sx >= 8.0f && sz >= 8.0f && sy <= 0.25f * std::min(sx, sz) &&
           s.model[1].y >= 0.99f * sy && s.model[3].y + 0.5f * sy <= 0.5f;
}

// What may be drawn from the bake: opaque shapes lit as the rest (the ground and planes vary their
// colour by a setting of their own draw).
bool bakeable(const ShapeInstance& s) {
    if (transparent(s) || static_cast<Shape>(kindOf(s)) == Shape::Plane) return false;
    return !groundSlab(s, glm::length(glm::vec3(s.model[0])), glm::length(glm::vec3(s.model[1])),
                       glm::length(glm::vec3(s.model[2])));
}

bool same(const ShapeInstance& a, const ShapeInstance& b) {
    return a.mesh == b.mesh && a.model == b.model && a.color == b.color;
}

// The view's six planes (inward normals, unit length) from its view-projection.
std::array<glm::vec4, 6> frustumPlanes(const glm::mat4& vp) {
    const glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]), r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]),
        r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]), r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    std::array<glm::vec4, 6> planes{r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (glm::vec4& p : planes) p /= std::max(glm::length(glm::vec3(p)), 1e-12f);
    return planes;
}

// The mesh a shape is drawn with, or kCulled: outside the view or smaller than a pixel.
struct Chooser {
    std::array<glm::vec4, 6> planes;
    glm::vec4 depthRow;   // clip w: the distance in front of the camera
    float pixelsPerUnit;  // at distance 1
    std::size_t operator()(const ShapeInstance& s) const {
        const std::size_t kind = kindOf(s);
        const glm::vec3 c(s.model[3]);
        const float sx = glm::length(glm::vec3(s.model[0])), sy = glm::length(glm::vec3(s.model[1])),
                    sz = glm::length(glm::vec3(s.model[2]));
        // The unit box's corners under the model's linear part lie within half the sum of its columns.
        const float bound = 0.5f * (sx + sy + sz);
        for (const glm::vec4& p : planes)
            if (glm::dot(glm::vec3(p), c) + p.w < -bound) return kCulled;
        if (const float depth = glm::dot(glm::vec3(depthRow), c) + depthRow.w; depth > bound) {
            const float halfPixels = 0.5f * std::max(sx, std::max(sy, sz)) * pixelsPerUnit / depth;
            if (halfPixels < kDropBelowPixels) return kCulled;
            if (halfPixels < kFarBelowPixels) return kind * kDetails + static_cast<std::size_t>(Detail::Far);
        }
        // A plane keeps its grid only when it is broad: on a small one the light is the same all over.
        if (static_cast<Shape>(kind) == Shape::Plane && std::max(sx, sz) < 8.0f)
            return kind * kDetails + static_cast<std::size_t>(Detail::Far);
        if (groundSlab(s, sx, sy, sz)) return ShapePass::kGroundMesh;
        return kind * kDetails;
    }
};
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
    uVary_ = glGetUniformLocation(program_, "uVary");
    glGenBuffers(1, &instanceBuffer_);
    for (std::size_t i = 0; i < kMeshes; ++i) {
        const MeshData data = i == kGroundMesh
                                  ? buildGroundSlab()
                                  : buildMesh(static_cast<Shape>(i / kDetails), static_cast<Detail>(i % kDetails));
        Mesh& m = meshes_[i];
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
    for (std::size_t d = 0; d < kDetails; ++d)
        for (std::size_t k = 0; k < kKinds; ++k)
            unitMeshes_[d][k] = buildMesh(static_cast<Shape>(k), static_cast<Detail>(d));
    for (auto [vao, vbo, ibo] : {std::array<GLuint*, 3>{&bakeVao_, &bakeVbo_, &bakeIbo_},
                                 std::array<GLuint*, 3>{&streamVao_, &streamVbo_, &streamIbo_}}) {
        glGenVertexArrays(1, vao);
        glGenBuffers(1, vbo);
        glGenBuffers(1, ibo);
        glBindVertexArray(*vao);
        glBindBuffer(GL_ARRAY_BUFFER, *vbo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BakedVertex),
                              reinterpret_cast<const void*>(offsetof(BakedVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(BakedVertex),
                              reinterpret_cast<const void*>(offsetof(BakedVertex, normal)));
        glEnableVertexAttribArray(6);
        glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(BakedVertex),
                              reinterpret_cast<const void*>(offsetof(BakedVertex, color)));
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *ibo);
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
    for (const GLuint vao : {bakeVao_, streamVao_}) glDeleteVertexArrays(1, &vao);
    for (const GLuint b : {bakeVbo_, bakeIbo_, streamVbo_, streamIbo_}) glDeleteBuffers(1, &b);
    glDeleteProgram(program_);
}

void ShapePass::drawRange(std::size_t mesh, std::size_t first, std::size_t count, RenderStats& stats) {
    if (count == 0) return;
    const Mesh& m = meshes_[mesh];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // GLES 3.0 has no base instance: the instance attributes start at this range instead.
    const std::size_t base = first * sizeof(Instance);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<const void*>(base + i * sizeof(glm::vec4)));
    glVertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    const bool ground = mesh == kGroundMesh || mesh / kDetails == static_cast<std::size_t>(Shape::Plane);
    glUniform1f(uVary_, ground ? 1.0f : 0.0f);
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(m.indexCount / 3) * static_cast<long long>(count);
}

void ShapePass::drawBins(bool transparent, RenderStats& stats) {
    const std::size_t t = transparent ? 1 : 0;
    for (std::size_t m = 0; m < kMeshes; ++m)
        drawRange(m, starts_[2 * m + t], starts_[2 * m + t + 1] - starts_[2 * m + t], stats);
}

void ShapePass::updateBake(const DrawFrame& f) {
    const std::size_t n = f.shapes.size(), known = std::min(n, seen_.size());
    std::size_t changed = 0;
    for (std::size_t i = 0; i < known; ++i)
        if (!same(f.shapes[i], seen_[i])) ++changed;
    // A list that changed length and most of its shapes is a new picture (another scene, or shapes
    // shifted along the list): all of it counts as first seen rather than waiting to be still again.
    const bool fresh = n != seen_.size() && 2 * changed > known;
    quiet_.resize(n, kStillFrames);
    for (std::size_t i = 0; i < known; ++i) {
        if (fresh || same(f.shapes[i], seen_[i]))
            quiet_[i] = fresh ? kStillFrames : static_cast<std::uint16_t>(std::min<int>(quiet_[i] + 1, kStillFrames));
        else
            quiet_[i] = 0;
    }
    seen_.assign(f.shapes.begin(), f.shapes.end());
    still_.resize(n);
    bakedCount_ = 0;
    for (std::size_t i = 0; i < n; ++i) {
        still_[i] = quiet_[i] >= kStillFrames && bakeable(f.shapes[i]) ? 1 : 0;
        bakedCount_ += still_[i];
    }
    // A handful of shapes costs little drawn instanced, where each is culled and sized on its own.
    if (bakedCount_ < kBakeFewest) {
        std::fill(still_.begin(), still_.end(), std::uint8_t{0});
        bakedCount_ = 0;
    }
    if (still_ == inBake_) return;
    // Any change to a baked shape takes it out of the set, so the same set means the same vertices.
    inBake_ = still_;
    rebake(f);
}

void ShapePass::place(const ShapeInstance& s, const MeshData& unit, std::vector<BakedVertex>& vertices,
                      std::vector<std::uint32_t>& indices) {
    const glm::mat4& m = s.model;
    const glm::mat3 linear(m);
    // As the vertex shader lights an instance: normals by the inverse transpose, (R*S)*S^-2.
    const glm::vec3 s2(glm::dot(linear[0], linear[0]), glm::dot(linear[1], linear[1]), glm::dot(linear[2], linear[2]));
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (const MeshVertex& v : unit.vertices) {
        const glm::vec3 n = linear * (v.normal / glm::max(s2, glm::vec3(1e-8f)));
        const float len = glm::length(n);
        vertices.push_back({glm::vec3(m * glm::vec4(v.position, 1.0f)), len > 0.0f ? n / len : v.normal, s.color});
    }
    for (const std::uint16_t i : unit.indices) indices.push_back(base + i);
}

void ShapePass::rebake(const DrawFrame& f) {
    const std::size_t n = f.shapes.size();
    // The still shapes fall into a coarse grid over where they stand, so cells out of view are left
    // out and far ones take coarse meshes; few cells, so the draws stay few. Small shapes keep cells of
    // their own, which turn coarse nearer than the walls and roofs beside them.
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (std::size_t i = 0; i < n; ++i) {
        if (!still_[i]) continue;
        const glm::vec2 c(f.shapes[i].model[3].x, f.shapes[i].model[3].z);
        lo = glm::min(lo, c);
        hi = glm::max(hi, c);
    }
    const glm::vec2 extent = glm::max(hi - lo, glm::vec2(0.0f));
    const glm::ivec2 grid =
        glm::clamp(glm::ivec2(glm::ceil(extent / kBakeCellMin)), glm::ivec2(1), glm::ivec2(kBakeGrid));
    const glm::vec2 cellSize = glm::max(extent / glm::vec2(grid), glm::vec2(1e-3f));
    const std::size_t perSize = static_cast<std::size_t>(grid.x) * static_cast<std::size_t>(grid.y),
                      cells = 2 * perSize;
    bakeCells_.assign(cells, BakeCell{});
    std::vector<std::vector<std::uint32_t>>& members = cellMembers_;
    members.resize(cells);
    for (auto& m : members) m.clear();
    for (std::size_t i = 0; i < n; ++i) {
        if (!still_[i]) continue;
        const ShapeInstance& s = f.shapes[i];
        const glm::ivec2 g =
            glm::clamp(glm::ivec2((glm::vec2(s.model[3].x, s.model[3].z) - lo) / cellSize), glm::ivec2(0), grid - 1);
        const glm::vec3 scale(glm::length(glm::vec3(s.model[0])), glm::length(glm::vec3(s.model[1])),
                              glm::length(glm::vec3(s.model[2])));
        const float bound = 0.5f * (scale.x + scale.y + scale.z),
                    half = 0.5f * std::max(scale.x, std::max(scale.y, scale.z));
        const std::size_t cell = (half < kBakeSmall ? 0 : perSize) +
                                 static_cast<std::size_t>(g.y) * static_cast<std::size_t>(grid.x) +
                                 static_cast<std::size_t>(g.x);
        members[cell].push_back(static_cast<std::uint32_t>(i));
        BakeCell& c = bakeCells_[cell];
        c.lo = glm::min(c.lo, glm::vec3(s.model[3]) - bound);
        c.hi = glm::max(c.hi, glm::vec3(s.model[3]) + bound);
        c.half = std::max(c.half, half);
    }
    bakeVertices_.clear();
    bakeIndices_.clear();
    for (std::size_t d = 0; d < kDetails; ++d) {
        for (std::size_t cell = 0; cell < cells; ++cell) {
            bakeCells_[cell].first[d] = static_cast<GLsizei>(bakeIndices_.size());
            for (const std::uint32_t i : members[cell]) {
                const ShapeInstance& s = f.shapes[i];
                place(s, unitMeshes_[d][kindOf(s)], bakeVertices_, bakeIndices_);
            }
            bakeCells_[cell].count[d] = static_cast<GLsizei>(bakeIndices_.size()) - bakeCells_[cell].first[d];
        }
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, bakeVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bakeVertices_.size() * sizeof(BakedVertex)),
                 bakeVertices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, bakeIbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(bakeIndices_.size() * sizeof(std::uint32_t)),
                 bakeIndices_.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

void ShapePass::placedIdentity() {
    // The vertices are in the world already: the instance matrix is the identity.
    glVertexAttrib4f(2, 1.0f, 0.0f, 0.0f, 0.0f);
    glVertexAttrib4f(3, 0.0f, 1.0f, 0.0f, 0.0f);
    glVertexAttrib4f(4, 0.0f, 0.0f, 1.0f, 0.0f);
    glVertexAttrib4f(5, 0.0f, 0.0f, 0.0f, 1.0f);
    glUniform1f(uVary_, 0.0f);
}

void ShapePass::drawBake(const glm::mat4& viewProj, float pixelsPerUnit, RenderStats& stats) {
    if (bakeIndices_.empty()) return;
    const std::array<glm::vec4, 6> planes = frustumPlanes(viewProj);
    const glm::vec4 depthRow(viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]);
    glBindVertexArray(bakeVao_);
    placedIdentity();
    // Neighbouring cells drawn at the same detail lie side by side in the index buffer: one draw.
    GLsizei runFirst = 0, runCount = 0;
    const auto flush = [&] {
        if (runCount == 0) return;
        glDrawElements(GL_TRIANGLES, runCount, GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(runFirst) * sizeof(std::uint32_t)));
        ++stats.drawCalls;
        stats.triangles += runCount / 3;
        runCount = 0;
    };
    for (const BakeCell& c : bakeCells_) {
        if (c.count[0] == 0) continue;
        bool inView = true;
        for (const glm::vec4& p : planes) {
            // The box's corner farthest along the plane's normal.
            const glm::vec3 far(p.x >= 0.0f ? c.hi.x : c.lo.x, p.y >= 0.0f ? c.hi.y : c.lo.y,
                                p.z >= 0.0f ? c.hi.z : c.lo.z);
            if (glm::dot(glm::vec3(p), far) + p.w < 0.0f) inView = false;
        }
        if (!inView) continue;
        // The nearest depth of the cell's box: coarse when even its largest shape would be there.
        const glm::vec3 nearest(depthRow.x >= 0.0f ? c.lo.x : c.hi.x, depthRow.y >= 0.0f ? c.lo.y : c.hi.y,
                                depthRow.z >= 0.0f ? c.lo.z : c.hi.z);
        const float depth = glm::dot(glm::vec3(depthRow), nearest) + depthRow.w;
        if (depth > 0.0f && c.half * pixelsPerUnit / depth < kDropBelowPixels) continue;
        const std::size_t d = depth > 0.0f && c.half * pixelsPerUnit / depth < kFarBelowPixels
                                  ? static_cast<std::size_t>(Detail::Far)
                                  : 0;
        if (runCount > 0 && runFirst + runCount == c.first[d]) {
            runCount += c.count[d];
        } else {
            flush();
            runFirst = c.first[d];
            runCount = c.count[d];
        }
    }
    flush();
}

void ShapePass::drawOpaque(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats) {
    stats.shapes = static_cast<int>(f.shapes.size());
    staging_.clear();
    updateBake(f);
    if (f.shapes.empty()) return;
    const Chooser choose{frustumPlanes(viewProj),
                         {viewProj[0][3], viewProj[1][3], viewProj[2][3], viewProj[3][3]},
                         0.5f * static_cast<float>(f.screen.y) * f.camera.projection[1][1]};
    // Counting sort into bins: mesh m opaque at 2m, transparent at 2m+1.
    starts_.fill(0);
    binOf_.resize(f.shapes.size());
    streamVertices_.clear();
    streamIndices_.clear();
    for (std::size_t i = 0; i < f.shapes.size(); ++i) {
        const ShapeInstance& s = f.shapes[i];
        std::size_t mesh = still_[i] ? kCulled : choose(s);
        // What moves and is lit as the bake is placed on the CPU into this frame's one mesh: a few
        // thousand vertices cost less than an instance each in a software renderer.
        if (mesh != kCulled && mesh != kGroundMesh && !transparent(s) &&
            static_cast<Shape>(mesh / kDetails) != Shape::Plane) {
            place(s, unitMeshes_[mesh % kDetails][mesh / kDetails], streamVertices_, streamIndices_);
            mesh = kCulled;
        }
        binOf_[i] = mesh == kCulled ? kCulled : static_cast<std::uint16_t>(2 * mesh + (transparent(s) ? 1 : 0));
        if (binOf_[i] != kCulled) ++starts_[binOf_[i] + 1];
    }
    for (std::size_t i = 1; i < starts_.size(); ++i) starts_[i] += starts_[i - 1];
    staging_.resize(starts_.back());
    if (staging_.empty() && bakeIndices_.empty() && streamIndices_.empty()) return;
    std::array<std::size_t, 2 * kMeshes> cursor{};
    for (std::size_t i = 0; i < cursor.size(); ++i) cursor[i] = starts_[i];
    for (std::size_t i = 0; i < f.shapes.size(); ++i) {
        if (binOf_[i] == kCulled) continue;
        const ShapeInstance& s = f.shapes[i];
        Instance& in = staging_[cursor[binOf_[i]]++];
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
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, staging_.data());
    if (!streamIndices_.empty()) {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, streamVbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamVertices_.size() * sizeof(BakedVertex)),
                     streamVertices_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, streamIbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(streamIndices_.size() * sizeof(std::uint32_t)),
                     streamIndices_.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    }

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
    drawBake(viewProj, choose.pixelsPerUnit, stats);
    if (!streamIndices_.empty()) {
        glBindVertexArray(streamVao_);
        placedIdentity();
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(streamIndices_.size()), GL_UNSIGNED_INT, nullptr);
        ++stats.drawCalls;
        stats.triangles += static_cast<long long>(streamIndices_.size() / 3);
    }
    drawBins(false, stats);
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
    drawBins(true, stats);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(0);
}

}  // namespace wh::gl
