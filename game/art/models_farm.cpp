// Models of the farm: the barn and its silo, hay, fences, the coop, the trough, the pond, the wheat
// field with its scarecrow, the tractor and the dirt of the yard. All are still scenery, so each is one
// model of many boxes and wedges (cheap in vertices); the round things keep to few round parts.
// Model space: metres, origin on the ground at the middle of the thing, +Z its front.
#include <cmath>
#include <cstdint>

#include "game/art/kit.h"

namespace game::art {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr vec4 kBarnRed{0.86f, 0.21f, 0.16f, 1}, kDoorRed{0.58f, 0.11f, 0.09f, 1}, kTrim{0.95f, 0.93f, 0.88f, 1},
    kRoof{0.33f, 0.3f, 0.32f, 1}, kStone{0.56f, 0.54f, 0.5f, 1}, kGlassDark{0.2f, 0.25f, 0.3f, 1},
    kStraw{0.9f, 0.76f, 0.38f, 1}, kStrawDark{0.76f, 0.6f, 0.27f, 1}, kPost{0.45f, 0.32f, 0.2f, 1},
    kRail{0.64f, 0.48f, 0.31f, 1}, kWater{0.26f, 0.56f, 0.86f, 1}, kDeep{0.18f, 0.44f, 0.76f, 1},
    kReed{0.3f, 0.55f, 0.22f, 1}, kTyre{0.12f, 0.12f, 0.13f, 1};

// A small, fixed hash so repeated things (stalks, reeds) vary the same way every run.
float jitter(int i, int salt) {
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ static_cast<std::uint32_t>(salt) * 40503u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<float>(h & 0xffffu) / 65535.0f;  // 0..1
}

struct Parts {
    Builder b;
    Parts& box(vec3 pos, vec3 size, vec4 c, vec3 deg = {}) {
        b.box(pos, size, c, deg);
        return *this;
    }
    Parts& add(Shape k, vec3 pos, vec3 size, vec4 c, vec3 deg = {}) {
        b.shape(k, pos, size, c, deg);
        return *this;
    }
    // A board from a to b in the XY plane (z is its middle), `thick` across and `deep` along Z.
    Parts& board(vec2 a, vec2 bEnd, float z, float thick, float deep, vec4 c) {
        const vec2 d = bEnd - a;
        const float len = glm::length(d);
        const float angle = glm::degrees(std::atan2(d.y, d.x));
        const vec2 mid = (a + bEnd) * 0.5f;
        return box({mid.x, mid.y, z}, {len, thick, deep}, c, {0, 0, angle});
    }
    // A door of two leaves with a white frame and an X on each leaf, on the plane z = `z`, facing +Z.
    Parts& xdoor(vec3 centre, float w, float h, vec4 leaf) {
        const float z = centre.z;
        box(centre, {w, h, 0.1f}, leaf);
        const float t = 0.16f;
        box({centre.x - w * 0.5f, centre.y, z + 0.04f}, {t, h + t, 0.1f}, kTrim)
            .box({centre.x + w * 0.5f, centre.y, z + 0.04f}, {t, h + t, 0.1f}, kTrim)
            .box({centre.x, centre.y + h * 0.5f, z + 0.04f}, {w + t, t, 0.1f}, kTrim)
            .box({centre.x, centre.y - h * 0.5f, z + 0.04f}, {w + t, t, 0.1f}, kTrim)
            .box({centre.x, centre.y, z + 0.04f}, {0.1f, h, 0.1f}, kTrim);
        for (const float side : {-1.0f, 1.0f}) {
            const float cx = centre.x + side * w * 0.25f;
            const vec2 lo{cx - w * 0.25f, centre.y - h * 0.5f}, hi{cx + w * 0.25f, centre.y + h * 0.5f};
            board(lo, hi, z + 0.07f, 0.12f, 0.04f, kTrim);
            board({lo.x, hi.y}, {hi.x, lo.y}, z + 0.07f, 0.12f, 0.04f, kTrim);
        }
        return *this;
    }
};

// The barn: a red gambrel barn, 10 m across its gable (X), 8 m deep (Z), with big doors and a hayloft
// door in the front gable, windows down both sides and a cupola on the ridge.
void barn(Model& m) {
    Parts p{Builder{m}};
    constexpr float W = 5.0f, D = 4.0f, eave = 4.2f, kneeX = 3.6f, kneeY = 6.2f, ridge = 7.4f;
    p.box({0, 0.18f, 0}, {2 * W + 0.3f, 0.36f, 2 * D + 0.3f}, kStone)
        .box({0, eave * 0.5f, 0}, {2 * W, eave, 2 * D}, kBarnRed)
        // The gable above the walls: a box and two wedge halves make the lower trapezoid.
        .box({0, (eave + kneeY) * 0.5f, 0}, {2 * kneeX, kneeY - eave, 2 * D}, kBarnRed);
    for (const float side : {-1.0f, 1.0f})
        p.add(Shape::Wedge, {side * kneeX, (eave + kneeY) * 0.5f, 0}, {2 * D, kneeY - eave, 2 * (W - kneeX)},
              kBarnRed, {0, 90, 0});
    p.add(Shape::Wedge, {0, (kneeY + ridge) * 0.5f, 0}, {2 * D, ridge - kneeY, 2 * kneeX}, kBarnRed, {0, 90, 0});
    // Roof: four slabs along Z, lifted off the walls by half their thickness, with an overhang.
    const float thick = 0.2f, deep = 2 * D + 0.7f;
    for (const float s : {-1.0f, 1.0f}) {
        p.board({s * (W + 0.35f), eave - 0.35f}, {s * (kneeX - 0.05f), kneeY + 0.12f}, 0, thick, deep, kRoof)
            .board({s * (kneeX + 0.1f), kneeY + 0.07f}, {0, ridge + 0.12f}, 0, thick, deep, kRoof);
        // White trim along the roof line on both gables.
        for (const float z : {D + 0.02f, -D - 0.02f})
            p.board({s * (W + 0.05f), eave}, {s * kneeX, kneeY}, z, 0.18f, 0.08f, kTrim)
                .board({s * kneeX, kneeY}, {0, ridge}, z, 0.18f, 0.08f, kTrim);
        // Corner boards and the windows down the side.
        for (const float z : {D, -D}) p.box({s * W, eave * 0.5f, z}, {0.26f, eave, 0.26f}, kTrim);
        for (const float z : {-2.2f, 0.0f, 2.2f})
            p.box({s * (W + 0.02f), 2.7f, z}, {0.08f, 1.2f, 1.1f}, kTrim)
                .box({s * (W + 0.05f), 2.7f, z}, {0.06f, 0.9f, 0.8f}, kGlassDark)
                .box({s * (W + 0.08f), 2.7f, z}, {0.04f, 0.9f, 0.08f}, kTrim)
                .box({s * (W + 0.08f), 2.7f, z}, {0.04f, 0.08f, 0.8f}, kTrim);
    }
    p.box({0, ridge + 0.2f, 0}, {0.35f, 0.14f, deep}, {0.26f, 0.24f, 0.26f, 1});
    // Front gable: the big doors, a hayloft door and the hoist beam over it.
    p.xdoor({0, 1.75f, D + 0.05f}, 3.6f, 3.5f, kDoorRed)
        .xdoor({0, 5.3f, D + 0.05f}, 1.5f, 1.4f, kDoorRed)
        .box({0, 6.45f, D + 0.4f}, {0.18f, 0.18f, 0.8f}, kTrim)
        .xdoor({0, 1.5f, -D - 0.15f}, 2.4f, 3.0f, kDoorRed);  // a smaller door at the back
    // A low stable window on the front right, where a pane of glass stands.
    p.box({3.5f, 0.65f, D + 0.03f}, {1.5f, 1.5f, 0.08f}, kTrim)
        .box({3.5f, 0.65f, D + 0.05f}, {1.2f, 1.2f, 0.06f}, kGlassDark);
    // The cupola on the ridge, with its own little roof.
    p.box({0, ridge + 0.55f, 0}, {1.0f, 0.9f, 1.0f}, kTrim)
        .box({0, ridge + 0.6f, 0}, {1.04f, 0.4f, 0.6f}, kGlassDark)
        .add(Shape::Wedge, {0, ridge + 1.3f, 0}, {1.4f, 0.6f, 1.4f}, kRoof, {0, 90, 0});
}

// The silo: a steel tower with a dome, bands and a ladder, 3.2 m across.
void silo(Model& m) {
    Parts p{Builder{m}};
    const vec4 steel{0.74f, 0.76f, 0.8f, 1}, band{0.55f, 0.57f, 0.62f, 1};
    p.add(Shape::Cylinder, {0, 0.2f, 0}, {3.5f, 0.4f, 3.5f}, kStone)
        .add(Shape::Cylinder, {0, 4.3f, 0}, {3.2f, 8.2f, 3.2f}, steel)
        .add(Shape::Sphere, {0, 8.4f, 0}, {3.25f, 2.4f, 3.25f}, kBarnRed);
    for (const float y : {1.8f, 4.0f, 6.2f}) p.add(Shape::Cylinder, {0, y, 0}, {3.28f, 0.15f, 3.28f}, band);
    for (const float x : {-0.25f, 0.25f}) p.box({x, 4.6f, 1.68f}, {0.06f, 8.4f, 0.06f}, band);
    for (int i = 0; i < 14; ++i) p.box({0, 0.8f + 0.55f * static_cast<float>(i), 1.68f}, {0.5f, 0.05f, 0.05f}, band);
}

// A round bale lies on its side: its axis along X.
void roundBale(Parts& p, vec3 at, float yaw) {
    p.add(Shape::Cylinder, at + vec3(0, 0.65f, 0), {1.3f, 1.2f, 1.3f}, kStraw, {0, yaw, 90})
        .add(Shape::Cylinder, at + vec3(0, 0.65f, 0), {0.9f, 1.24f, 0.9f}, kStrawDark, {0, yaw, 90});
}
// A square bale with its two strings.
void squareBale(Parts& p, vec3 at, float yaw) {
    const glm::mat4 turn = place({0, 0, 0}, {1, 1, 1}, {0, yaw, 0});
    p.box(at + vec3(0, 0.27f, 0), {1.2f, 0.54f, 0.62f}, kStraw, {0, yaw, 0});
    for (const float x : {-0.3f, 0.3f})
        p.box(at + vec3(turn * vec4(x, 0.27f, 0, 0)), {0.05f, 0.56f, 0.64f}, kStrawDark, {0, yaw, 0});
}

// Hay by the barn: square bales stacked three, two and one high, and round bales beside them.
void haystack(Model& m) {
    Parts p{Builder{m}};
    for (int i = 0; i < 3; ++i) squareBale(p, {-1.3f + 1.25f * static_cast<float>(i), 0, 0.3f}, 0);
    for (int i = 0; i < 3; ++i) squareBale(p, {-1.3f + 1.25f * static_cast<float>(i), 0, -0.35f}, 0);
    for (int i = 0; i < 2; ++i) squareBale(p, {-0.7f + 1.25f * static_cast<float>(i), 0.54f, 0}, 0);
    squareBale(p, {-0.1f, 1.08f, 0}, 8);
    roundBale(p, {2.9f, 0, 0.2f}, 0);
    roundBale(p, {-2.9f, 0, -0.1f}, 12);
}

// A single round bale, for the field's edge.
void bale(Model& m) {
    Parts p{Builder{m}};
    roundBale(p, {0, 0, 0}, 0);
}

// A post-and-rail fence along X, `length` long, with a white gate in the middle when `gate`.
void fence(Model& m, float length, bool gate) {
    Parts p{Builder{m}};
    const float half = length * 0.5f, gateHalf = gate ? 1.6f : 0.0f;
    const int posts = static_cast<int>(std::round(length / 2.4f));
    for (int i = 0; i <= posts; ++i) {
        const float x = -half + length * static_cast<float>(i) / static_cast<float>(posts);
        if (gate && std::abs(x) < gateHalf + 0.6f) continue;
        p.box({x, 0.6f, 0}, {0.16f, 1.25f, 0.16f}, kPost);
    }
    for (const float y : {0.45f, 0.95f}) {
        if (!gate) {
            p.box({0, y, 0.1f}, {length, 0.11f, 0.05f}, kRail);
            continue;
        }
        const float run = half - gateHalf;
        for (const float s : {-1.0f, 1.0f}) p.box({s * (gateHalf + run * 0.5f), y, 0.1f}, {run, 0.11f, 0.05f}, kRail);
    }
    if (!gate) return;
    // The gate: two tall posts, five white bars and a brace.
    for (const float s : {-1.0f, 1.0f}) p.box({s * gateHalf, 0.7f, 0}, {0.22f, 1.4f, 0.22f}, kPost);
    for (int i = 0; i < 5; ++i)
        p.box({0, 0.22f + 0.22f * static_cast<float>(i), 0.05f}, {2 * gateHalf - 0.2f, 0.09f, 0.05f}, kTrim);
    p.board({-gateHalf + 0.1f, 0.22f}, {gateHalf - 0.1f, 1.1f}, 0.08f, 0.09f, 0.05f, kTrim);
}

// The hen house: a raised wooden box with a red roof, a door, a window and a ramp down its front.
void coop(Model& m) {
    Parts p{Builder{m}};
    const vec4 wood{0.9f, 0.8f, 0.6f, 1}, roof{0.66f, 0.22f, 0.16f, 1};
    for (const float x : {-1.3f, 1.3f})
        for (const float z : {-0.9f, 0.9f}) p.box({x, 0.25f, z}, {0.14f, 0.5f, 0.14f}, kPost);
    p.box({0, 1.15f, 0}, {3.0f, 1.3f, 2.2f}, wood)
        .add(Shape::Wedge, {0, 2.15f, 0}, {3.5f, 0.8f, 2.7f}, roof)
        .box({0, 1.0f, 1.11f}, {0.6f, 0.7f, 0.04f}, {0.25f, 0.18f, 0.12f, 1})
        .box({0.95f, 1.3f, 1.11f}, {0.55f, 0.45f, 0.04f}, kGlassDark)
        .box({0.95f, 1.3f, 1.13f}, {0.65f, 0.08f, 0.04f}, kTrim)
        .box({0, 0.55f, 1.55f}, {0.5f, 0.05f, 1.2f}, kRail, {28, 0, 0});
    for (const float z : {-0.7f, -0.25f, 0.2f, 0.65f}) p.box({0, 1.05f, z}, {3.02f, 0.04f, 0.05f}, kRail);
}

// A water trough of galvanised metal on short legs, full.
void trough(Model& m) {
    Parts p{Builder{m}};
    const vec4 metal{0.62f, 0.64f, 0.68f, 1};
    for (const float x : {-1.2f, 1.2f}) p.box({x, 0.1f, 0}, {0.12f, 0.2f, 0.7f}, kPost);
    p.box({0, 0.18f, 0}, {3.0f, 0.08f, 0.8f}, metal);
    for (const float z : {-0.37f, 0.37f}) p.box({0, 0.4f, z}, {3.0f, 0.45f, 0.06f}, metal);
    for (const float x : {-1.47f, 1.47f}) p.box({x, 0.4f, 0}, {0.06f, 0.45f, 0.8f}, metal);
    p.box({0, 0.52f, 0}, {2.9f, 0.04f, 0.7f}, kWater);
}

// The duck pond: an oval of water 8 m by 5.5 m with a sandy shore, lily pads, stones and reeds at the
// back. The water lies a few centimetres above the ground; the scene keeps the cat out of it.
void pond(Model& m) {
    Parts p{Builder{m}};
    p.add(Shape::Cylinder, {0, 0.015f, 0}, {9.2f, 0.03f, 6.6f}, {0.74f, 0.65f, 0.45f, 1})
        .add(Shape::Cylinder, {0, 0.03f, 0}, {8.0f, 0.04f, 5.5f}, kWater)
        .add(Shape::Cylinder, {0.3f, 0.04f, 0.2f}, {4.8f, 0.04f, 3.0f}, kDeep);
    const vec4 pad{0.3f, 0.62f, 0.25f, 1};
    for (const vec3 at : {vec3(-2.4f, 0, 0.6f), vec3(-1.8f, 0, 1.3f), vec3(2.2f, 0, -0.9f), vec3(1.2f, 0, 1.6f)})
        p.add(Shape::Cylinder, at + vec3(0, 0.065f, 0), {0.55f, 0.02f, 0.5f}, pad);
    p.add(Shape::Cone, {-1.8f, 0.12f, 1.3f}, {0.18f, 0.14f, 0.18f}, {0.97f, 0.6f, 0.75f, 1});
    for (const vec3 at : {vec3(3.9f, 0, -1.4f), vec3(-4.2f, 0, -0.6f), vec3(0.8f, 0, -3.0f)})
        p.box(at + vec3(0, 0.1f, 0), {0.7f, 0.3f, 0.5f}, kStone, {20, 35.0f * at.x, 10});
    // A duck house on its raft, out on the water.
    const vec3 raft{2.4f, 0, 0.5f};
    p.box(raft + vec3(0, 0.08f, 0), {1.0f, 0.08f, 0.9f}, kRail)
        .box(raft + vec3(0, 0.35f, 0), {0.65f, 0.46f, 0.55f}, {0.92f, 0.86f, 0.7f, 1})
        .add(Shape::Wedge, raft + vec3(0, 0.72f, 0), {0.8f, 0.3f, 0.7f}, {0.66f, 0.22f, 0.16f, 1})
        .box(raft + vec3(0, 0.28f, -0.28f), {0.24f, 0.26f, 0.02f}, {0.2f, 0.14f, 0.1f, 1});
    // Reeds and bulrushes along the back (+Z) shore.
    for (int i = 0; i < 22; ++i) {
        const float a = glm::radians(20.0f + 140.0f * static_cast<float>(i) / 21.0f + 6.0f * jitter(i, 1));
        const vec3 at{4.05f * std::cos(a), 0, 2.85f * std::sin(a)};
        const float h = 0.7f + 0.5f * jitter(i, 2);
        const float lean = -8.0f + 16.0f * jitter(i, 3);
        p.box(at + vec3(0, h * 0.5f, 0), {0.05f, h, 0.05f}, kReed, {0, 30.0f * static_cast<float>(i), lean});
        if (i % 3 == 0)
            p.box(at + vec3(std::sin(glm::radians(-lean)) * h, h, 0), {0.08f, 0.22f, 0.08f}, {0.42f, 0.27f, 0.15f, 1},
                  {0, 0, lean});
    }
}

// A patch of ripe wheat, 5 m by 6 m, on tilled soil: rows of stalks of uneven height, their tops a
// saw of ears turned both ways so the edge looks ragged from any side. The cat wades through it, so
// the patch leaves no collider to the scene.
void wheatPatch(Model& m) {
    Parts p{Builder{m}};
    p.box({0, 0.01f, 0}, {5.2f, 0.02f, 6.2f}, {0.5f, 0.38f, 0.24f, 1});
    constexpr int rows = 11, pieces = 3, ears = 9;
    for (int r = 0; r < rows; ++r) {
        const float z = -2.75f + 5.5f * static_cast<float>(r) / (rows - 1);
        for (int c = 0; c < pieces; ++c) {
            const int n = r * pieces + c;
            const float h = 0.36f + 0.12f * jitter(n, 5), shade = 0.9f + 0.12f * jitter(n, 6);
            const float x = -2.5f + 5.0f * (static_cast<float>(c) + 0.5f) / pieces;
            p.box({x, h * 0.5f, z}, {5.0f / pieces + 0.02f, h, 0.36f}, {0.86f * shade, 0.68f * shade, 0.3f * shade, 1});
            for (int e = 0; e < ears / pieces; ++e) {
                const int k = n * 8 + e;
                const float ex = x - 5.0f / pieces * 0.5f + 5.0f / ears * (static_cast<float>(e) + 0.5f) +
                                 0.1f * (jitter(k, 7) - 0.5f);
                const float eh = 0.14f + 0.1f * jitter(k, 8);
                p.add(Shape::Wedge, {ex, h + eh * 0.5f - 0.02f, z}, {0.44f, eh, 0.36f}, {0.97f, 0.84f, 0.42f, 1},
                      {0, e % 2 ? 90.0f : 0.0f, 0});
            }
        }
    }
    // Loose stalks with their ears along both long edges, so the field's edge is not a wall.
    for (const float side : {-1.0f, 1.0f})
        for (int i = 0; i < 8; ++i) {
            const int k = 500 + i + (side > 0 ? 50 : 0);
            const float x = -2.3f + 4.6f * static_cast<float>(i) / 7.0f + 0.2f * (jitter(k, 9) - 0.5f);
            const float h = 0.45f + 0.15f * jitter(k, 10), lean = 14.0f * (jitter(k, 11) - 0.5f);
            const float z = side * (2.75f + 0.24f);
            p.box({x, h * 0.5f, z}, {0.05f, h, 0.05f}, {0.8f, 0.66f, 0.3f, 1}, {side * 10.0f, 0, lean})
                .box({x - std::sin(glm::radians(lean)) * h, h, z + side * 0.08f}, {0.08f, 0.2f, 0.08f},
                     {0.97f, 0.84f, 0.42f, 1}, {side * 10.0f, 0, lean});
        }
}

// A scarecrow on its post: hat, burlap head, a checked shirt with arms out, straw at the cuffs.
void scarecrow(Model& m) {
    Parts p{Builder{m}};
    const vec4 shirt{0.78f, 0.22f, 0.2f, 1}, check{0.95f, 0.85f, 0.7f, 1}, burlap{0.85f, 0.74f, 0.52f, 1},
        hat{0.45f, 0.32f, 0.18f, 1}, jeans{0.25f, 0.35f, 0.6f, 1};
    p.box({0, 1.0f, 0}, {0.1f, 2.0f, 0.1f}, kPost)
        .box({0, 1.55f, 0}, {1.7f, 0.08f, 0.08f}, kPost)
        .box({0, 1.45f, 0}, {0.55f, 0.7f, 0.3f}, shirt)
        .box({0, 1.45f, 0.155f}, {0.56f, 0.08f, 0.02f}, check)
        .box({0, 1.6f, 0.155f}, {0.56f, 0.08f, 0.02f}, check)
        .box({0, 0.95f, 0}, {0.5f, 0.35f, 0.28f}, jeans);
    for (const float s : {-1.0f, 1.0f})
        p.box({s * 0.55f, 1.55f, 0}, {0.6f, 0.2f, 0.2f}, shirt)
            .add(Shape::Cone, {s * 0.92f, 1.55f, 0}, {0.16f, 0.22f, 0.16f}, kStraw, {0, 0, -s * 90.0f})
            .add(Shape::Cone, {s * 0.15f, 0.7f, 0}, {0.16f, 0.2f, 0.16f}, kStraw, {180, 0, 0});
    p.add(Shape::Sphere, {0, 2.05f, 0}, {0.42f, 0.45f, 0.4f}, burlap)
        .box({-0.08f, 2.1f, 0.19f}, {0.06f, 0.06f, 0.03f}, kTyre)
        .box({0.08f, 2.1f, 0.19f}, {0.06f, 0.06f, 0.03f}, kTyre)
        .box({0, 1.97f, 0.2f}, {0.18f, 0.03f, 0.03f}, kTyre)
        .add(Shape::Cylinder, {0, 2.25f, 0}, {0.7f, 0.04f, 0.7f}, hat)
        .add(Shape::Cylinder, {0, 2.38f, 0}, {0.36f, 0.26f, 0.36f}, hat);
}

// A little red tractor, facing +Z: big rear wheels, small front ones, a cab frame and an exhaust.
void tractor(Model& m) {
    Parts p{Builder{m}};
    const vec4 body{0.8f, 0.15f, 0.12f, 1}, hub{0.9f, 0.8f, 0.2f, 1}, dark{0.2f, 0.2f, 0.22f, 1};
    p.box({0, 0.9f, 0.5f}, {0.9f, 0.7f, 1.8f}, body)
        .box({0, 0.95f, -0.7f}, {1.1f, 0.8f, 0.8f}, body)
        .box({0, 1.45f, -0.75f}, {0.5f, 0.2f, 0.5f}, dark)
        .box({0, 0.95f, 1.41f}, {0.7f, 0.45f, 0.04f}, dark)
        .add(Shape::Cylinder, {0.25f, 1.6f, 1.0f}, {0.09f, 0.8f, 0.09f}, dark);
    for (const float s : {-1.0f, 1.0f}) {
        p.add(Shape::Cylinder, {s * 0.8f, 0.7f, -0.7f}, {1.4f, 0.42f, 1.4f}, kTyre, {0, 0, 90})
            .add(Shape::Cylinder, {s * 0.82f, 0.7f, -0.7f}, {0.6f, 0.44f, 0.6f}, hub, {0, 0, 90})
            .add(Shape::Cylinder, {s * 0.6f, 0.38f, 1.0f}, {0.76f, 0.26f, 0.76f}, kTyre, {0, 0, 90})
            .add(Shape::Cylinder, {s * 0.62f, 0.38f, 1.0f}, {0.34f, 0.28f, 0.34f}, hub, {0, 0, 90})
            .box({s * 0.8f, 1.45f, -0.7f}, {0.45f, 0.06f, 1.5f}, body);  // mudguards
        for (const float z : {-1.2f, -0.25f}) p.box({s * 0.5f, 1.8f, z}, {0.07f, 1.3f, 0.07f}, dark);
    }
    p.box({0, 2.48f, -0.72f}, {1.2f, 0.08f, 1.2f}, body);
}

// Packed dirt: the yard before the barn doors and the track from the south gate to it, a hand's
// breadth above the grass so it never flickers with it.
void yardDirt(Model& m) {
    Parts p{Builder{m}};
    const vec4 dirt{0.66f, 0.54f, 0.37f, 1}, worn{0.6f, 0.48f, 0.32f, 1};
    // Laid out in the scene's own coordinates (the object stands at the origin).
    p.box({14.0f, 0.012f, 0}, {6.5f, 0.024f, 10.0f}, dirt).box({15.6f, 0.016f, 0}, {3.0f, 0.024f, 3.8f}, worn);
    const vec2 track[] = {{0, -19.2f}, {0.5f, -11.0f}, {5.0f, -5.0f}, {11.0f, -1.0f}};
    for (std::size_t i = 0; i + 1 < std::size(track); ++i) {
        const vec2 a = track[i], b = track[i + 1], d = b - a;
        const float yaw = glm::degrees(std::atan2(d.x, d.y));
        const vec2 mid = (a + b) * 0.5f;
        p.box({mid.x, 0.01f, mid.y}, {2.2f, 0.02f, glm::length(d) + 1.6f}, dirt, {0, yaw, 0});
    }
}

// The country round the farm, past its fences: strips of crops and pasture with hedges between them,
// a neighbour's farmhouse, poplars, and low hills where the ground ends. Laid out in the scene's own
// coordinates (the object stands at the origin). The strips stay under 8 m across so the renderer
// draws them as plain boxes, not as finely divided ground.
void countryside(Model& m) {
    Parts p{Builder{m}};
    const vec4 crops[] = {{0.86f, 0.74f, 0.38f, 1},
                          {0.5f, 0.68f, 0.3f, 1},
                          {0.6f, 0.47f, 0.31f, 1},
                          {0.64f, 0.76f, 0.37f, 1},
                          {0.9f, 0.8f, 0.45f, 1}};
    const vec4 hedge{0.26f, 0.44f, 0.2f, 1};
    int n = 0;
    // North and south: strips running away from the farm.
    for (const float side : {-1.0f, 1.0f})
        for (float x = -60.0f; x < 60.0f; x += 7.5f, ++n)
            p.box({x + 3.75f, 0.012f, side * 36.0f}, {7.4f, 0.024f, 32.0f}, crops[(n * 3 + (side > 0)) % 5]);
    // East and west: strips along the fence.
    for (const float side : {-1.0f, 1.0f})
        for (float x = 28.0f; x < 60.0f; x += 7.5f, ++n)
            p.box({side * (x + 3.75f), 0.012f, 0}, {7.4f, 0.024f, 40.0f}, crops[(n * 2) % 5]);
    // The track goes on south through the fields, over the crops.
    p.box({0, 0.03f, -36.0f}, {2.2f, 0.02f, 32.0f}, {0.66f, 0.54f, 0.37f, 1});
    // Hedges round the farm and between some of the fields, with gaps where the tracks go.
    for (const float side : {-1.0f, 1.0f}) {
        p.box({-22.0f, 0.45f, side * 20.5f}, {36.0f, 0.9f, 0.9f}, hedge)
            .box({22.0f, 0.45f, side * 20.5f}, {36.0f, 0.9f, 0.9f}, hedge)
            .box({side * 28.5f, 0.45f, 0}, {0.9f, 0.9f, 39.0f}, hedge)
            .box({side * 43.0f, 0.4f, side * 36.0f}, {0.8f, 0.8f, 30.0f}, hedge);
    }
    // Poplars along the hedges.
    for (int i = 0; i < 14; ++i) {
        const float t = static_cast<float>(i) / 13.0f;
        const vec3 at = i < 7 ? vec3(-52.0f + 104.0f * t * 2.0f, 0, 21.5f + 2.0f * jitter(i, 12))
                              : vec3(30.0f + 3.0f * jitter(i, 12), 0, -17.0f + 34.0f * (t - 0.5f) * 2.0f);
        const float h = 5.0f + 2.5f * jitter(i, 13);
        p.box(at + vec3(0, 0.6f, 0), {0.3f, 1.2f, 0.3f}, kPost)
            .add(Shape::Cone, at + vec3(0, 1.0f + h * 0.5f, 0), {1.8f, h, 1.8f},
                 {0.2f + 0.06f * jitter(i, 14), 0.42f, 0.18f, 1});
    }
    // The neighbour's farmhouse across the fields.
    const vec3 house{38.0f, 0, 44.0f};
    p.box(house + vec3(0, 1.6f, 0), {7.0f, 3.2f, 5.0f}, {0.95f, 0.93f, 0.86f, 1})
        .add(Shape::Wedge, house + vec3(0, 4.2f, 0), {7.6f, 2.0f, 5.6f}, {0.62f, 0.2f, 0.15f, 1})
        .box(house + vec3(2.0f, 4.6f, 0.6f), {0.6f, 1.6f, 0.6f}, kStone)
        .box(house + vec3(0, 1.1f, -2.52f), {1.0f, 2.0f, 0.06f}, {0.35f, 0.22f, 0.15f, 1});
    for (const float x : {-2.3f, 2.3f}) p.box(house + vec3(x, 1.9f, -2.52f), {1.0f, 0.9f, 0.06f}, kGlassDark);
    // Low hills where the ground ends.
    const vec4 hill{0.45f, 0.62f, 0.3f, 1};
    p.add(Shape::Sphere, {-10.0f, -5.0f, 78.0f}, {120.0f, 16.0f, 40.0f}, hill)
        .add(Shape::Sphere, {75.0f, -5.0f, 20.0f}, {40.0f, 14.0f, 110.0f}, hill * vec4(0.95f, 1, 0.95f, 1))
        .add(Shape::Sphere, {-78.0f, -5.0f, -5.0f}, {40.0f, 13.0f, 120.0f}, hill * vec4(1.05f, 1, 1, 1))
        .add(Shape::Sphere, {10.0f, -5.0f, -78.0f}, {130.0f, 15.0f, 40.0f}, hill * vec4(0.9f, 0.95f, 0.9f, 1));
}

}  // namespace

void buildFarmModels(const ModelAdder& add) {
    barn(add("farm.barn"));
    silo(add("farm.silo"));
    haystack(add("farm.haystack"));
    bale(add("farm.bale"));
    fence(add("farm.fence.long"), 52.4f, false);
    fence(add("farm.fence.gate"), 52.4f, true);
    fence(add("farm.fence.side"), 36.0f, false);
    coop(add("farm.coop"));
    trough(add("farm.trough"));
    pond(add("farm.pond"));
    wheatPatch(add("farm.wheat"));
    scarecrow(add("farm.scarecrow"));
    tractor(add("farm.tractor"));
    yardDirt(add("farm.yard"));
    countryside(add("farm.countryside"));
}

}  // namespace game::art
