// The game's pictures: its icons, painted from distance functions, and the styles of the rectangles
// the scenes name (buttons, dialogues, panels, bars, the celebration ribbons).
#include <algorithm>
#include <array>
#include <cmath>

#include <glm/gtc/constants.hpp>

#include "game/art/banners.h"
#include "game/art/kit.h"
#include "platform/render/ui_art.h"

namespace game::art {
namespace {

using wh::PictureStyle;

// Each value is both an index into kIconNames and a case of paintIcon, and registerIcons walks
// them from 0 to IconCount - 1. A new icon therefore goes just before IconCount, with its name at
// the same position in the array and a case of its own. A forgotten name still compiles, because
// the array is sized by IconCount and its last entry would then be a null pointer.
enum Icon : std::int32_t {
    Coin,
    Bone,
    Lock,
    Tick,
    Tongue,
    Paw,
    Jump,
    Sit,
    Joystick,
    Pause,
    Hand,
    Sparkle,
    Star,
    RibbonTailLeft,
    RibbonTailRight,
    RibbonFoldLeft,
    RibbonFoldRight,
    IconCount
};

struct Named {
    const char* name;
    PictureStyle style;
};

// The icons, in the order of their cells.
// New icons go at the end, so the cells of the others stay where they are.
constexpr std::array<const char*, IconCount> kIconNames{
    "coin",  "bone",  "lock",  "tick",  "tongue",           "paw",
    "jump",  "sit",   "joystick", "pause", "hand",          "sparkle",
    "star",  "ribbon_tail_left", "ribbon_tail_right", "ribbon_fold_left", "ribbon_fold_right"};

// The size is written out: a row too many fails to compile, while a row too few leaves an entry
// with a null name that registerIcons would still register. "bar" and "hunger" give their colour
// in the fifth field and leave the last one at its default; the other rows pass {} there and give
// the last.
const std::array<Named, 10> kShapes{{
    {"button", {-1, 0.22f, true, false, {}, {0.96f, 0.55f, 0.18f, 1.0f}}},
    {"dialogue", {-1, 0.06f, false, false, {}, {0.13f, 0.17f, 0.3f, 1.0f}}},
    {"panel", {-1, 0.06f, false, false, {}, {0.1f, 0.13f, 0.22f, 1.0f}}},
    {"toast", {-1, 0.4f, false, false, {}, {0.08f, 0.08f, 0.1f, 0.85f}}},
    {"loading", {-1, 0.5f, false, false, {}, {0.2f, 0.22f, 0.3f, 0.9f}}},
    {"splash", {-1, 0.0f, true, false, {}, {0.98f, 0.62f, 0.3f, 1.0f}}},
    {"bar", {-1, 0.5f, false, true, {0.35f, 0.82f, 0.38f, 1.0f}}},
    {"hunger", {-1, 0.5f, false, true, {0.97f, 0.58f, 0.16f, 1.0f}}},
    // The light along the top of a ribbon.
    {"banner_shine", {-1, 0.5f, false, false, {}, {1.0f, 1.0f, 1.0f, 0.28f}}},
    {"knob", {-1, 0.5f, true, false, {}, {1.0f, 1.0f, 1.0f, 0.85f}}},  // the stick's, over its ring
}};

// Distance functions in cell units (-1..1, y up); negative inside.
float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }
// `half` is the full half size with the rounding included: the core shrinks by r and the result
// grows back by r. With half {0.14, 0.42} and r 0.1, the point (0.2, 0) gives q = (0.16, -0.32),
// so the distance is 0.16 - 0.1 = 0.06 outside. The calls here keep r below the smaller half size.
float box(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - half + glm::vec2(r);
    // The first term measures points outside the core and the second those within it; at most one
    // of them is not zero.
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a, ba = b - a;
    // How far along a to b the nearest point lies; the clamp stops it at the ends, which makes
    // them round caps. Equal ends would divide zero by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}
// A star of `points` tips at radius r, tip up; `spike` from 2 (a polygon) to `points` (thin spikes).
float star(glm::vec2 p, float r, int points, float spike) {
    // `an` is half the angle between two tips (36 degrees for 5 points), and `en` sets the slope
    // of the edges.
    const float an = glm::pi<float>() / static_cast<float>(points), en = glm::pi<float>() / spike;
    const glm::vec2 acs(std::cos(an), std::sin(an)), ecs(std::cos(en), std::sin(en));
    // Folds every direction into one sector, with the valley between two tips at angle 0. The full
    // turn is added because fmod keeps the sign of a negative angle; it is a whole number of
    // sectors, so it shifts nothing. For 5 points, straight right is 450 degrees, which leaves 18
    // after the fmod and -18 from the valley.
    const float bn = std::fmod(std::atan2(p.x, p.y) + 2.0f * glm::pi<float>(), 2.0f * an) - an;
    glm::vec2 q = glm::length(p) * glm::vec2(std::cos(bn), std::abs(std::sin(bn))) - r * acs;
    // q is measured from the tip here. This finds the nearest point of the edge, whose length is
    // limited to where it meets the valley line.
    q += ecs * std::clamp(-glm::dot(q, ecs), 0.0f, r * acs.y / ecs.y);
    return glm::length(q) * (q.x < 0.0f ? -1.0f : 1.0f);
}
// The corners must run counter-clockwise: in the other order no point comes out negative and the
// shape vanishes. Two equal corners would normalise a zero vector. Beyond a corner the result is
// less than the true distance, as it measures to the edges' endless lines.
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // Inside when on the left of every edge (counter-clockwise); the distance of the nearest edge.
    auto edge = [&](glm::vec2 u, glm::vec2 v) {
        const glm::vec2 d = glm::normalize(v - u);
        return (p - u).x * d.y - (p - u).y * d.x;
    };
    return std::max({edge(a, b), edge(b, c), edge(c, a)});
}

// Layers go from back to front, so a rim or outline is painted before the smaller shape that
// leaves its border showing. Within a layer, min joins shapes, max keeps their overlap, and
// subtracting a constant grows the outline.
void paintIcon(const wh::IconCanvas& c, std::int32_t icon) {
    const glm::vec4 white(1.0f);
    switch (icon) {
        case Coin:
            c.paint([](glm::vec2 p) { return circle(p, {0, 0}, 0.92f); }, {0.78f, 0.55f, 0.08f, 1});
            c.paint([](glm::vec2 p) { return circle(p, {0, 0}, 0.76f); }, {1.0f, 0.8f, 0.2f, 1});
            c.paint([](glm::vec2 p) { return box(p, {0, 0}, {0.14f, 0.42f}, 0.1f); }, {0.85f, 0.6f, 0.1f, 1});
            c.paint([](glm::vec2 p) { return circle(p, {-0.3f, 0.35f}, 0.12f); }, {1, 1, 0.85f, 0.8f});
            break;
        case Bone: {
            // `grow` widens all five parts alike, so painting at 0.07 and then at 0 leaves an even
            // dark outline.
            auto bone = [](glm::vec2 p, float grow) {
                float d = box(p, {0, 0}, {0.55f + grow, 0.16f + grow}, 0.05f);
                for (float sx : {-0.62f, 0.62f})
                    for (float sy : {-0.2f, 0.2f}) d = std::min(d, circle(p, {sx, sy}, 0.24f + grow));
                return d;
            };
            c.paint([&](glm::vec2 p) { return bone(p, 0.07f); }, {0.55f, 0.45f, 0.35f, 1});
            c.paint([&](glm::vec2 p) { return bone(p, 0.0f); }, {0.98f, 0.94f, 0.85f, 1});
            break;
        }
        case Lock:
            c.paint(
                [](glm::vec2 p) {
                    // The absolute value turns the disc into a ring, from radius 0.30 to 0.54. The
                    // body painted next hides its lower half, leaving the shackle.
                    return std::abs(circle(p, {0, 0.15f}, 0.42f)) - 0.12f;
                },
                {0.55f, 0.57f, 0.62f, 1});
            c.paint([](glm::vec2 p) { return box(p, {0, -0.35f}, {0.68f, 0.52f}, 0.14f); }, {0.95f, 0.72f, 0.2f, 1});
            c.paint(
                [](glm::vec2 p) {
                    return std::min(circle(p, {0, -0.25f}, 0.15f), box(p, {0, -0.5f}, {0.06f, 0.2f}, 0.03f));
                },
                {0.3f, 0.2f, 0.08f, 1});
            break;
        case Tick:
            c.paint([](glm::vec2 p) { return circle(p, {0, 0}, 0.92f); }, {0.2f, 0.72f, 0.3f, 1});
            c.paint(
                [](glm::vec2 p) {
                    return std::min(segment(p, {-0.45f, 0.02f}, {-0.12f, -0.35f}, 0.12f),
                                    segment(p, {-0.12f, -0.35f}, {0.5f, 0.38f}, 0.12f));
                },
                white);
            break;
        case Tongue:
            c.paint(
                [](glm::vec2 p) {
                    return std::min(box(p, {0, 0.2f}, {0.42f, 0.5f}, 0.05f), circle(p, {0, -0.25f}, 0.42f));
                },
                {0.93f, 0.42f, 0.55f, 1});
            c.paint([](glm::vec2 p) { return segment(p, {0, 0.6f}, {0, -0.2f}, 0.05f); }, {0.7f, 0.22f, 0.35f, 1});
            break;
        case Paw:
            c.paint([](glm::vec2 p) { return circle(p, {0, -0.3f}, 0.42f); }, white);
            for (glm::vec2 toe :
                 {glm::vec2(-0.62f, 0.15f), glm::vec2(-0.25f, 0.52f), glm::vec2(0.25f, 0.52f), glm::vec2(0.62f, 0.15f)})
                c.paint([toe](glm::vec2 p) { return circle(p, toe, 0.2f); }, white);
            break;
        case Jump:
            c.paint([](glm::vec2 p) { return triangle(p, {-0.6f, 0.05f}, {0.6f, 0.05f}, {0, 0.75f}); }, white);
            c.paint([](glm::vec2 p) { return box(p, {0, -0.35f}, {0.2f, 0.42f}, 0.05f); }, white);
            break;
        case Sit:
            // The corners start at the right, unlike Jump's, to stay counter-clockwise with the
            // tip pointing down.
            c.paint([](glm::vec2 p) { return triangle(p, {0.6f, 0.1f}, {-0.6f, 0.1f}, {0, -0.55f}); }, white);
            c.paint([](glm::vec2 p) { return box(p, {0, 0.45f}, {0.2f, 0.35f}, 0.05f); }, white);
            c.paint([](glm::vec2 p) { return box(p, {0, -0.78f}, {0.65f, 0.07f}, 0.05f); }, white);
            break;
        case Joystick:
            c.paint([](glm::vec2 p) { return circle(p, {0, 0}, 0.96f); }, {1, 1, 1, 0.18f});
            c.paint([](glm::vec2 p) { return std::abs(circle(p, {0, 0}, 0.9f)) - 0.05f; }, {1, 1, 1, 0.6f});
            break;  // the knob is an element of its own ("knob"), so it can follow the thumb
        case Pause:
            c.paint(
                [](glm::vec2 p) {
                    return std::min(box(p, {-0.3f, 0}, {0.16f, 0.6f}, 0.06f), box(p, {0.3f, 0}, {0.16f, 0.6f}, 0.06f));
                },
                white);
            break;
        case Hand:
            c.paint([](glm::vec2 p) { return box(p, {0, -0.35f}, {0.45f, 0.4f}, 0.2f); }, white);
            c.paint([](glm::vec2 p) { return segment(p, {-0.2f, -0.1f}, {-0.2f, 0.75f}, 0.14f); }, white);
            break;
        case Sparkle:
            c.paint([](glm::vec2 p) { return star(p, 0.95f, 4, 3.6f) - 0.02f; }, {1, 1, 1, 0.55f});
            c.paint([](glm::vec2 p) { return star(p, 0.7f, 4, 3.4f); }, white);
            break;
        case Star:
            // The offset lowers the star by 0.04, and the 0.05 taken off rounds the tips as it
            // grows them: the top one ends at 0.92 + 0.05 - 0.04 = 0.93, inside the cell.
            c.paint([](glm::vec2 p) { return star(p - glm::vec2(0, -0.04f), 0.92f, 5, 3.0f) - 0.05f; },
                    {0.86f, 0.45f, 0.06f, 1});
            c.paint([](glm::vec2 p) { return star(p - glm::vec2(0, -0.04f), 0.78f, 5, 3.0f); }, {1.0f, 0.82f, 0.2f, 1});
            c.paint([](glm::vec2 p) { return circle(p, {-0.18f, 0.22f}, 0.12f); }, {1, 1, 0.85f, 0.85f});
            break;
        case RibbonTailLeft:
        case RibbonTailRight: {
            // A band with a swallowtail notch at its outer end; the inner end meets the ribbon's fold.
            const float side = icon == RibbonTailLeft ? 1.0f : -1.0f;
            // Mirroring x lets one shape serve both tails. The negated triangle cuts the notch,
            // and a negative `grow` also widens that cut: at -0.14 the band draws in by 0.14 from
            // its sides and from the notch alike, so the rim keeps its width.
            auto band = [side](glm::vec2 p, float grow) {
                const glm::vec2 q(p.x * side, p.y);
                const float notch = triangle(q, {-1.1f, 0.95f}, {-1.1f, -0.95f}, {-0.45f, 0.0f});
                return std::max(box(q, {0, 0}, {1.0f + grow, 0.92f + grow}, 0.02f), -notch - grow);
            };
            c.paint([&](glm::vec2 p) { return band(p, 0.0f); }, white);
            c.paint([&](glm::vec2 p) { return std::max(band(p, -0.14f), -p.y); }, {1, 1, 1, 1});
            // Only the lower half is darkened; the max with p.y cuts the band at its middle line.
            c.paint([&](glm::vec2 p) { return std::max(band(p, -0.14f), p.y); }, {0.86f, 0.86f, 0.86f, 1});
            break;
        }
        case RibbonFoldLeft:
            // The corners lie at 1.05, just past the cell, so the straight sides reach its border
            // and only the diagonal shows as an edge.
            c.paint([](glm::vec2 p) { return triangle(p, {-1.05f, 1.05f}, {-1.05f, -1.05f}, {1.05f, 1.05f}); }, white);
            break;
        case RibbonFoldRight:
            c.paint([](glm::vec2 p) { return triangle(p, {1.05f, 1.05f}, {-1.05f, 1.05f}, {1.05f, -1.05f}); }, white);
            break;
        default:
            break;
    }
}
}  // namespace

// Each painter captures its index by value, so it keeps its own icon after the loop has moved on.
void registerIcons() {
    for (std::int32_t i = 0; i < IconCount; ++i)
        wh::registerIcon(kIconNames[static_cast<std::size_t>(i)], [i](const wh::IconCanvas& c) { paintIcon(c, i); });
    for (const Named& n : kShapes) wh::registerPictureStyle(n.name, n.style);
    // Each celebration picture is a ribbon of its own colour, shaded like a button; the banner script
    // lays its word, tails and sparkles over it.
    for (const BannerLook& look : bannerLooks())
        wh::registerPictureStyle(std::string(look.picture), {-1, 0.16f, true, false, {}, look.colour});
}

}  // namespace game::art
