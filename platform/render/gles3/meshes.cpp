// Unit meshes for the shapes. To add a kind: a builder here and a case in buildMesh.
#include "platform/render/gles3/meshes.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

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

MeshData sphere() {
    MeshData m;
    std::vector<Ring> rings;
    capRings(rings, 0.0f, 0.5f, 0.5f, 4, false);
    rings.pop_back();  // the equator comes again as the first ring of the top half
    capRings(rings, 0.0f, 0.5f, 0.5f, 4, true);
    lathe(m, rings, 14);
    return m;
}

MeshData capsule() {
    // The straight part is half the height; the ends are half spheres squashed into the rest.
    MeshData m;
    std::vector<Ring> rings;
    capRings(rings, -0.25f, 0.25f, 0.5f, 3, false);
    capRings(rings, 0.25f, 0.25f, 0.5f, 3, true);
    lathe(m, rings, 14);
    return m;
}

MeshData cylinder() {
    MeshData m;
    lathe(m, {{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}}, 16);
    disc(m, 0.5f, 0.5f, 16, true);
    disc(m, -0.5f, 0.5f, 16, false);
    return m;
}

MeshData plane() {
    constexpr int n = 24;
    MeshData m;
    for (int z = 0; z <= n; ++z)
        for (int x = 0; x <= n; ++x)
            m.vertices.push_back(
                {{static_cast<float>(x) / n - 0.5f, 0.0f, static_cast<float>(z) / n - 0.5f}, {0, 1, 0}});
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
            const auto a = static_cast<Index>(z * (n + 1) + x), b = static_cast<Index>(a + 1);
            const auto c = static_cast<Index>(a + n + 1), d = static_cast<Index>(c + 1);
            m.indices.insert(m.indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// A cone with its base at y = -0.5 and its tip at y = 0.5: ears, noses, roofs of towers, hats.
MeshData cone() {
    MeshData m;
    const glm::vec2 n = glm::normalize(glm::vec2(1.0f, 0.5f));
    lathe(m, {{0.5f, -0.5f, n}, {0.0f, 0.5f, n}}, 12);
    disc(m, -0.5f, 0.5f, 12, false);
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
MeshData torus() {
    MeshData m;
    constexpr int around = 16, tube = 6;
    constexpr float R = 0.4f, r = 0.1f;
    for (int i = 0; i <= around; ++i) {
        const float a = glm::two_pi<float>() * static_cast<float>(i) / around;
        const glm::vec3 dir(std::cos(a), 0, std::sin(a));
        for (int j = 0; j <= tube; ++j) {
            const float b = glm::two_pi<float>() * static_cast<float>(j) / tube;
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
}  // namespace

MeshData buildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Sphere:
            return sphere();
        case MeshKind::Capsule:
            return capsule();
        case MeshKind::Cylinder:
            return cylinder();
        case MeshKind::Plane:
            return plane();
        case MeshKind::Cone:
            return cone();
        case MeshKind::Wedge:
            return wedge();
        case MeshKind::Torus:
            return torus();
        case MeshKind::Box:
        case MeshKind::Count:
            break;
    }
    return box();
}

}  // namespace wh::gl
