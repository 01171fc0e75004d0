// The far meshes simplified from the dense near ones: far fewer triangles, still closed where the near
// mesh is, the same outline within a fraction of a pixel at the distance they are drawn from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "platform/render/gles3/detail/meshes.h"

using namespace wh;

namespace {
struct Triangle {
    glm::vec3 a, b, c;
};

std::vector<Triangle> triangles(const gl::MeshData& m) {
    std::vector<Triangle> out;
    for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3)
        out.push_back({m.vertices.at(m.indices[t]).position, m.vertices.at(m.indices[t + 1]).position,
                       m.vertices.at(m.indices[t + 2]).position});
    return out;
}

// The closest point of a triangle to p, by the region of the triangle's plane p falls in.
glm::vec3 closestOnTriangle(glm::vec3 p, const Triangle& t) {
    const glm::vec3 ab = t.b - t.a, ac = t.c - t.a, ap = p - t.a;
    const float d1 = glm::dot(ab, ap), d2 = glm::dot(ac, ap);
    if (d1 <= 0 && d2 <= 0) return t.a;
    const glm::vec3 bp = p - t.b;
    const float d3 = glm::dot(ab, bp), d4 = glm::dot(ac, bp);
    if (d3 >= 0 && d4 <= d3) return t.b;
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return t.a + ab * (d1 / (d1 - d3));
    const glm::vec3 cp = p - t.c;
    const float d5 = glm::dot(ab, cp), d6 = glm::dot(ac, cp);
    if (d6 >= 0 && d5 <= d6) return t.c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return t.a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return t.b + (t.c - t.b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float denom = 1.0f / (va + vb + vc);
    return t.a + ab * (vb * denom) + ac * (vc * denom);
}

float distanceToSurface(glm::vec3 p, const std::vector<Triangle>& surface) {
    float best = 1e9f;
    for (const Triangle& t : surface) best = std::min(best, glm::distance(p, closestOnTriangle(p, t)));
    return best;
}

// The edges that one triangle uses, after welding the positions the builders repeat along seams.
std::vector<std::pair<glm::vec3, glm::vec3>> borderEdges(const gl::MeshData& m) {
    auto key = [](glm::vec3 p) {
        return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
    };
    std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, std::pair<int, std::pair<glm::vec3, glm::vec3>>> uses;
    for (const Triangle& t : triangles(m))
        for (auto [a, b] : {std::pair{t.a, t.b}, std::pair{t.b, t.c}, std::pair{t.c, t.a}}) {
            auto ka = key(a), kb = key(b);
            if (ka == kb) continue;  // a sliver at a pole
            if (kb < ka) std::swap(ka, kb);
            auto& [n, edge] = uses[{ka, kb}];
            ++n;
            edge = {a, b};
        }
    std::vector<std::pair<glm::vec3, glm::vec3>> border;
    for (const auto& [k, use] : uses)
        if (use.first == 1) border.push_back(use.second);
    return border;
}
}  // namespace

TEST(FarMeshes, HaveFarFewerTrianglesStayClosedAndKeepTheOutlineAndNormals) {
    struct Case {
        Shape kind;
        bool closed;
    };
    // The kinds whose near mesh is dense enough to be simplified (the others are hand-built).
    for (const Case& c :
         {Case{Shape::Sphere, true}, Case{Shape::Capsule, true}, Case{Shape::Torus, true}, Case{Shape::Plane, false}}) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        const gl::MeshData near = gl::buildMesh(c.kind, gl::Detail::Near), far = gl::buildMesh(c.kind, gl::Detail::Far);
        // At most half the triangles, and fewer vertices.
        EXPECT_LE(far.indices.size() * 2, near.indices.size());
        EXPECT_LT(far.vertices.size(), near.vertices.size());

        // A hole or a torn seam would show as border edges; the plane's border is its square outline.
        const auto border = borderEdges(far);
        if (c.closed)
            EXPECT_TRUE(border.empty()) << border.size() << " border edges";
        else
            for (const auto& [a, b] : border)
                for (glm::vec3 p : {a, b, 0.5f * (a + b)})
                    EXPECT_NEAR(std::max(std::abs(p.x), std::abs(p.z)), 0.5f, 1e-5f) << "a hole in the plane";

        // Both ways: each near vertex lies close to the far surface and each far face close to the near
        // one. 0.06 of the unit mesh is under two and a half pixels where the far mesh takes over (the
        // hand-built far meshes were up to 0.068 off).
        const auto nearSurface = triangles(near), farSurface = triangles(far);
        float worst = 0.0f;
        for (const gl::MeshVertex& v : near.vertices)
            worst = std::max(worst, distanceToSurface(v.position, farSurface));
        for (const Triangle& t : farSurface)
            for (glm::vec3 p : {(t.a + t.b + t.c) / 3.0f, 0.5f * (t.a + t.b), 0.5f * (t.b + t.c), 0.5f * (t.c + t.a)})
                worst = std::max(worst, distanceToSurface(p, nearSurface));
        EXPECT_LT(worst, 0.06f);

        // The vertices that survive are near vertices with their own normals, not averaged or moved ones.
        for (const gl::MeshVertex& v : far.vertices)
            EXPECT_TRUE(std::any_of(near.vertices.begin(), near.vertices.end(),
                                    [&](const gl::MeshVertex& n) {
                                        return glm::distance(n.position, v.position) < 1e-4f &&
                                               glm::distance(n.normal, v.normal) < 1e-4f;
                                    }))
                << "a far vertex at " << v.position.x << ", " << v.position.y << ", " << v.position.z;
    }
}
