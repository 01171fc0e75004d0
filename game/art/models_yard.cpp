// Models of the back yard: the house, the shed, fences and a gate, trees and bushes, flower beds, the
// vegetable patch, the paths, the dog's kennel, a washing line and a bird bath. Scenery is static and
// seen from the follow camera, so it is mostly boxes and wedges (cheap in vertices) with a few spheres
// and cones where roundness reads.
// Model space: metres, the origin on the ground at the footprint's middle, the front towards +Z.
#include <array>
#include <cmath>
#include <vector>

#include "game/art/kit.h"

namespace game::art {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr vec4 kTrim{0.97f, 0.96f, 0.92f, 1}, kGlass{0.55f, 0.74f, 0.88f, 1}, kStone{0.62f, 0.6f, 0.56f, 1},
    kSoil{0.4f, 0.27f, 0.16f, 1}, kLeaf{0.3f, 0.6f, 0.25f, 1}, kBark{0.42f, 0.3f, 0.2f, 1},
    kTimber{0.55f, 0.38f, 0.24f, 1};

using Kit = Builder;

// A window in a wall facing +Z whose outer face is at `z`: frame, pane, cross bars, sill, shutters.
void window(Kit& k, float x, float y, float z, vec2 size, vec4 shutters) {
    k.box({x, y, z + 0.02f}, {size.x + 0.2f, size.y + 0.2f, 0.04f}, kTrim)
        .box({x, y, z + 0.04f}, {size.x, size.y, 0.04f}, kGlass)
        .box({x, y, z + 0.07f}, {0.07f, size.y, 0.03f}, kTrim)
        .box({x, y, z + 0.07f}, {size.x, 0.07f, 0.03f}, kTrim)
        .box({x, y - size.y * 0.5f - 0.12f, z + 0.1f}, {size.x + 0.35f, 0.08f, 0.2f}, kTrim);
    for (float side : {-1.0f, 1.0f})
        k.box({x + side * (size.x * 0.5f + 0.33f), y, z + 0.03f}, {0.42f, size.y + 0.1f, 0.05f}, shutters);
}

// A roof of two slopes meeting at a ridge along X, `size` wide, high and deep, its eaves at `eaves`.
// Two boards rather than a wedge, so the gable walls beneath show at the ends.
void pitchedRoof(Kit& k, vec3 size, float eaves, vec4 color) {
    const float half = size.z * 0.5f, slope = std::sqrt(half * half + size.y * size.y);
    const float degrees = glm::degrees(std::atan2(size.y, half)), t = 0.16f;
    for (float side : {-1.0f, 1.0f}) {
        // The board's middle, lifted off the slope by half its thickness along the slope's normal.
        const vec2 n = glm::normalize(vec2(size.y, half)) * (t * 0.5f);
        k.box({0, eaves + size.y * 0.5f + n.y, side * (half * 0.5f + n.x)}, {size.x, t, slope}, color,
              {side * degrees, 0, 0});
    }
}

// Two storeys, 18 m by 5 m, a red tiled roof with its ridge along X, the back door at x = -4.
void house(Model& m) {
    Kit k{m};
    const vec4 walls{0.96f, 0.88f, 0.72f, 1}, roof{0.74f, 0.3f, 0.22f, 1}, brick{0.68f, 0.34f, 0.26f, 1},
        shutters{0.32f, 0.52f, 0.4f, 1}, door{0.22f, 0.42f, 0.62f, 1};
    const float front = 2.5f;
    k.box({0, 2.4f, 0}, {18, 4.8f, 5}, walls)
        .box({0, 0.2f, 0}, {18.12f, 0.4f, 5.12f}, kStone)
        .box({0, 2.55f, 0}, {18.08f, 0.12f, 5.08f}, kTrim)
        .box({0, 4.75f, 0}, {18.3f, 0.14f, 5.4f}, kTrim)
        .shape(Shape::Wedge, {0, 4.8f + 1.13f, 0}, {18.0f, 2.26f, 5.0f}, walls)
        .box({0, 7.62f, 0}, {18.95f, 0.12f, 0.2f}, {0.55f, 0.22f, 0.16f, 1})
        .box({5.5f, 6.7f, -0.9f}, {0.85f, 2.6f, 0.85f}, brick)
        .box({5.5f, 8.05f, -0.9f}, {1.05f, 0.16f, 1.05f}, kStone);
    pitchedRoof(k, {18.9f, 2.8f, 6.2f}, 4.8f, roof);
    // The back door to the yard, its step and a little canopy.
    const float dx = -4.0f;
    k.box({dx, 1.3f, front + 0.02f}, {1.45f, 2.35f, 0.04f}, kTrim)
        .box({dx, 1.25f, front + 0.05f}, {1.1f, 2.1f, 0.05f}, door)
        .box({dx, 1.62f, front + 0.09f}, {0.7f, 0.5f, 0.03f}, kGlass)
        .box({dx + 0.38f, 1.2f, front + 0.1f}, {0.08f, 0.08f, 0.08f}, {0.95f, 0.8f, 0.3f, 1})
        .box({dx, 0.1f, front + 0.4f}, {1.9f, 0.2f, 0.8f}, kStone)
        .shape(Shape::Wedge, {dx, 2.78f, front + 0.45f}, {2.2f, 0.45f, 0.9f}, roof);
    for (float x : {-7.0f, -1.0f, 2.5f, 6.5f}) window(k, x, 1.55f, front, {1.3f, 1.2f}, shutters);
    for (float x : {-7.0f, -4.0f, -1.0f, 2.5f, 6.5f}) window(k, x, 3.65f, front, {1.2f, 1.05f}, shutters);
    // A window box of flowers under two of the ground-floor windows.
    for (float x : {-1.0f, 2.5f}) {
        k.box({x, 0.72f, front + 0.15f}, {1.4f, 0.24f, 0.28f}, kTimber);
        for (int i = 0; i < 4; ++i)
            k.box({x - 0.5f + 0.33f * static_cast<float>(i), 0.9f, front + 0.15f}, {0.2f, 0.14f, 0.2f},
                  i % 2 ? vec4(0.95f, 0.35f, 0.45f, 1) : vec4(1.0f, 0.85f, 0.25f, 1));
    }
    // The gable ends have a window each.
    for (float side : {-1.0f, 1.0f}) {
        k.box({side * 9.02f, 1.6f, 0}, {0.05f, 1.4f, 1.5f}, kTrim)
            .box({side * 9.04f, 1.6f, 0}, {0.05f, 1.2f, 1.3f}, kGlass);
        k.box({side * 9.02f, 3.7f, 0}, {0.05f, 1.2f, 1.3f}, kTrim)
            .box({side * 9.04f, 3.7f, 0}, {0.05f, 1.0f, 1.1f}, kGlass);
    }
    // A downpipe at each front corner.
    for (float side : {-1.0f, 1.0f})
        k.shape(Shape::Cylinder, {side * 8.8f, 2.4f, front + 0.12f}, {0.12f, 4.8f, 0.12f}, kTrim);
}

// A garden shed of boards, 4 m by 4 m, with a felt roof, a braced door and a small window.
void shed(Model& m) {
    Kit k{m};
    const vec4 boards{0.66f, 0.47f, 0.32f, 1}, seam{0.5f, 0.35f, 0.24f, 1}, felt{0.24f, 0.36f, 0.33f, 1},
        door{0.36f, 0.52f, 0.42f, 1};
    k.box({0, 1.2f, 0}, {4, 2.4f, 4}, boards).shape(Shape::Wedge, {0, 2.4f + 0.51f, 0}, {4.0f, 1.02f, 4.0f}, boards);
    pitchedRoof(k, {4.6f, 1.2f, 4.7f}, 2.4f, felt);
    for (int i = 0; i < 7; ++i) {
        const float t = -1.5f + 0.5f * static_cast<float>(i);
        k.box({t, 1.2f, 2.01f}, {0.04f, 2.4f, 0.02f}, seam).box({2.01f, 1.2f, t}, {0.02f, 2.4f, 0.04f}, seam);
        k.box({-2.01f, 1.2f, t}, {0.02f, 2.4f, 0.04f}, seam);
    }
    for (float x : {-2.0f, 2.0f})
        for (float z : {-2.0f, 2.0f}) k.box({x, 1.2f, z}, {0.16f, 2.42f, 0.16f}, seam);
    k.box({0.6f, 1.0f, 2.04f}, {1.1f, 2.0f, 0.05f}, door)
        .box({0.6f, 0.45f, 2.08f}, {1.0f, 0.12f, 0.03f}, kTrim)
        .box({0.6f, 1.55f, 2.08f}, {1.0f, 0.12f, 0.03f}, kTrim)
        .box({0.6f, 1.0f, 2.08f}, {0.1f, 1.2f, 0.03f}, kTrim, {0, 0, -40})
        .box({0.2f, 1.0f, 2.11f}, {0.06f, 0.18f, 0.04f}, {0.2f, 0.2f, 0.22f, 1})
        .box({-1.05f, 1.5f, 2.03f}, {0.9f, 0.7f, 0.04f}, kTrim)
        .box({-1.05f, 1.5f, 2.05f}, {0.74f, 0.54f, 0.04f}, kGlass)
        .box({0, 0.08f, 2.35f}, {1.6f, 0.16f, 0.7f}, kStone);
}

// Ten metres of board fence, 1.5 m high, posts and rails on the yard side (+Z).
void fence(Model& m) {
    Kit k{m};
    const vec4 boards{0.8f, 0.62f, 0.42f, 1}, dark{0.62f, 0.45f, 0.3f, 1};
    k.box({0, 0.78f, 0}, {10, 1.4f, 0.05f}, boards)
        .box({0, 0.35f, 0.05f}, {10, 0.1f, 0.06f}, dark)
        .box({0, 1.2f, 0.05f}, {10, 0.1f, 0.06f}, dark)
        .box({0, 1.5f, 0}, {10, 0.06f, 0.12f}, dark);
    for (int i = 0; i < 5; ++i) {
        const float x = -5.0f + 2.5f * static_cast<float>(i);
        k.box({x, 0.8f, 0.07f}, {0.14f, 1.62f, 0.14f}, dark);
    }
}

void trunk(Kit& k, float height, float width) {
    k.shape(Shape::Cylinder, {0, height * 0.5f, 0}, {width, height, width}, kBark)
        .shape(Shape::Cylinder, {0.32f, height * 0.85f, 0}, {width * 0.4f, height * 0.4f, width * 0.4f}, kBark,
               {0, 0, -38});
}

// A broad tree of three leafy lumps; the apple tree carries red apples on its crown.
void tree(Model& m, bool apples) {
    Kit k{m};
    trunk(k, 2.4f, 0.45f);
    const vec4 light{0.38f, 0.68f, 0.28f, 1}, dark{0.25f, 0.52f, 0.22f, 1};
    k.shape(Shape::Sphere, {0, 3.5f, 0}, {2.8f, 2.3f, 2.8f}, kLeaf)
        .shape(Shape::Sphere, {0.95f, 3.1f, 0.4f}, {1.8f, 1.6f, 1.8f}, light)
        .shape(Shape::Sphere, {-0.75f, 3.9f, -0.35f}, {2.0f, 1.8f, 2.0f}, dark);
    if (!apples) return;
    const std::array<vec3, 7> at{vec3{1.2f, 3.3f, 1.0f}, {-0.6f, 3.0f, 1.35f}, {0.3f, 4.2f, 0.85f},
                                 {1.75f, 2.8f, 0.3f},    {-1.5f, 3.5f, 0.4f},  {0.9f, 3.9f, -0.9f},
                                 {-0.2f, 2.75f, 1.35f}};
    for (const vec3& p : at) k.box(p, {0.17f, 0.17f, 0.17f}, {0.86f, 0.14f, 0.12f, 1}, {35, 45, 0});
}

void pine(Model& m) {
    Kit k{m};
    const vec4 needles{0.16f, 0.42f, 0.24f, 1};
    k.shape(Shape::Cylinder, {0, 0.6f, 0}, {0.32f, 1.2f, 0.32f}, kBark)
        .shape(Shape::Cone, {0, 1.9f, 0}, {2.6f, 2.0f, 2.6f}, needles)
        .shape(Shape::Cone, {0, 3.0f, 0}, {2.0f, 1.9f, 2.0f}, needles * vec4(1.12f, 1.12f, 1.12f, 1))
        .shape(Shape::Cone, {0, 4.0f, 0}, {1.35f, 1.7f, 1.35f}, needles * vec4(1.25f, 1.25f, 1.25f, 1));
}

// A round bush about a metre across.
void bush(Model& m) {
    Kit k{m};
    k.shape(Shape::Sphere, {-0.1f, 0.5f, -0.05f}, {1.3f, 1.0f, 1.2f}, kLeaf)
        .shape(Shape::Sphere, {0.45f, 0.4f, 0.25f}, {0.8f, 0.7f, 0.8f}, {0.36f, 0.66f, 0.28f, 1});
}

// A raised bed of `size` (x by z) with a board edge and soil; `height` is the edge's.
void raisedBed(Kit& k, vec2 size, float height, vec4 edge, vec4 soil) {
    const float t = 0.12f;
    k.box({0, height * 0.5f - 0.02f, 0}, {size.x - 2 * t, height - 0.04f, size.y - 2 * t}, soil);
    for (float s : {-1.0f, 1.0f}) {
        k.box({0, height * 0.5f, s * (size.y - t) * 0.5f}, {size.x, height, t}, edge);
        k.box({s * (size.x - t) * 0.5f, height * 0.5f, 0}, {t, height, size.y - 2 * t}, edge);
    }
}

// Three metres of flowers in a low stone-edged bed: a strip of leaves and two staggered rows of cup
// flowers on stems (cones, far cheaper than spheres for the software renderer).
void flowerBed(Model& m) {
    Kit k{m};
    raisedBed(k, {3.0f, 1.0f}, 0.22f, kStone, kSoil);
    k.box({0, 0.3f, 0}, {2.6f, 0.16f, 0.6f}, {0.3f, 0.58f, 0.25f, 1});
    const std::array<vec4, 5> colours{vec4{0.92f, 0.2f, 0.22f, 1},
                                      {1.0f, 0.82f, 0.2f, 1},
                                      {0.95f, 0.5f, 0.7f, 1},
                                      {0.97f, 0.95f, 0.9f, 1},
                                      {0.6f, 0.35f, 0.85f, 1}};
    int n = 0;
    for (int row = 0; row < 2; ++row)
        for (int i = 0; i < 6; ++i, ++n) {
            const float x = -1.15f + 0.46f * static_cast<float>(i) + 0.2f * static_cast<float>(row);
            const float z = row ? 0.18f : -0.18f, h = 0.4f + 0.08f * static_cast<float>((n * 7) % 3);
            k.box({x, 0.2f + h * 0.5f, z}, {0.035f, h, 0.035f}, {0.25f, 0.5f, 0.2f, 1})
                .shape(Shape::Cone, {x, 0.26f + h, z}, {0.2f, 0.2f, 0.2f},
                       colours[static_cast<std::size_t>((n * 3) % 5)], {180, 0, 0});
        }
}

// An 8 m by 4 m vegetable patch: a row of cabbages, a row of carrots, staked tomatoes.
void vegetablePatch(Model& m) {
    Kit k{m};
    raisedBed(k, {8.0f, 4.0f}, 0.3f, kTimber, {0.36f, 0.24f, 0.14f, 1});
    for (float z : {-1.2f, 0.0f, 1.2f}) k.box({0, 0.31f, z}, {7.4f, 0.05f, 0.55f}, {0.3f, 0.2f, 0.12f, 1});
    for (int i = 0; i < 6; ++i)
        k.shape(Shape::Sphere, {-3.1f + 1.24f * static_cast<float>(i), 0.48f, -1.2f}, {0.62f, 0.46f, 0.62f},
                {0.6f, 0.8f, 0.45f, 1});
    for (int i = 0; i < 9; ++i) {
        const float x = -3.2f + 0.8f * static_cast<float>(i);
        k.shape(Shape::Cone, {x, 0.36f, 0}, {0.14f, 0.16f, 0.14f}, {0.95f, 0.5f, 0.1f, 1}, {180, 0, 0})
            .shape(Shape::Cone, {x, 0.6f, 0}, {0.3f, 0.42f, 0.3f}, {0.35f, 0.7f, 0.25f, 1});
    }
    for (int i = 0; i < 5; ++i) {
        const float x = -3.0f + 1.5f * static_cast<float>(i);
        k.box({x, 0.9f, 1.2f}, {0.05f, 1.3f, 0.05f}, kTimber)
            .shape(Shape::Cone, {x, 0.85f, 1.2f}, {0.6f, 1.0f, 0.6f}, {0.28f, 0.55f, 0.22f, 1})
            .box({x + 0.2f, 0.7f, 1.42f}, {0.14f, 0.14f, 0.14f}, {0.9f, 0.15f, 0.1f, 1}, {30, 45, 0})
            .box({x - 0.17f, 0.9f, 1.38f}, {0.13f, 0.13f, 0.13f}, {0.9f, 0.2f, 0.1f, 1}, {30, 45, 0});
    }
}

// A washing line 6 m long along X between two T-posts, with clothes pegged on it.
void clothesline(Model& m) {
    Kit k{m};
    const vec4 post{0.85f, 0.85f, 0.82f, 1};
    for (float x : {-3.0f, 3.0f})
        k.box({x, 1.0f, 0}, {0.1f, 2.0f, 0.1f}, post).box({x, 1.95f, 0}, {0.1f, 0.08f, 0.8f}, post);
    for (float z : {-0.3f, 0.3f}) k.box({0, 1.92f, z}, {6.0f, 0.02f, 0.02f}, {0.9f, 0.9f, 0.9f, 1});
    const std::array<vec4, 4> cloth{
        vec4{0.95f, 0.45f, 0.4f, 1}, {0.4f, 0.6f, 0.95f, 1}, {0.98f, 0.98f, 0.95f, 1}, {0.98f, 0.8f, 0.3f, 1}};
    for (int i = 0; i < 4; ++i) {
        const float x = -2.0f + 1.35f * static_cast<float>(i), z = i % 2 ? 0.3f : -0.3f;
        const float h = i == 2 ? 0.5f : 0.7f;
        k.box({x, 1.92f - h * 0.5f, z}, {0.8f, h, 0.03f}, cloth[static_cast<std::size_t>(i)]);
    }
}

// A stone bird bath: a pillar and a shallow bowl of water.
void birdbath(Model& m) {
    Kit k{m};
    k.shape(Shape::Cylinder, {0, 0.06f, 0}, {0.5f, 0.12f, 0.5f}, kStone)
        .shape(Shape::Cylinder, {0, 0.45f, 0}, {0.22f, 0.8f, 0.22f}, kStone)
        .shape(Shape::Cylinder, {0, 0.9f, 0}, {0.8f, 0.16f, 0.8f}, kStone)
        .shape(Shape::Cylinder, {0, 0.96f, 0}, {0.66f, 0.06f, 0.66f}, {0.45f, 0.7f, 0.9f, 1});
}

// The yard's paths, laid by a scene at the yard's middle: stepping slabs from the patio by the back
// door down the lawn to the back gate, with branches to the shed's door and to the vegetable patch,
// and a paved patio. World coordinates of that yard (house at z 15 to 20, its door at x 4), rotation 0.
void paths(Model& m) {
    Kit k{m};
    const vec4 slab{0.8f, 0.76f, 0.68f, 1}, patio{0.72f, 0.66f, 0.58f, 1};
    k.box({4.0f, 0.02f, 13.3f}, {6.0f, 0.04f, 3.0f}, patio);
    for (int i = 0; i < 4; ++i)
        k.box({1.75f + 1.5f * static_cast<float>(i), 0.045f, 13.3f}, {0.04f, 0.01f, 3.0f}, slab);
    struct Way {
        std::vector<vec2> points;
        float width;
    };
    const Way ways[] = {
        {{{4.0f, 11.6f}, {3.0f, 6.0f}, {0.0f, 1.0f}, {-1.0f, -5.0f}, {0.0f, -11.0f}, {2.0f, -19.2f}}, 1.1f},
        {{{3.6f, 6.2f}, {9.0f, 8.0f}, {14.9f, 12.4f}}, 0.85f},
        {{{-0.5f, 1.3f}, {-6.0f, 3.0f}, {-11.4f, 9.2f}}, 0.85f},
    };
    int n = 0;
    for (const Way& w : ways)
        for (std::size_t s = 0; s + 1 < w.points.size(); ++s) {
            const vec2 a = w.points[s], d = w.points[s + 1] - a;
            const float yaw = glm::degrees(std::atan2(d.x, d.y));
            const int slabs = static_cast<int>(glm::length(d) / 0.85f);
            for (int i = 0; i < slabs; ++i, ++n) {
                const vec2 p = a + d * ((static_cast<float>(i) + 0.5f) / static_cast<float>(slabs));
                const float wobble = static_cast<float>((n * 5) % 7) - 3.0f;
                k.box({p.x, 0.025f, p.y}, {w.width, 0.05f, 0.62f}, slab, {0, yaw + wobble * 2.0f, 0});
            }
        }
}

// A board gate between two posts, hung in a fence line (drawn just on the yard side of the fence).
void gate(Model& m) {
    Kit k{m};
    const vec4 boards{0.62f, 0.44f, 0.3f, 1}, dark{0.45f, 0.32f, 0.22f, 1};
    for (float x : {-0.75f, 0.75f}) k.box({x, 0.9f, 0.1f}, {0.18f, 1.8f, 0.18f}, dark);
    for (int i = 0; i < 6; ++i)
        k.box({-0.55f + 0.22f * static_cast<float>(i), 0.8f, 0.1f}, {0.18f, 1.4f, 0.05f}, boards);
    for (float y : {0.4f, 1.25f}) k.box({0, y, 0.15f}, {1.3f, 0.12f, 0.04f}, dark);
    k.box({0, 0.82f, 0.15f}, {0.1f, 0.95f, 0.04f}, dark, {0, 0, 50})
        .box({0.5f, 0.85f, 0.19f}, {0.06f, 0.14f, 0.06f}, {0.2f, 0.2f, 0.22f, 1});
}

// The dog's kennel: a box with a pitched roof and a dark round doorway at the front.
void kennel(Model& m) {
    Kit k{m};
    const vec4 wood{0.72f, 0.42f, 0.25f, 1}, roof{0.55f, 0.2f, 0.18f, 1};
    k.box({0, 0.45f, 0}, {1.1f, 0.9f, 1.3f}, wood)
        .shape(Shape::Wedge, {0, 1.15f, 0}, {1.5f, 0.55f, 1.4f}, roof, {0, 90, 0})
        .shape(Shape::Cylinder, {0, 0.42f, 0.64f}, {0.55f, 0.02f, 0.6f}, {0.12f, 0.08f, 0.06f, 1}, {90, 0, 0})
        .box({0, 0.12f, 0.652f}, {0.55f, 0.24f, 0.02f}, {0.12f, 0.08f, 0.06f, 1})
        .box({0, 0.88f, 0.66f}, {0.5f, 0.14f, 0.03f}, kTrim);
}

// A children's swing: two A-frames 3 m apart along X joined by a top bar, two seats on ropes.
void swing(Model& m) {
    Kit k{m};
    const vec4 frame{0.35f, 0.55f, 0.75f, 1}, rope{0.85f, 0.8f, 0.65f, 1};
    for (float x : {-1.5f, 1.5f})
        for (float side : {-1.0f, 1.0f})
            k.box({x, 1.05f, side * 0.42f}, {0.1f, 2.2f, 0.1f}, frame, {side * -21.0f, 0, 0});
    k.box({0, 2.08f, 0}, {3.2f, 0.12f, 0.12f}, frame);
    for (float x : {-0.75f, 0.75f}) {
        for (float dx : {-0.22f, 0.22f}) k.box({x + dx, 1.3f, 0}, {0.025f, 1.55f, 0.025f}, rope);
        k.box({x, 0.5f, 0}, {0.55f, 0.05f, 0.25f}, x < 0 ? vec4(0.92f, 0.3f, 0.25f, 1) : vec4(0.98f, 0.8f, 0.2f, 1));
    }
}

// What shows over the fences: a neighbour's house (its walls take the renderer's colour, so one model
// serves every house of the street) and a row of trees in the next garden. Plain, since they stand
// 10 m and more beyond the fence.
void neighbour(Model& m) {
    Kit k{m};
    Builder& b = k;
    b.tinted(Shape::Box, Joint::Root, {0, 2.5f, 0}, {12, 5, 7})
        .tinted(Shape::Wedge, Joint::Root, {0, 5.0f + 1.0f, 0}, {12, 2.0f, 7}, 1.0f);
    pitchedRoof(k, {12.6f, 2.3f, 8.0f}, 4.85f, {0.45f, 0.3f, 0.28f, 1});
    for (float x : {-4.0f, -1.3f, 1.3f, 4.0f})
        for (float y : {1.5f, 3.6f}) {
            if (x == -1.3f && y == 1.5f) {
                k.box({x, 1.1f, 3.52f}, {1.0f, 2.1f, 0.05f}, {0.55f, 0.3f, 0.22f, 1});
                continue;
            }
            k.box({x, y, 3.51f}, {1.2f, 1.1f, 0.04f}, kTrim).box({x, y, 3.53f}, {1.0f, 0.9f, 0.04f}, kGlass);
        }
}

void treeline(Model& m) {
    Kit k{m};
    const std::array<vec4, 3> greens{vec4{0.28f, 0.55f, 0.24f, 1}, {0.34f, 0.62f, 0.27f, 1}, {0.24f, 0.48f, 0.22f, 1}};
    for (int i = 0; i < 4; ++i) {
        const float x = -7.5f + 5.0f * static_cast<float>(i), h = 5.5f + static_cast<float>((i * 5) % 3);
        k.shape(Shape::Cylinder, {x, h * 0.3f, 0}, {0.5f, h * 0.6f, 0.5f}, kBark)
            .shape(Shape::Sphere, {x, h * 0.7f, static_cast<float>(i % 2) * 0.8f}, {4.2f, h * 0.6f, 4.2f},
                   greens[static_cast<std::size_t>(i % 3)]);
    }
}

}  // namespace

void buildYardModels(const ModelAdder& add) {
    house(add("yard.house"));
    shed(add("yard.shed"));
    fence(add("yard.fence"));
    tree(add("yard.tree"), false);
    tree(add("yard.appletree"), true);
    pine(add("yard.pine"));
    bush(add("yard.bush"));
    flowerBed(add("yard.flowerbed"));
    vegetablePatch(add("yard.vegpatch"));
    paths(add("yard.paths"));
    gate(add("yard.gate"));
    kennel(add("yard.kennel"));
    clothesline(add("yard.clothesline"));
    birdbath(add("yard.birdbath"));
    swing(add("yard.swing"));
    neighbour(add("yard.neighbour"));
    treeline(add("yard.treeline"));
}

}  // namespace game::art
