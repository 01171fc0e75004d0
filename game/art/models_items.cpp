// Models of items: barrels, benches, balls, pumpkins, crates, vases, wheat, bones, coins, tables and
// glass panes, and the pieces they break into. Items stand many times in a level, so each is a handful
// of cheap parts (boxes and cylinders; spheres only where roundness is the point) and shading does the
// rest. Unless a model says otherwise its origin is on the ground under its middle, in metres.
#include <cmath>

#include "game/art/kit.h"

namespace game::art {
namespace {

using glm::vec3;
using glm::vec4;

constexpr vec4 kWood{0.74f, 0.49f, 0.25f, 1}, kWoodDark{0.64f, 0.41f, 0.2f, 1}, kIron{0.38f, 0.38f, 0.42f, 1};
constexpr vec4 kCrate{0.9f, 0.68f, 0.4f, 1}, kCrateDark{0.64f, 0.44f, 0.23f, 1};
constexpr vec4 kGlint{1.0f, 1.0f, 1.0f, 0.6f};

// Barrel: ten staves, each a lower and an upper half leaning so the middle bulges, four iron hoops
// and a lid. 0.7 m across at the bulge, 0.9 m tall.
void barrel(Model& m) {
    m.shadowRadius = 0.4f;
    Builder b{m};
    constexpr float kLean = 6.3f;  // atan(0.05 / 0.45): 0.29 m across the ends' radius, 0.34 m at the middle
    for (int i = 0; i < 10; ++i) {
        const float deg = 18.0f + 36.0f * static_cast<float>(i), a = glm::radians(deg);
        const vec3 out(std::sin(a) * 0.315f, 0, std::cos(a) * 0.315f);
        const vec4 c = i % 2 ? kWood : kWoodDark;
        b.part(Shape::Box, Joint::Root, out + vec3(0, 0.225f, 0), {0.23f, 0.46f, 0.05f}, c, {kLean, deg, 0})
            .part(Shape::Box, Joint::Root, out + vec3(0, 0.675f, 0), {0.23f, 0.46f, 0.05f}, c, {-kLean, deg, 0});
    }
    // Dark wood inside: what shows through the chinks between the staves.
    b.part(Shape::Cylinder, Joint::Root, {0, 0.45f, 0}, {0.54f, 0.86f, 0.54f}, {0.3f, 0.19f, 0.09f, 1});
    // Round hoops over flat staves: wide enough to clear the staves' edges.
    for (auto [y, d] :
         {std::pair{0.09f, 0.72f}, std::pair{0.3f, 0.75f}, std::pair{0.6f, 0.75f}, std::pair{0.81f, 0.72f}})
        b.part(Shape::Cylinder, Joint::Root, {0, y, 0}, {d, 0.05f, d}, kIron);
    b.part(Shape::Cylinder, Joint::Root, {0, 0.85f, 0}, {0.6f, 0.04f, 0.6f}, {0.45f, 0.29f, 0.14f, 1})
        .part(Shape::Box, Joint::Root, {0.12f, 0.87f, 0.05f}, {0.07f, 0.02f, 0.07f}, {0.2f, 0.13f, 0.07f, 1});
}

// A stave lying on the ground along Z, bowed up in the middle as it was in the barrel.
void barrelStave(Model& m, vec4 c) {
    Builder b{m};
    b.part(Shape::Box, Joint::Root, {0, 0.05f, 0.225f}, {0.25f, 0.045f, 0.46f}, c, {6.3f, 0, 0})
        .part(Shape::Box, Joint::Root, {0, 0.05f, -0.225f}, {0.25f, 0.045f, 0.46f}, c, {-6.3f, 0, 0});
}

// The lid lying tipped against a stave, with its bung.
void barrelLid(Model& m) {
    Builder b{m};
    b.part(Shape::Cylinder, Joint::Root, {0, 0.06f, 0}, {0.6f, 0.04f, 0.6f}, {0.45f, 0.29f, 0.14f, 1}, {0, 0, 10})
        .part(Shape::Box, Joint::Root, {0.12f, 0.1f, 0.05f}, {0.07f, 0.02f, 0.07f}, {0.2f, 0.13f, 0.07f, 1},
              {0, 0, 10});
}

// Garden bench: three seat slats and two back slats on a dark iron frame with armrests. 1.4 m long
// along X, the back towards -Z, the seat 0.42 m up.
void bench(Model& m) {
    m.shadowRadius = 0.6f;
    Builder b{m};
    const vec4 slat{0.78f, 0.55f, 0.3f, 1}, slat2{0.7f, 0.48f, 0.26f, 1}, frame{0.16f, 0.28f, 0.2f, 1};
    for (float z : {-0.16f, 0.0f, 0.16f})
        b.part(Shape::Box, Joint::Root, {0, 0.43f, z}, {1.4f, 0.04f, 0.14f}, z == 0.0f ? slat2 : slat);
    for (float y : {0.6f, 0.76f})
        b.part(Shape::Box, Joint::Root, {0, y, -0.25f - (y - 0.6f) * 0.18f}, {1.4f, 0.12f, 0.035f},
               y > 0.7f ? slat2 : slat, {-10, 0, 0});
    b.pair(Shape::Box, Joint::Root, Joint::Root, {0.62f, 0.31f, 0.18f}, {0.07f, 0.62f, 0.07f}, frame)
        .pair(Shape::Box, Joint::Root, Joint::Root, {0.62f, 0.42f, -0.23f}, {0.07f, 0.84f, 0.07f}, frame, {-6, 0, 0})
        .pair(Shape::Box, Joint::Root, Joint::Root, {0.62f, 0.39f, -0.02f}, {0.06f, 0.06f, 0.44f}, frame)
        .pair(Shape::Box, Joint::Root, Joint::Root, {0.62f, 0.63f, -0.03f}, {0.08f, 0.04f, 0.48f}, frame);
}

// A plank of the bench's seat lying on the ground.
void benchPlank(Model& m) {
    Builder b{m};
    b.part(Shape::Box, Joint::Root, {0, 0.02f, 0}, {1.2f, 0.04f, 0.14f}, {0.78f, 0.55f, 0.3f, 1});
}

// Beach ball: red, with a white band round its middle and a yellow one over its top. 0.6 m across.
void ball(Model& m) {
    m.shadowRadius = 0.3f;
    Builder b{m};
    b.part(Shape::Sphere, Joint::Root, {0, 0.3f, 0}, {0.6f, 0.6f, 0.6f}, {0.9f, 0.15f, 0.18f, 1})
        .part(Shape::Cylinder, Joint::Root, {0, 0.3f, 0}, {0.612f, 0.12f, 0.612f}, {0.97f, 0.97f, 0.95f, 1})
        .part(Shape::Cylinder, Joint::Root, {0, 0.3f, 0}, {0.612f, 0.12f, 0.612f}, {1.0f, 0.85f, 0.15f, 1},
              {90, 0, 0});
}

// What is left of a burst ball: its skin gone flat, band and all.
void ballSkin(Model& m) {
    Builder b{m};
    b.part(Shape::Sphere, Joint::Root, {0, 0.04f, 0}, {0.55f, 0.1f, 0.5f}, {0.9f, 0.15f, 0.18f, 1})
        .part(Shape::Box, Joint::Root, {0, 0.07f, 0}, {0.5f, 0.06f, 0.1f}, {0.97f, 0.97f, 0.95f, 1}, {0, 20, 0})
        .part(Shape::Box, Joint::Root, {0, 0.075f, 0}, {0.1f, 0.06f, 0.4f}, {1.0f, 0.85f, 0.15f, 1}, {0, 20, 0});
}

// Pumpkin: three squat ellipsoids turned 60 degrees apart give it six lobes and their creases; a
// curved stem and a leaf on top. 0.7 m across, 0.6 m tall.
void pumpkin(Model& m) {
    m.shadowRadius = 0.38f;
    Builder b{m};
    const vec4 lobe[] = {{0.96f, 0.52f, 0.1f, 1}, {0.9f, 0.45f, 0.07f, 1}, {0.93f, 0.49f, 0.09f, 1}};
    for (int i = 0; i < 3; ++i)
        b.part(Shape::Sphere, Joint::Root, {0, 0.28f, 0}, {0.72f, 0.54f, 0.42f}, lobe[i],
               {0, 60.0f * static_cast<float>(i), 0});
    b.part(Shape::Cylinder, Joint::Root, {0.02f, 0.6f, 0}, {0.07f, 0.16f, 0.07f}, {0.4f, 0.42f, 0.15f, 1},
           {0, 0, -14})
        .part(Shape::Box, Joint::Root, {-0.07f, 0.56f, 0.04f}, {0.16f, 0.015f, 0.09f}, {0.25f, 0.55f, 0.15f, 1},
              {0, 30, 12});
}

// A chunk of pumpkin, the orange skin on one side and the pale flesh on the other.
void pumpkinChunk(Model& m) {
    Builder b{m};
    b.part(Shape::Sphere, Joint::Root, {0, 0.07f, 0}, {0.26f, 0.14f, 0.2f}, {0.93f, 0.49f, 0.09f, 1})
        .part(Shape::Box, Joint::Root, {0, 0.07f, 0.09f}, {0.2f, 0.1f, 0.02f}, {1.0f, 0.8f, 0.45f, 1});
}

// Wooden crate: a plank box with seams, a darker frame on its edges and a brace across each side.
// 0.7 m a side.
void crate(Model& m) {
    m.shadowRadius = 0.42f;
    Builder b{m};
    b.part(Shape::Box, Joint::Root, {0, 0.35f, 0}, {0.66f, 0.68f, 0.66f}, kCrate);
    for (float y : {0.25f, 0.46f})
        b.part(Shape::Box, Joint::Root, {0, y, 0}, {0.666f, 0.012f, 0.666f}, {0.45f, 0.3f, 0.15f, 1});
    for (float x : {-0.31f, 0.31f})
        for (float z : {-0.31f, 0.31f})
            b.part(Shape::Box, Joint::Root, {x, 0.35f, z}, {0.085f, 0.7f, 0.085f}, kCrateDark);
    for (float y : {0.04f, 0.66f}) {
        b.pair(Shape::Box, Joint::Root, Joint::Root, {0.31f, y, 0}, {0.085f, 0.08f, 0.7f}, kCrateDark)
            .part(Shape::Box, Joint::Root, {0, y, 0.31f}, {0.7f, 0.08f, 0.085f}, kCrateDark)
            .part(Shape::Box, Joint::Root, {0, y, -0.31f}, {0.7f, 0.08f, 0.085f}, kCrateDark);
    }
    for (float s : {-1.0f, 1.0f})
        b.part(Shape::Box, Joint::Root, {0, 0.35f, s * 0.335f}, {0.07f, 0.76f, 0.02f}, kCrateDark, {0, 0, 45})
            .part(Shape::Box, Joint::Root, {s * 0.335f, 0.35f, 0}, {0.02f, 0.76f, 0.07f}, kCrateDark, {-45, 0, 0});
}

// A board of the crate lying flat, two nail heads still in it.
void crateBoard(Model& m) {
    Builder b{m};
    b.part(Shape::Box, Joint::Root, {0, 0.02f, 0}, {0.66f, 0.035f, 0.2f}, kCrate)
        .pair(Shape::Box, Joint::Root, Joint::Root, {0.28f, 0.04f, 0}, {0.025f, 0.012f, 0.025f}, kIron);
}

// A corner post of the crate with a bit of the frame still nailed on.
void cratePost(Model& m) {
    Builder b{m};
    b.part(Shape::Box, Joint::Root, {0, 0.045f, 0}, {0.085f, 0.085f, 0.7f}, kCrateDark)
        .part(Shape::Box, Joint::Root, {0.17f, 0.045f, 0.31f}, {0.34f, 0.08f, 0.085f}, kCrateDark, {0, -8, 0});
}

// Vase of coloured glass: the renderer's colour (its alpha too) on a foot, a round belly, a neck and
// a rolled lip, with two white glints that say "glass". 0.4 m across, 0.6 m tall.
void vase(Model& m) {
    m.shadowRadius = 0.2f;
    Builder b{m};
    b.tinted(Shape::Cylinder, Joint::Root, {0, 0.02f, 0}, {0.2f, 0.04f, 0.2f}, 0.8f)
        .tinted(Shape::Sphere, Joint::Root, {0, 0.21f, 0}, {0.4f, 0.38f, 0.4f})
        .tinted(Shape::Cylinder, Joint::Root, {0, 0.44f, 0}, {0.14f, 0.2f, 0.14f}, 0.9f)
        .tinted(Shape::Torus, Joint::Root, {0, 0.55f, 0}, {0.24f, 0.3f, 0.24f}, 1.1f);
    for (float turn : {-35.0f, 145.0f}) {
        const float a = glm::radians(turn);
        b.part(Shape::Box, Joint::Root, {std::sin(a) * 0.2f, 0.25f, std::cos(a) * 0.2f}, {0.035f, 0.11f, 0.01f},
               kGlint, {-10, turn, 0});
    }
}

// A shard of the vase: two flat triangles of its glass at an angle, so the edge looks broken.
void vaseShard(Model& m) {
    Builder b{m};
    b.tinted(Shape::Wedge, Joint::Root, {0, 0.012f, 0}, {0.022f, 0.15f, 0.11f}, 1.0f, {0, 0, 90})
        .tinted(Shape::Wedge, Joint::Root, {0.04f, 0.012f, 0.03f}, {0.02f, 0.1f, 0.09f}, 1.1f, {0, 50, 90});
}

// The vase's foot with the bottom of its belly, still standing.
void vaseBase(Model& m) {
    Builder b{m};
    b.tinted(Shape::Cylinder, Joint::Root, {0, 0.02f, 0}, {0.2f, 0.04f, 0.2f}, 0.8f)
        .tinted(Shape::Sphere, Joint::Root, {0, 0.05f, 0}, {0.34f, 0.12f, 0.34f});
}

// The neck and lip, lying on their side.
void vaseNeck(Model& m) {
    Builder b{m};
    b.tinted(Shape::Cylinder, Joint::Root, {0, 0.07f, 0}, {0.14f, 0.2f, 0.14f}, 0.9f, {90, 0, 0})
        .tinted(Shape::Torus, Joint::Root, {0, 0.09f, 0.1f}, {0.24f, 0.3f, 0.24f}, 1.1f, {80, 0, 0});
}

// Wheat. A sheaf, centred on its object (a loose piece tumbles about its middle): tied at the waist,
// the cut ends splay below and the ears fan out above, with a few tips standing up. 0.6 m tall.
constexpr vec4 kEar{1.0f, 0.88f, 0.42f, 1}, kTie{0.6f, 0.42f, 0.18f, 1};

void sheaf(Builder& b, vec3 at, float size, int tips) {
    const auto p = [&](vec3 v) { return at + v * size; };
    b.part(Shape::Cone, Joint::Root, p({0, -0.16f, 0}), vec3(0.2f, 0.28f, 0.2f) * size, {0.8f, 0.66f, 0.3f, 1})
        .part(Shape::Cone, Joint::Root, p({0, 0.13f, 0}), vec3(0.26f, 0.3f, 0.26f) * size, kEar, {180, 0, 0})
        // A small sheaf's tie is a box: round or square, nobody sees it at that size.
        .part(size > 1.0f ? Shape::Cylinder : Shape::Box, Joint::Root, p({0, -0.02f, 0}),
              vec3(0.09f, 0.07f, 0.09f) * size, kTie);
    for (int i = 0; i < tips; ++i) {
        const float turn = 360.0f * static_cast<float>(i) / static_cast<float>(tips);
        const float a = glm::radians(turn);
        b.part(Shape::Cone, Joint::Root, p({std::sin(a) * 0.07f, 0.31f, std::cos(a) * 0.07f}),
               vec3(0.07f, 0.11f, 0.07f) * size, kEar, {28, turn, 0});
    }
}

void wheatSheaf(Model& m) {
    Builder b{m};
    sheaf(b, {0, 0, 0}, 1.0f, 3);
}

// The bundle's middle: a big sheaf standing on the ground, 1 m tall.
void wheatBundle(Model& m) {
    m.shadowRadius = 0.45f;
    Builder b{m};
    sheaf(b, {0, 0.52f, 0}, 1.7f, 5);
}

// Bone: a shaft with a double knob at each end, centred on its object, lying along X. 0.6 m long.
void bone(Model& m) {
    m.shadowRadius = 0.22f;
    Builder b{m};
    const vec4 c{0.97f, 0.95f, 0.87f, 1};
    b.part(Shape::Cylinder, Joint::Root, {0, 0, 0}, {0.1f, 0.44f, 0.1f}, c, {0, 0, 90});
    for (float x : {-0.22f, 0.22f})
        b.part(Shape::Capsule, Joint::Root, {x, 0, 0}, {0.13f, 0.27f, 0.13f}, c, {90, 0, 0});
}

// Coin: a gold disc standing on its edge (faces along Z) with a raised rim and a paw print through it,
// centred on its object; it turns and bobs (the spin rig). 0.42 m across.
void coin(Model& m) {
    m.rig = kSpinRig;
    m.shadowRadius = 0.14f;
    Builder b{m};
    const vec4 rim{0.95f, 0.68f, 0.1f, 1}, face{1.0f, 0.84f, 0.22f, 1}, paw{0.86f, 0.58f, 0.06f, 1};
    b.part(Shape::Cylinder, Joint::Root, {0, 0, 0}, {0.42f, 0.05f, 0.42f}, rim, {90, 0, 0})
        .part(Shape::Cylinder, Joint::Root, {0, 0, 0}, {0.33f, 0.062f, 0.33f}, face, {90, 0, 0})
        .part(Shape::Cylinder, Joint::Root, {0, -0.03f, 0}, {0.12f, 0.074f, 0.1f}, paw, {90, 0, 0});
    for (auto [x, y] : {std::pair{-0.06f, 0.045f}, std::pair{0.0f, 0.07f}, std::pair{0.06f, 0.045f}})
        b.part(Shape::Cylinder, Joint::Root, {x, y, 0}, {0.045f, 0.074f, 0.05f}, paw, {90, 0, 0});
}

// Table: a top of four planks on an apron and four legs. 1.6 m by 1 m, 0.8 m high.
void table(Model& m) {
    m.shadowRadius = 0.8f;
    Builder b{m};
    const vec4 top[] = {{0.74f, 0.52f, 0.3f, 1}, {0.68f, 0.47f, 0.26f, 1}};
    for (int i = 0; i < 4; ++i)
        b.part(Shape::Box, Joint::Root, {0, 0.775f, -0.375f + 0.25f * static_cast<float>(i)}, {1.6f, 0.05f, 0.25f},
               top[i % 2]);
    const vec4 frame{0.42f, 0.27f, 0.14f, 1};
    b.part(Shape::Box, Joint::Root, {0, 0.69f, 0.42f}, {1.44f, 0.11f, 0.04f}, frame)
        .part(Shape::Box, Joint::Root, {0, 0.69f, -0.42f}, {1.44f, 0.11f, 0.04f}, frame)
        .pair(Shape::Box, Joint::Root, Joint::Root, {0.72f, 0.69f, 0}, {0.04f, 0.11f, 0.84f}, frame);
    for (float z : {-0.4f, 0.4f})
        b.pair(Shape::Box, Joint::Root, Joint::Root, {0.7f, 0.37f, z}, {0.08f, 0.74f, 0.08f}, frame);
}

// Glass pane: a painted frame with a cross bar, pale blue glass and two white glints. 1.2 m square,
// standing in the XY plane.
void glassPane(Model& m) {
    Builder b{m};
    const vec4 paint{0.94f, 0.94f, 0.9f, 1};
    b.part(Shape::Box, Joint::Root, {0, 0.6f, 0}, {1.12f, 1.12f, 0.02f}, {0.7f, 0.88f, 1.0f, 0.35f});
    for (float y : {0.035f, 1.165f}) b.part(Shape::Box, Joint::Root, {0, y, 0}, {1.2f, 0.07f, 0.07f}, paint);
    b.pair(Shape::Box, Joint::Root, Joint::Root, {0.565f, 0.6f, 0}, {0.07f, 1.2f, 0.07f}, paint)
        .part(Shape::Box, Joint::Root, {0, 0.6f, 0}, {1.1f, 0.04f, 0.045f}, paint)
        .part(Shape::Box, Joint::Root, {0, 0.6f, 0}, {0.04f, 1.1f, 0.045f}, paint);
    for (auto [x, y] : {std::pair{-0.3f, 0.88f}, std::pair{0.28f, 0.32f}})
        b.part(Shape::Box, Joint::Root, {x, y, 0.012f}, {0.05f, 0.3f, 0.005f}, kGlint, {0, 0, 40});
}

}  // namespace

void buildItemModels(const ModelAdder& add) {
    barrel(add("barrel"));
    barrelStave(add("barrel.stave"), kWood);
    barrelStave(add("barrel.stave.dark"), kWoodDark);
    barrelLid(add("barrel.lid"));
    bench(add("bench"));
    benchPlank(add("bench.plank"));
    ball(add("ball"));
    ballSkin(add("ball.skin"));
    pumpkin(add("pumpkin"));
    pumpkinChunk(add("pumpkin.chunk"));
    crate(add("woodbox"));
    crateBoard(add("woodbox.board"));
    cratePost(add("woodbox.post"));
    vase(add("vase"));
    vaseShard(add("vase.shard"));
    vaseBase(add("vase.base"));
    vaseNeck(add("vase.neck"));
    wheatSheaf(add("wheat.sheaf"));
    wheatBundle(add("wheat.bundle"));
    bone(add("bone"));
    coin(add("coin"));
    table(add("table"));
    glassPane(add("glasspane"));
}

}  // namespace game::art
