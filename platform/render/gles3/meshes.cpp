// Unit meshes for the shapes: hand-built near meshes, and far ones simplified from them where the near
// mesh is dense. To add a kind: a builder here and a case in nearMesh (and farTriangles if it is round).
#include "platform/render/gles3/detail/meshes.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <utility>

namespace wh::gl {
namespace {

using Index = std::uint16_t;

void quad(MeshData& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n) {
    const auto base = static_cast<Index>(m.vertices.size());
    for (glm::vec3 p : {a, b, c, d}) m.vertices.push_back({p, n});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<Index>(base + i));
}

MeshData box() {
    MeshData m;
    const float h = 0.5f;
    // Each face counter-clockwise seen from outside.
    quad(m, {h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}, {1, 0, 0});
    quad(m, {-h, -h, h}, {-h, h, h}, {-h, h, -h}, {-h, -h, -h}, {-1, 0, 0});
    quad(m, {-h, h, -h}, {-h, h, h}, {h, h, h}, {h, h, -h}, {0, 1, 0});
    quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}, {0, 0, 1});
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, -h}, {h, h, -h}, {0, 0, -1});
    return m;
}

// A surface of revolution about Y from a profile of (radius, height, normal in the rz plane) rings.
struct Ring {
    float radius;
    float y;
    glm::vec2 normal;  // (outward, up)
};

void lathe(MeshData& m, const std::vector<Ring>& rings, int segments) {
    const auto base = static_cast<Index>(m.vertices.size());
    for (const Ring& r : rings)
        for (int s = 0; s <= segments; ++s) {
            const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const float c = std::cos(a), sn = std::sin(a);
            m.vertices.push_back({{r.radius * c, r.y, r.radius * sn},
                                  glm::normalize(glm::vec3(r.normal.x * c, r.normal.y, r.normal.x * sn))});
        }
    const int stride = segments + 1;
    for (std::size_t i = 0; i + 1 < rings.size(); ++i)
        for (int s = 0; s < segments; ++s) {
            const auto a = static_cast<Index>(base + static_cast<int>(i) * stride + s);
            const auto b = static_cast<Index>(a + 1);
            const auto c = static_cast<Index>(a + stride);
            const auto d = static_cast<Index>(c + 1);
            // Rings go upwards and angles turn from +X towards +Z: (a, c, b) faces outwards.
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
}

void disc(MeshData& m, float y, float radius, int segments, bool up) {
    const auto center = static_cast<Index>(m.vertices.size());
    const glm::vec3 n(0, up ? 1.0f : -1.0f, 0);
    m.vertices.push_back({{0, y, 0}, n});
    for (int s = 0; s <= segments; ++s) {
        const float a = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
        m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, n});
    }
    for (int s = 0; s < segments; ++s) {
        const auto a = static_cast<Index>(center + 1 + s), b = static_cast<Index>(a + 1);
        if (up)
            m.indices.insert(m.indices.end(), {center, b, a});
        else
            m.indices.insert(m.indices.end(), {center, a, b});
    }
}

// Rings of a (squashed) half sphere: from the equator at y0 to the pole at y0 + sign * height.
void capRings(std::vector<Ring>& rings, float y0, float height, float radius, int steps, bool top) {
    for (int i = 0; i <= steps; ++i) {
        const int k = top ? i : steps - i;
        const float a = glm::half_pi<float>() * static_cast<float>(k) / static_cast<float>(steps);
        const float r = radius * std::cos(a), h = std::sin(a);
        // The normal of an ellipse of half-axes (radius, height): (x / radius^2, y / height^2).
        const glm::vec2 n = glm::normalize(glm::vec2(std::cos(a) / radius, h / height));
        rings.push_back({std::max(r, 0.0f), top ? y0 + h * height : y0 - h * height, top ? n : glm::vec2(n.x, -n.y)});
    }
}

MeshData sphere(int segments, int steps) {
    MeshData m;
    std::vector<Ring> rings;
    capRings(rings, 0.0f, 0.5f, 0.5f, steps, false);
    rings.pop_back();  // the equator comes again as the first ring of the top half
    capRings(rings, 0.0f, 0.5f, 0.5f, steps, true);
    lathe(m, rings, segments);
    return m;
}

MeshData capsule(int segments, int steps) {
    // The straight part is half the height; the ends are half spheres squashed into the rest.
    MeshData m;
    std::vector<Ring> rings;
    capRings(rings, -0.25f, 0.25f, 0.5f, steps, false);
    capRings(rings, 0.25f, 0.25f, 0.5f, steps, true);
    lathe(m, rings, segments);
    return m;
}

MeshData cylinder(int segments) {
    MeshData m;
    lathe(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, segments);
    disc(m, 0.5f, 0.5f, segments, true);
    disc(m, -0.5f, 0.5f, segments, false);
    return m;
}

MeshData plane(int n) {
    MeshData m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back({{static_cast<float>(x) / static_cast<float>(n) - 0.5f, 0.0f,
                                   static_cast<float>(z) / static_cast<float>(n) - 0.5f},
                                  {0, 1, 0}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const auto a = static_cast<Index>(z * (n + 1) + x), b = static_cast<Index>(a + 1);
            const auto c = static_cast<Index>(a + n + 1), d = static_cast<Index>(c + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A cone with its base at y = -0.5 and its tip at y = 0.5: ears, noses, roofs of towers, hats.
MeshData cone(int segments) {
    MeshData m;
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    lathe(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, segments);
    disc(m, -0.5f, 0.5f, segments, false);
    return m;
}

// A triangular prism: a ridge along X at the top centre, the floor of the unit box below. Roofs.
MeshData wedge() {
    MeshData m;
    const float h = 0.5f;
    const glm::vec3 front = glm::normalize(glm::vec3(0, 1, 1)), back = glm::normalize(glm::vec3(0, 1, -1));
    quad(m, {-h, -h, h}, {h, -h, h}, {h, h, 0}, {-h, h, 0}, front);
    quad(m, {h, -h, -h}, {-h, -h, -h}, {-h, h, 0}, {h, h, 0}, back);
    quad(m, {-h, -h, h}, {-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {0, -1, 0});
    for (float x : {-h, h}) {
        const auto base = static_cast<Index>(m.vertices.size());
        const glm::vec3 n(x > 0 ? 1.0f : -1.0f, 0, 0);
        for (glm::vec3 p : {glm::vec3(x, -h, -h), glm::vec3(x, h, 0), glm::vec3(x, -h, h)})
            m.vertices.push_back({p, n});
        if (x > 0)
            m.indices.insert(m.indices.end(), {base, static_cast<Index>(base + 1), static_cast<Index>(base + 2)});
        else
            m.indices.insert(m.indices.end(), {base, static_cast<Index>(base + 2), static_cast<Index>(base + 1)});
    }
    return m;
}

// A ring in XZ of outer radius 0.5 and a tube of radius 0.1: collars, hoops, rims.
MeshData torus(int around, int tube) {
    MeshData m;
    constexpr float R = 0.4f, r = 0.1f;
    for (int i = 0; i <= around; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(around);
        const glm::vec3 dir(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= tube; ++j) {
            const float b = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(tube);
            const glm::vec3 n = dir * std::cos(b) + glm::vec3(0, std::sin(b), 0);
            m.vertices.push_back({dir * R + n * r, n});
        }
    }
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j) {
            const auto a = static_cast<Index>(i * (tube + 1) + j), b = static_cast<Index>(a + 1);
            const auto c = static_cast<Index>(a + tube + 1), d = static_cast<Index>(c + 1);
            m.indices.insert(m.indices.end(), {a, b, c, b, d, c});
        }
    return m;
}
// Turns every triangle of a shape that is convex around the origin to face outwards.
void windOutwards(MeshData& m) {
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
        const glm::vec3 a = m.vertices[m.indices[t]].position, b = m.vertices[m.indices[t + 1]].position,
                        c = m.vertices[m.indices[t + 2]].position;
        if (glm::dot(glm::cross(b - a, c - a), a + b + c) < 0.0f) std::swap(m.indices[t + 1], m.indices[t + 2]);
    }
}

// A box with its edges and corners bevelled: each face is an inset square with the face's normal, and
// the strips and corner triangles between them blend the normals of the faces they join, so the light
// rounds the edges. 24 vertices, 44 triangles: cushions, sofas, cases, toy blocks, hay bales.
MeshData roundedBox() {
    constexpr float h = 0.5f, inner = 0.5f - 0.12f;
    MeshData m;
    // Vertex (axis, side, su, sv): on the face across `axis` at side `side`, at the inner corner whose
    // other two coordinates have the signs su, sv (in axis order).
    auto vertex = [](int axis, int side, int su, int sv) {
        return static_cast<Index>(((axis * 2 + side) * 2 + su) * 2 + sv);
    };
    auto sign = [](int bit) { return bit ? 1.0f : -1.0f; };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            for (int su = 0; su < 2; ++su)
                for (int sv = 0; sv < 2; ++sv) {
                    glm::vec3 p(0.0f), n(0.0f);
                    const int u = (axis + 1) % 3, v = (axis + 2) % 3;
                    p[axis] = sign(side) * h;
                    p[u] = sign(su) * inner;
                    p[v] = sign(sv) * inner;
                    n[axis] = sign(side);
                    m.vertices.push_back({p, n});
                }
    // Which bits of a vertex's index hold the signs of the two other axes.
    auto onFace = [&](int axis, int side, const int signs[3]) {
        const int u = (axis + 1) % 3, v = (axis + 2) % 3;
        return vertex(axis, side, signs[u], signs[v]);
    };
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side) {
            const Index a = vertex(axis, side, 0, 0), b = vertex(axis, side, 1, 0), c = vertex(axis, side, 1, 1),
                        d = vertex(axis, side, 0, 1);
            m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
        }
    // The strip along each edge joins the two faces that meet there.
    for (int a1 = 0; a1 < 3; ++a1)
        for (int a2 = a1 + 1; a2 < 3; ++a2) {
            const int along = 3 - a1 - a2;
            for (int s1 = 0; s1 < 2; ++s1)
                for (int s2 = 0; s2 < 2; ++s2) {
                    Index q[4];
                    for (int e = 0; e < 2; ++e) {
                        int signs[3];
                        signs[a1] = s1;
                        signs[a2] = s2;
                        signs[along] = e;
                        q[e] = onFace(a1, s1, signs);
                        q[3 - e] = onFace(a2, s2, signs);
                    }
                    m.indices.insert(m.indices.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
                }
        }
    for (int c = 0; c < 8; ++c) {
        const int signs[3] = {c & 1, (c >> 1) & 1, (c >> 2) & 1};
        m.indices.insert(m.indices.end(),
                         {onFace(0, signs[0], signs), onFace(1, signs[1], signs), onFace(2, signs[2], signs)});
    }
    windOutwards(m);
    return m;
}
}  // namespace

MeshData buildGroundSlab() {
    constexpr int n = 24;
    MeshData m = box();
    // Drop the box's top face (the third quad) for a grid at the same height.
    m.vertices.erase(m.vertices.begin() + 8, m.vertices.begin() + 12);
    m.indices.erase(m.indices.begin() + 12, m.indices.begin() + 18);
    for (Index& i : m.indices)
        if (i >= 12) i = static_cast<Index>(i - 4);
    MeshData top = plane(n);
    const auto base = static_cast<Index>(m.vertices.size());
    for (MeshVertex v : top.vertices) {
        v.position.y = 0.5f;
        m.vertices.push_back(v);
    }
    for (Index i : top.indices) m.indices.push_back(static_cast<Index>(base + i));
    return m;
}

namespace {
MeshData nearMesh(Shape kind) {
    switch (kind) {
        case Shape::Sphere:
            return sphere(14, 4);
        case Shape::Capsule:
            return capsule(14, 3);
        case Shape::Cylinder:
            return cylinder(16);
        case Shape::Plane:
            return plane(24);
        case Shape::Cone:
            return cone(12);
        case Shape::Wedge:
            return wedge();
        case Shape::Torus:
            return torus(16, 6);
        case Shape::RoundedBox:
            return roundedBox();
        case Shape::Box:
        case Shape::Count:
            break;
    }
    return box();
}

// The triangles the far mesh of a dense kind is simplified towards (0: the kind is cheap enough to keep
// a hand-built far mesh); it stops at this or at kFarError, whichever it meets first. The thin torus
// needs half its triangles to stay within the allowance.
std::size_t farTriangles(Shape kind) {
    switch (kind) {
        case Shape::Sphere:
            return 64;
        case Shape::Capsule:
            return 80;
        case Shape::Torus:
            return 96;
        case Shape::Plane:
            return 32;
        default:
            return 0;
    }
}

// Small kinds: a few dozen triangles near, fewer segments far (the rounded box's bevels vanish at a
// distance, so it is a plain box there).
MeshData handBuiltFar(Shape kind) {
    switch (kind) {
        case Shape::Cylinder:
            return cylinder(8);
        case Shape::Cone:
            return cone(6);
        case Shape::RoundedBox:
            return box();
        default:
            return nearMesh(kind);
    }
}

// How far the simplifier may move the surface, in units of the unit mesh: the far mesh is drawn below
// 20 pixels of half size (shape_pass.cpp), where half a unit is 20 pixels, so this is about a pixel.
constexpr float kFarError = 0.052f;

// The total length of the edges that only one triangle uses: zero for a closed mesh.
float borderLength(const std::vector<unsigned>& indices, const std::vector<MeshVertex>& vertices) {
    std::map<std::pair<unsigned, unsigned>, int> uses;
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) {
            const unsigned a = indices[t + static_cast<std::size_t>(e)],
                           b = indices[t + static_cast<std::size_t>((e + 1) % 3)];
            ++uses[{std::min(a, b), std::max(a, b)}];
        }
    float length = 0.0f;
    for (const auto& [edge, n] : uses)
        if (n == 1) length += glm::distance(vertices[edge.first].position, vertices[edge.second].position);
    return length;
}

// The near mesh simplified to about `targetTriangles`, moving its surface by no more than kFarError;
// the vertices that survive keep their normals. Gives the near mesh back when the result is unusable.
MeshData simplifiedFar(const MeshData& near, std::size_t targetTriangles) {
    // Weld on position: the builders repeat their seam columns and pole rings, and the copies differ in
    // the last bits (sin(2 pi) is not 0), so positions are snapped to a fine grid first (+0 folds -0 in).
    const std::size_t count = near.vertices.size();
    std::vector<glm::vec3> snapped(count);
    for (std::size_t i = 0; i < count; ++i)
        snapped[i] = glm::round(near.vertices[i].position * 65536.0f) / 65536.0f + glm::vec3(0.0f);
    std::vector<unsigned> remap(count);
    const std::size_t unique = meshopt_generateVertexRemap(remap.data(), near.indices.data(), near.indices.size(),
                                                           snapped.data(), count, sizeof(glm::vec3));
    std::vector<MeshVertex> welded(unique);
    meshopt_remapVertexBuffer(welded.data(), near.vertices.data(), count, sizeof(MeshVertex), remap.data());
    std::vector<unsigned> indices;
    for (std::size_t t = 0; t + 2 < near.indices.size(); t += 3) {
        const unsigned a = remap[near.indices[t]], b = remap[near.indices[t + 1]], c = remap[near.indices[t + 2]];
        // The slivers at a pole close up into a point once welded.
        if (a != b && b != c && a != c) indices.insert(indices.end(), {a, b, c});
    }

    std::vector<unsigned> simple(indices.size());
    simple.resize(meshopt_simplify(
        simple.data(), indices.data(), indices.size(), &welded[0].position.x, unique, sizeof(MeshVertex),
        targetTriangles * 3, kFarError / meshopt_simplifyScale(&welded[0].position.x, unique, sizeof(MeshVertex))));
    // Nothing left, or a hole opened (or a corner cut) in the outline: the border must stay as long.
    const float border = borderLength(indices, welded);
    if (simple.empty() || std::abs(borderLength(simple, welded) - border) > 1e-3f * border + 1e-5f) return near;

    meshopt_optimizeVertexCache(simple.data(), simple.data(), simple.size(), unique);
    std::vector<MeshVertex> vertices(unique);
    vertices.resize(meshopt_optimizeVertexFetch(vertices.data(), simple.data(), simple.size(), welded.data(), unique,
                                                sizeof(MeshVertex)));
    MeshData far;
    far.vertices = std::move(vertices);
    far.indices.assign(simple.begin(), simple.end());
    return far;
}
}  // namespace

MeshData buildMesh(Shape kind, Detail detail) {
    if (detail == Detail::Near) return nearMesh(kind);
    // Simplified once for the whole program: the renderer and the bake both ask for them.
    static const std::array<MeshData, static_cast<std::size_t>(Shape::Count)> far = [] {
        std::array<MeshData, static_cast<std::size_t>(Shape::Count)> meshes;
        for (std::size_t k = 0; k < meshes.size(); ++k) {
            const auto s = static_cast<Shape>(k);
            const std::size_t target = farTriangles(s);
            meshes[k] = target ? simplifiedFar(nearMesh(s), target) : handBuiltFar(s);
        }
        return meshes;
    }();
    const auto k = static_cast<std::size_t>(kind);
    return k < far.size() ? far[k] : box();
}

}  // namespace wh::gl
