// Models of the menu's stage: a doll's-house living room open at the front, where the display cat and
// owner stand, the garden around it and the signboards that carry the mode and level panels.
// Each is built in metres around its object's position (scale 1), except the flag, made for the
// flag objects' box.
#include <cmath>

#include "game/art/kit.h"

namespace game::art {
namespace {

using glm::vec2;
using glm::vec3;
using glm::vec4;

constexpr vec4 kWallCream{1.0f, 0.96f, 0.8f, 1}, kStripe{0.99f, 0.88f, 0.68f, 1}, kTrim{0.98f, 0.98f, 0.95f, 1},
    kWainscot{0.55f, 0.8f, 0.74f, 1}, kFloor{0.8f, 0.58f, 0.36f, 1}, kPlank{0.7f, 0.49f, 0.29f, 1},
    kStone{0.86f, 0.81f, 0.72f, 1}, kRoof{0.85f, 0.35f, 0.26f, 1}, kRoofDark{0.8f, 0.3f, 0.22f, 1},
    kGlass{0.68f, 0.87f, 1.0f, 1}, kCurtain{0.95f, 0.45f, 0.5f, 1}, kWood{0.55f, 0.36f, 0.2f, 1},
    kDarkWood{0.42f, 0.27f, 0.15f, 1}, kLeaf{0.3f, 0.68f, 0.3f, 1}, kLeafLight{0.45f, 0.78f, 0.35f, 1},
    kPot{0.82f, 0.45f, 0.28f, 1}, kGold{1.0f, 0.82f, 0.25f, 1};

// A window on a wall facing -Z: white frame, sky-blue panes with a cross bar, curtains either side.
void window(Builder& b, vec3 at, vec2 size) {
    b.box(at, {size.x + 0.24f, size.y + 0.24f, 0.06f}, kTrim);
    b.box(at + vec3(0, 0, -0.04f), {size.x, size.y, 0.04f}, kGlass);
    b.box(at + vec3(0, 0, -0.07f), {0.08f, size.y, 0.03f}, kTrim);
    b.box(at + vec3(0, 0, -0.07f), {size.x, 0.08f, 0.03f}, kTrim);
    b.box(at + vec3(0, -size.y * 0.5f - 0.16f, -0.12f), {size.x + 0.5f, 0.08f, 0.26f}, kTrim);
    for (float side : {-1.0f, 1.0f})
        b.box(at + vec3(side * (size.x * 0.5f + 0.12f), -0.1f, -0.14f), {0.42f, size.y + 0.55f, 0.07f}, kCurtain);
    b.box(at + vec3(0, size.y * 0.5f + 0.26f, -0.14f), {size.x + 1.1f, 0.06f, 0.06f}, kDarkWood);
}

// A framed picture: a green hill under a blue sky and a yellow sun.
void picture(Builder& b, vec3 at, vec2 size) {
    b.box(at, {size.x + 0.16f, size.y + 0.16f, 0.05f}, kWood);
    b.box(at + vec3(0, 0, -0.03f), {size.x, size.y, 0.02f}, {0.55f, 0.8f, 0.98f, 1});
    b.part(Shape::Sphere, Joint::Root, at + vec3(0, -size.y * 0.5f, -0.04f), {size.x, size.y * 0.9f, 0.02f},
           {0.4f, 0.75f, 0.35f, 1});
    b.part(Shape::Cylinder, Joint::Root, at + vec3(size.x * 0.25f, size.y * 0.22f, -0.05f),
           {size.y * 0.3f, 0.02f, size.y * 0.3f}, kGold, {90, 0, 0});
}

void sofa(Builder& b, vec3 at, vec4 c) {
    const vec4 cushion = glm::min(c * 1.15f, vec4(1));
    b.box(at + vec3(0, 0.3f, 0), {2.6f, 0.45f, 0.95f}, c);
    b.box(at + vec3(0, 0.85f, 0.38f), {2.6f, 0.75f, 0.25f}, c);
    for (float x : {-0.62f, 0.62f}) {
        b.box(at + vec3(x, 0.6f, -0.06f), {1.18f, 0.18f, 0.8f}, cushion);
        b.box(at + vec3(x, 0.95f, 0.22f), {1.1f, 0.5f, 0.16f}, cushion, {-8, 0, 0});
    }
    for (float x : {-1.38f, 1.38f}) b.box(at + vec3(x, 0.55f, 0), {0.22f, 0.6f, 0.95f}, c);
    for (float x : {-1.2f, 1.2f})
        for (float z : {-0.35f, 0.35f})
            b.part(Shape::Cylinder, Joint::Root, at + vec3(x, 0.04f, z), {0.08f, 0.1f, 0.08f}, kDarkWood);
    // A patterned throw cushion.
    b.part(Shape::Sphere, Joint::Root, at + vec3(0.9f, 0.85f, 0.05f), {0.4f, 0.38f, 0.16f}, kGold, {-10, 20, 0});
}

// A cat tree: a rope-wound post with carpeted platforms and a perch on top.
void catTree(Builder& b, vec3 at) {
    const vec4 rope{0.86f, 0.76f, 0.55f, 1}, carpet{0.6f, 0.45f, 0.8f, 1};
    b.part(Shape::Cylinder, Joint::Root, at + vec3(0, 0.04f, 0), {1.1f, 0.08f, 1.1f}, carpet)
        .part(Shape::Cylinder, Joint::Root, at + vec3(0, 1.1f, 0), {0.22f, 2.1f, 0.22f}, rope)
        .part(Shape::Cylinder, Joint::Root, at + vec3(0, 0.9f, 0), {0.95f, 0.08f, 0.8f}, carpet)
        .part(Shape::Cylinder, Joint::Root, at + vec3(0.25f, 1.6f, 0), {0.8f, 0.08f, 0.7f}, carpet)
        .part(Shape::Cylinder, Joint::Root, at + vec3(0, 2.2f, 0), {0.9f, 0.1f, 0.9f}, carpet)
        .part(Shape::Torus, Joint::Root, at + vec3(0, 2.28f, 0), {0.9f, 0.5f, 0.9f}, carpet);
    for (float y : {0.35f, 0.55f, 1.25f, 1.45f, 1.85f})
        b.part(Shape::Cylinder, Joint::Root, at + vec3(0, y, 0), {0.25f, 0.05f, 0.25f}, {0.75f, 0.64f, 0.45f, 1});
    // A dangling toy mouse on a string.
    b.part(Shape::Cylinder, Joint::Root, at + vec3(0.6f, 1.33f, 0), {0.015f, 0.5f, 0.015f}, kTrim)
        .part(Shape::Sphere, Joint::Root, at + vec3(0.6f, 1.05f, 0), {0.12f, 0.1f, 0.16f}, {0.62f, 0.62f, 0.66f, 1});
}

void plant(Builder& b, vec3 at, float h) {
    b.part(Shape::Cylinder, Joint::Root, at + vec3(0, 0.25f, 0), {0.5f, 0.5f, 0.5f}, kPot)
        .part(Shape::Torus, Joint::Root, at + vec3(0, 0.5f, 0), {0.56f, 0.4f, 0.56f}, kPot);
    b.part(Shape::Sphere, Joint::Root, at + vec3(0, 0.5f + h * 0.45f, 0), {0.7f, h, 0.7f}, kLeaf)
        .part(Shape::Sphere, Joint::Root, at + vec3(0.18f, 0.55f + h * 0.6f, -0.1f), {0.45f, h * 0.6f, 0.45f},
              kLeafLight);
}

void floorLamp(Builder& b, vec3 at) {
    b.part(Shape::Cylinder, Joint::Root, at + vec3(0, 0.03f, 0), {0.5f, 0.06f, 0.5f}, kDarkWood)
        .part(Shape::Cylinder, Joint::Root, at + vec3(0, 1.0f, 0), {0.06f, 1.95f, 0.06f}, kDarkWood)
        .part(Shape::Cone, Joint::Root, at + vec3(0, 2.05f, 0), {0.75f, 0.55f, 0.75f}, {1.0f, 0.93f, 0.6f, 1});
}

void bookshelf(Builder& b, vec3 at) {
    b.box(at + vec3(0, 1.0f, 0), {1.6f, 2.0f, 0.4f}, kWood);
    const vec4 books[] = {{0.85f, 0.25f, 0.25f, 1}, {0.25f, 0.5f, 0.85f, 1}, {0.95f, 0.75f, 0.2f, 1},
                          {0.35f, 0.7f, 0.4f, 1},   {0.7f, 0.4f, 0.75f, 1},  {0.95f, 0.55f, 0.25f, 1}};
    for (int shelf = 0; shelf < 3; ++shelf) {
        const float y = 0.2f + 0.62f * static_cast<float>(shelf);
        b.box(at + vec3(0, y + 0.27f, -0.05f), {1.45f, 0.5f, 0.36f}, kDarkWood);
        float x = -0.62f;
        for (int i = 0; i < 6; ++i) {
            const float w = 0.12f + 0.05f * static_cast<float>((i + shelf) % 3);
            const float h = 0.34f + 0.04f * static_cast<float>((i * 2 + shelf) % 3);
            b.box(at + vec3(x + w * 0.5f, y + h * 0.5f + 0.02f, -0.1f), {w, h, 0.3f}, books[(i + shelf * 2) % 6]);
            x += w + 0.05f;
        }
    }
}

// A cat bed, a food bowl and a ball of yarn on the floor.
void catThings(Builder& b, vec3 bowl, vec3 yarn) {
    b.part(Shape::Cylinder, Joint::Root, bowl + vec3(0, 0.07f, 0), {0.36f, 0.14f, 0.36f}, {0.3f, 0.6f, 0.9f, 1})
        .part(Shape::Torus, Joint::Root, bowl + vec3(0, 0.14f, 0), {0.38f, 0.3f, 0.38f}, {0.3f, 0.6f, 0.9f, 1})
        .part(Shape::Cylinder, Joint::Root, bowl + vec3(0, 0.13f, 0), {0.28f, 0.02f, 0.28f},
              {0.65f, 0.42f, 0.25f, 1});
    const vec4 wool{0.95f, 0.35f, 0.55f, 1};
    b.part(Shape::Sphere, Joint::Root, yarn + vec3(0, 0.14f, 0), {0.28f, 0.28f, 0.28f}, wool)
        .part(Shape::Torus, Joint::Root, yarn + vec3(0, 0.14f, 0), {0.3f, 0.6f, 0.3f}, {0.85f, 0.25f, 0.45f, 1},
              {70, 30, 0})
        .part(Shape::Torus, Joint::Root, yarn + vec3(0, 0.14f, 0), {0.3f, 0.6f, 0.3f}, {0.85f, 0.25f, 0.45f, 1},
              {-40, 100, 0})
        .part(Shape::Cylinder, Joint::Root, yarn + vec3(0.35f, 0.01f, -0.1f), {0.02f, 0.5f, 0.02f}, wool,
              {0, 70, 90});
}

// The room: local x from -8 to 8, z from -3.5 (the open front) to 3.5 (the back wall); the floor
// stands 0.75 m above the lawn; the ceiling is high enough to stay out of the close-ups.
void room(Model& m) {
    Builder b{m};
    constexpr float floorY = 0.75f, wallTop = 6.6f;
    // Foundation, floor and its planks, front steps.
    b.box({0, 0.35f, 0}, {16.6f, 0.7f, 7.6f}, kStone);
    b.box({0, 0.725f, 0}, {16.2f, 0.05f, 7.2f}, kFloor);
    for (int i = 0; i < 10; ++i) b.box({-7.2f + 1.6f * static_cast<float>(i), 0.752f, 0}, {0.03f, 0.01f, 7.1f}, kPlank);
    for (int i = 0; i < 3; ++i) {
        const float y = 0.125f + 0.25f * static_cast<float>(i);
        b.box({0.8f, y, -3.95f - 0.35f * static_cast<float>(2 - i)}, {2.6f, 0.25f, 0.4f}, kStone);
    }
    // Back wall with striped paper, a wainscot and a rail; side walls.
    b.box({0, 3.675f, 3.6f}, {16.6f, 5.85f, 0.2f}, kWallCream);
    for (int i = 0; i < 20; ++i)
        b.box({-7.6f + 0.8f * static_cast<float>(i), 4.15f, 3.49f}, {0.3f, 4.9f, 0.02f}, kStripe);
    b.box({0, 1.2f, 3.46f}, {16.2f, 0.9f, 0.06f}, kWainscot);
    b.box({0, 1.68f, 3.43f}, {16.2f, 0.08f, 0.1f}, kTrim);
    b.box({0, 0.82f, 3.43f}, {16.2f, 0.14f, 0.1f}, kTrim);
    for (float side : {-1.0f, 1.0f}) {
        b.box({side * 8.2f, 3.675f, 0}, {0.2f, 5.85f, 7.6f}, {0.98f, 0.88f, 0.68f, 1});
        b.box({side * 8.08f, 1.2f, 0.1f}, {0.06f, 0.9f, 7.0f}, kWainscot);
        // The corner posts of the open front.
        b.box({side * 8.2f, 3.7f, -3.7f}, {0.4f, 5.95f, 0.3f}, kTrim);
    }
    // Ceiling, the beam over the open front with bunting, and a pendant lamp.
    b.box({0, wallTop + 0.05f, 0}, {16.6f, 0.1f, 7.6f}, kTrim);
    b.box({0, wallTop - 0.15f, -3.7f}, {16.8f, 0.4f, 0.3f}, kTrim);
    const vec4 bunting[] = {{0.95f, 0.3f, 0.3f, 1},
                            {1.0f, 0.8f, 0.2f, 1},
                            {0.3f, 0.65f, 0.95f, 1},
                            {0.4f, 0.8f, 0.4f, 1},
                            {0.9f, 0.45f, 0.8f, 1}};
    for (int i = 0; i < 15; ++i)
        b.part(Shape::Cone, Joint::Root,
               {-7.0f + 1.0f * static_cast<float>(i), wallTop - 0.62f - 0.1f * std::sin(0.7f * static_cast<float>(i)),
                -3.78f},
               {0.5f, 0.55f, 0.04f}, bunting[i % 5], {0, 0, 180});
    // Roof: a long slope over the room and a gable over the middle of the front, with a chimney.
    // (A wedge turned a quarter about Y has its ridge along Z and a gable end facing the front.)
    b.part(Shape::Wedge, Joint::Root, {0, wallTop + 1.45f, 0}, {17.6f, 2.8f, 8.6f}, kRoof)
        .part(Shape::Wedge, Joint::Root, {0.8f, wallTop + 1.35f, -2.0f}, {5.0f, 2.6f, 4.8f}, kRoofDark, {0, 90, 0})
        .part(Shape::Wedge, Joint::Root, {0.8f, wallTop + 1.1f, -2.1f}, {4.9f, 2.1f, 4.0f}, kWallCream, {0, 90, 0})
        .part(Shape::Cylinder, Joint::Root, {0.8f, wallTop + 0.8f, -4.57f}, {1.0f, 0.06f, 1.0f}, kTrim, {90, 0, 0})
        .part(Shape::Cylinder, Joint::Root, {0.8f, wallTop + 0.8f, -4.6f}, {0.75f, 0.06f, 0.75f}, kGlass,
              {90, 0, 0});
    b.box({-5.0f, wallTop + 2.2f, 1.5f}, {0.9f, 2.2f, 0.9f}, {0.75f, 0.4f, 0.3f, 1});
    b.box({-5.0f, wallTop + 3.35f, 1.5f}, {1.1f, 0.2f, 1.1f}, kStone);
    // Windows, pictures and furniture.
    window(b, {-5.0f, 3.3f, 3.45f}, {2.2f, 1.8f});
    window(b, {4.2f, 3.3f, 3.45f}, {2.2f, 1.8f});
    picture(b, {-0.6f, 3.7f, 3.46f}, {1.4f, 1.0f});
    picture(b, {1.6f, 3.2f, 3.46f}, {0.8f, 1.1f});
    sofa(b, {4.4f, floorY, 2.85f}, {0.22f, 0.55f, 0.78f, 1});
    catTree(b, {-6.8f, floorY, 1.9f});
    bookshelf(b, {7.3f, floorY, 0.6f});
    plant(b, {-7.4f, floorY, -2.6f}, 1.1f);
    plant(b, {7.3f, floorY, -2.5f}, 0.9f);
    floorLamp(b, {6.9f, floorY, 2.9f});
    // The rug the display cat and owner stand on, and the cat's cushion (top 0.81 m).
    b.part(Shape::Cylinder, Joint::Root, {-0.6f, floorY + 0.01f, -1.3f}, {6.6f, 0.02f, 3.6f},
           {0.95f, 0.6f, 0.42f, 1})
        .part(Shape::Cylinder, Joint::Root, {-0.6f, floorY + 0.02f, -1.3f}, {5.6f, 0.02f, 2.8f},
              {0.99f, 0.84f, 0.55f, 1})
        .part(Shape::Cylinder, Joint::Root, {-2.2f, floorY + 0.03f, -1.55f}, {1.25f, 0.06f, 1.25f},
              {0.75f, 0.3f, 0.55f, 1})
        .part(Shape::Torus, Joint::Root, {-2.2f, floorY + 0.05f, -1.55f}, {1.3f, 0.5f, 1.3f},
              {0.85f, 0.4f, 0.65f, 1});
    catThings(b, {-3.9f, floorY, -0.4f}, {-1.0f, floorY, -0.6f});
    // The flag's pole, standing at the front left.
    b.part(Shape::Cylinder, Joint::Root, {-5.25f, floorY + 0.05f, -1.23f}, {0.5f, 0.1f, 0.5f}, kDarkWood)
        .part(Shape::Cylinder, Joint::Root, {-5.25f, 2.5f, -1.23f}, {0.07f, 3.6f, 0.07f}, kTrim)
        .part(Shape::Sphere, Joint::Root, {-5.25f, 4.35f, -1.23f}, {0.16f, 0.16f, 0.16f}, kGold);
}

void tree(Model& m) {
    Builder b{m};
    m.shadowRadius = 1.6f;
    b.part(Shape::Cylinder, Joint::Root, {0, 1.2f, 0}, {0.45f, 2.4f, 0.45f}, {0.5f, 0.33f, 0.2f, 1})
        .part(Shape::Sphere, Joint::Root, {0, 3.3f, 0}, {2.8f, 2.4f, 2.8f}, kLeaf)
        .part(Shape::Sphere, Joint::Root, {0.6f, 3.9f, -0.5f}, {1.9f, 1.6f, 1.9f}, kLeafLight);
}

// A flower bed: a border, soil, and blooms in five colours.
void flowerBed(Model& m) {
    Builder b{m};
    b.box({0, 0.12f, 0}, {3.2f, 0.24f, 1.0f}, {0.75f, 0.72f, 0.68f, 1});
    b.box({0, 0.2f, 0}, {3.0f, 0.1f, 0.8f}, {0.45f, 0.3f, 0.2f, 1});
    const vec4 blooms[] = {{1.0f, 0.35f, 0.45f, 1},
                           {1.0f, 0.85f, 0.2f, 1},
                           {0.6f, 0.45f, 0.95f, 1},
                           {1.0f, 0.6f, 0.2f, 1},
                           {0.98f, 0.98f, 0.98f, 1}};
    for (int i = 0; i < 10; ++i) {
        const float x = -1.3f + 0.29f * static_cast<float>(i), z = (i % 2 == 0) ? -0.18f : 0.18f;
        b.part(Shape::Cone, Joint::Root, {x, 0.42f, z}, {0.34f, 0.36f, 0.34f}, kLeaf)
            .part(Shape::Box, Joint::Root, {x, 0.6f, z - 0.04f}, {0.16f, 0.16f, 0.16f}, blooms[i % 5], {0, 45, 45});
    }
}

// Four metres of white picket fence along X.
void fence(Model& m) {
    Builder b{m};
    for (int i = 0; i < 8; ++i) {
        const float x = -1.75f + 0.5f * static_cast<float>(i);
        b.box({x, 0.5f, 0}, {0.14f, 1.0f, 0.06f}, kTrim);
        b.part(Shape::Wedge, Joint::Root, {x, 1.06f, 0}, {0.14f, 0.12f, 0.06f}, kTrim, {0, 90, 0});
    }
    for (float y : {0.3f, 0.75f}) b.box({0, y, 0.05f}, {4.0f, 0.1f, 0.04f}, {0.92f, 0.92f, 0.88f, 1});
}

void bush(Model& m) {
    Builder b{m};
    m.shadowRadius = 0.8f;
    b.part(Shape::Sphere, Joint::Root, {0, 0.5f, 0}, {1.4f, 1.0f, 1.2f}, {0.3f, 0.62f, 0.28f, 1})
        .part(Shape::Sphere, Joint::Root, {0.5f, 0.45f, 0.1f}, {0.9f, 0.8f, 0.9f}, kLeafLight)
        .part(Shape::Box, Joint::Root, {-0.4f, 0.8f, -0.1f}, {0.14f, 0.14f, 0.14f}, {1.0f, 0.4f, 0.5f, 1},
              {0, 45, 45})
        .part(Shape::Box, Joint::Root, {0.3f, 0.9f, -0.35f}, {0.14f, 0.14f, 0.14f}, {1.0f, 0.85f, 0.3f, 1},
              {0, 45, 45});
}

// A path of round stepping stones leading towards -Z from the origin.
void path(Model& m) {
    Builder b{m};
    for (int i = 0; i < 9; ++i) {
        const float z = -1.2f * static_cast<float>(i), x = 0.3f * std::sin(0.8f * static_cast<float>(i));
        b.part(Shape::Cylinder, Joint::Root, {x, 0.03f, z}, {1.0f, 0.06f, 0.8f}, {0.82f, 0.8f, 0.76f, 1});
    }
}

// The signboard that carries a world panel of buttons: its face is 10.6 m by 4.6 m, its middle 5.75 m
// above the ground, leaning back a little so the sun reaches it, on two posts behind it, with flowers at
// their feet.
void signboard(Model& m) {
    Builder b{m};
    constexpr float midY = 5.75f;
    const vec3 lean{14, 0, 0};
    for (float x : {-5.0f, 5.0f}) {
        b.part(Shape::Cylinder, Joint::Root, {x, 3.9f, 1.2f}, {0.35f, 7.8f, 0.35f}, kWood);
        b.part(Shape::Sphere, Joint::Root, {x, 0.35f, 0.6f}, {1.3f, 0.7f, 0.9f}, kLeaf)
            .part(Shape::Box, Joint::Root, {x + 0.3f, 0.6f, 0.25f}, {0.2f, 0.2f, 0.2f}, {1.0f, 0.4f, 0.5f, 1},
                  {0, 45, 45})
            .part(Shape::Box, Joint::Root, {x - 0.35f, 0.55f, 0.3f}, {0.2f, 0.2f, 0.2f}, {1.0f, 0.85f, 0.3f, 1},
                  {0, 45, 45});
    }
    b.box({0, midY, 0.25f}, {11.1f, 5.1f, 0.25f}, kWood, lean);
    b.box({0, midY, 0.1f}, {10.6f, 4.6f, 0.1f}, {0.62f, 0.86f, 1.0f, 1}, lean);
    b.box({0, midY + 2.5f * std::cos(0.244f), 0.25f + 2.5f * std::sin(0.244f)}, {11.5f, 0.3f, 0.45f}, kRoof, lean);
}

// A flag for the flag objects' box (1.2 x 0.8 x 0.05): the cloth in the object's colour, a white paw.
void flag(Model& m) {
    Builder b{m};
    m.designScale = {1.2f, 0.8f, 0.05f};
    b.tinted(Shape::Box, Joint::Root, {0, 0, 0}, {1.2f, 0.8f, 0.05f})
        .tinted(Shape::Box, Joint::Root, {0, 0.33f, 0}, {1.2f, 0.14f, 0.06f}, 0.75f)
        .tinted(Shape::Box, Joint::Root, {0, -0.33f, 0}, {1.2f, 0.14f, 0.06f}, 0.75f);
    const vec4 paw = kTrim;
    b.part(Shape::Sphere, Joint::Root, {0, -0.06f, -0.03f}, {0.26f, 0.22f, 0.02f}, paw);
    for (auto [x, y] :
         {std::pair{-0.15f, 0.1f}, std::pair{-0.055f, 0.16f}, std::pair{0.055f, 0.16f}, std::pair{0.15f, 0.1f}})
        b.part(Shape::Sphere, Joint::Root, {x, y, -0.03f}, {0.09f, 0.11f, 0.02f}, paw);
}

}  // namespace

void buildMenuModels(const ModelAdder& add) {
    room(add("menu.room"));
    tree(add("menu.tree"));
    flowerBed(add("menu.flowerbed"));
    fence(add("menu.fence"));
    bush(add("menu.bush"));
    path(add("menu.path"));
    signboard(add("menu.signboard"));
    flag(add("menu.flag"));
}

}  // namespace game::art
