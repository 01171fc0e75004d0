// The living things' models, built by code from unit meshes: the cats, their collars and glasses,
// people and animals. Items, places and the menu's stage each have a file of their own. To add one: a
// builder and a line in its family's build function.
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <tuple>

#include "game/art/kit.h"

namespace game::art {
namespace {

using glm::vec3;
using glm::vec4;

// Cats ---------------------------------------------------------------------------------------------
// The origin is 0.3 m above the ground at the middle of the body; the head is forward (+Z).

enum class Marking { Stripes, Points, Tuxedo, Patches };

// The cats fill this by position, and its first five fields share one type, so changing their
// order still compiles and silently swaps colours. The mark colour is read for Stripes and Points
// only; Tuxedo and Patches take their markings from colours fixed in cat().
struct Coat {
    vec4 base, belly, muzzle, mark, eyes;
    Marking marking;
};

// Shared by cats, people and animals: kPink is also the rat's feet and tail, kBlack the pupils and
// the calico's dark patches, kWhite the whites of people's eyes. A change of tint here reaches
// them all.
constexpr vec4 kPink{0.95f, 0.55f, 0.6f, 1}, kBlack{0.06f, 0.05f, 0.05f, 1}, kWhite{0.97f, 0.96f, 0.93f, 1};

// Sets the joints first, then hangs parts on them. Pivots and parts are both given in the model's
// own coordinates, not relative to a parent joint, so shifting a limb means changing its pivot and
// its parts together. Coat colours are chosen part by part, and the shapes special to a marking
// are laid on at the end.
void cat(Model& model, const Coat& c) {
    model.rig = kCatRig;
    model.shadowRadius = 0.32f;
    Builder b{model};
    const bool points = c.marking == Marking::Points, tux = c.marking == Marking::Tuxedo;
    // Points darkens the paws and Tuxedo whitens them whatever the coat's belly colour is; the
    // other markings use the belly colour.
    const vec4 paw = points ? c.mark : tux ? kWhite : c.belly;
    // The root pivot lies on the ground, 0.3 m below the origin. Head and legs hang from the root
    // and not from Body; only the tail is chained to Body.
    b.joint(Joint::Root, Joint::Root, {0, -0.3f, -0.12f})
        .joint(Joint::Body, Joint::Root, {0, 0, 0})
        .joint(Joint::Head, Joint::Root, {0, 0.14f, 0.3f})
        .joint(Joint::LegFL, Joint::Root, {-0.09f, -0.05f, 0.18f})
        .joint(Joint::LegFR, Joint::Root, {0.09f, -0.05f, 0.18f})
        .joint(Joint::LegBL, Joint::Root, {-0.09f, -0.05f, -0.2f})
        .joint(Joint::LegBR, Joint::Root, {0.09f, -0.05f, -0.2f});
    // Body, chest and haunches.
    b.part(Shape::Capsule, Joint::Body, {0, 0, -0.02f}, {0.3f, 0.62f, 0.28f}, c.base, {90, 0, 0})
        .part(Shape::Sphere, Joint::Body, {0, 0.03f, 0.17f}, {0.3f, 0.3f, 0.28f}, c.base)
        .part(Shape::Sphere, Joint::Body, {0, -0.03f, 0.27f}, {0.2f, 0.22f, 0.12f}, tux ? kWhite : c.belly)
        .part(Shape::Sphere, Joint::Body, {0, 0.12f, 0.28f}, {0.18f, 0.2f, 0.18f}, c.base)
        .pair(Shape::Sphere, Joint::Body, Joint::Body, {0.08f, -0.04f, -0.2f}, {0.14f, 0.2f, 0.22f}, c.base);
    // Legs and paws.
    for (auto [l, r, z] :
         {std::tuple{Joint::LegFL, Joint::LegFR, 0.18f}, std::tuple{Joint::LegBL, Joint::LegBR, -0.2f}}) {
        // A leg is 0.27 long about y = -0.165, so it runs from -0.03, inside the body, down to
        // -0.3, the ground. A new length needs a new centre to keep the foot there.
        b.pair(Shape::Capsule, l, r, {0.09f, -0.165f, z}, {0.1f, 0.27f, 0.1f}, points ? c.mark : c.base)
            .pair(Shape::Sphere, l, r, {0.09f, -0.275f, z + 0.02f}, {0.11f, 0.06f, 0.13f}, paw);
    }
    // Head: skull, cheeks, muzzle, nose, eyes, ears, whiskers.
    const vec4 face = points ? c.mark : c.base;
    // The face is built of layers, each reaching a little further forward than the one below. The
    // eye's front is at 0.49 + 0.015 = 0.505 and the pupil's at 0.503 + 0.01 = 0.513, so the pupil
    // shows by 8 mm; pushed back by more than that it would vanish into the eye. The pink of the
    // ears stands out of the ear cones in the same way.
    b.part(Shape::Sphere, Joint::Head, {0, 0.22f, 0.38f}, {0.28f, 0.25f, 0.25f}, c.base)
        .part(Shape::Sphere, Joint::Head, {0, 0.18f, 0.4f}, {0.3f, 0.15f, 0.2f}, points ? c.mark : c.base)
        .part(Shape::Sphere, Joint::Head, {0, 0.165f, 0.49f}, {0.13f, 0.09f, 0.08f}, points ? c.mark : c.muzzle)
        .part(Shape::Sphere, Joint::Head, {0, 0.198f, 0.535f}, {0.045f, 0.03f, 0.03f}, kPink)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.065f, 0.245f, 0.49f}, {0.065f, 0.075f, 0.03f}, c.eyes)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.065f, 0.245f, 0.503f}, {0.025f, 0.06f, 0.02f}, kBlack)
        .pair(Shape::Cone, Joint::Head, Joint::Head, {0.085f, 0.37f, 0.36f}, {0.1f, 0.13f, 0.06f}, face, {0, 0, -15})
        .pair(Shape::Cone, Joint::Head, Joint::Head, {0.085f, 0.36f, 0.385f}, {0.06f, 0.09f, 0.02f}, kPink,
              {0, 0, -15});
    // Each tilt gives one whisker a side, four in all. The height shifts with the tilt, to 0.162
    // and 0.178, so that the two on a side fan out instead of crossing at the middle.
    for (float tilt : {-8.0f, 8.0f})
        b.pair(Shape::Box, Joint::Head, Joint::Head, {0.1f, 0.17f + tilt * 0.001f, 0.5f}, {0.12f, 0.006f, 0.006f},
               kWhite, {0, 10, tilt});
    // Tail: four segments back and up, curling forward at the tip.
    vec3 pivot{0, 0.06f, -0.32f};
    const Joint segs[] = {Joint::Tail1, Joint::Tail2, Joint::Tail3, Joint::Tail4};
    // Degrees about X from straight up: negative leans back, positive leans forward.
    const float bend[] = {-60, -35, -10, 12};
    for (int i = 0; i < 4; ++i) {
        // Each segment is the child of the one before, so a turn near the base carries the rest of
        // the tail with it. The order of segs is therefore the order of the chain.
        b.joint(segs[i], i == 0 ? Joint::Body : segs[i - 1], pivot);
        const float a = glm::radians(bend[i]);
        // The direction in which an upright part points once turned by bend[i] about X, so the
        // capsule and the walk of the pivot agree. For the first segment, -60 degrees gives (0,
        // 0.5, -0.87), which moves the pivot from y 0.06, z -0.32 to y 0.13, z -0.44.
        const vec3 dir(0, std::cos(a), std::sin(a));
        vec4 col = c.base;
        // Points colours the last two segments, Stripes the second and fourth, and Patches makes
        // two orange and two black. Tuxedo keeps the base colour to the tip.
        if (points && i >= 2) col = c.mark;
        if (c.marking == Marking::Stripes && i % 2 == 1) col = c.mark;
        if (c.marking == Marking::Patches) col = i < 2 ? vec4(0.92f, 0.55f, 0.2f, 1) : kBlack;
        // The capsule reaches from 0.02 behind its pivot to 0.17 past it, while the next pivot is
        // only 0.14 on. Neighbours thus overlap by 5 cm, which keeps the tail closed when its
        // joints bend.
        b.part(Shape::Capsule, segs[i], pivot + dir * 0.075f, {0.075f, 0.19f, 0.075f}, col, {bend[i], 0, 0});
        pivot += dir * 0.14f;
    }
    // Markings.
    switch (c.marking) {
        // A saddle is 0.318 wide against the body's 0.3, so it stands 9 mm proud on each flank. It
        // spans y from about -0.055 to 0.165, and the body goes down to -0.14, which is why the
        // belly stays plain.
        case Marking::Stripes:
            // Saddles over the back and down the flanks, the belly left plain, so a striped cat does not
            // read as a barrel's hoops.
            for (float z : {-0.24f, -0.14f, -0.04f, 0.06f})
                b.part(Shape::Sphere, Joint::Body, {0, 0.055f, z}, {0.318f, 0.22f, 0.04f}, c.mark, {-8, 0, 0});
            for (float x : {-0.035f, 0.0f, 0.035f})
                b.part(Shape::Sphere, Joint::Head, {x, 0.335f, 0.42f}, {0.022f, 0.03f, 0.09f}, c.mark, {-30, 0, 0});
            break;
        // The white ellipsoid is mostly sunk in the body. Its lowest point is at -0.15, 1 cm under
        // the body's -0.14, and so it shows along the belly.
        case Marking::Tuxedo:
            b.part(Shape::Sphere, Joint::Body, {0, -0.07f, 0.05f}, {0.24f, 0.16f, 0.45f}, kWhite);
            break;
        // Flattened blobs half sunk in the body and skull, so only their outer caps show as
        // patches. The orange is the same value as on the tail above; change them together.
        case Marking::Patches:
            b.part(Shape::Sphere, Joint::Body, {-0.07f, 0.07f, -0.12f}, {0.2f, 0.16f, 0.24f},
                   {0.92f, 0.55f, 0.2f, 1})
                .part(Shape::Sphere, Joint::Body, {0.08f, 0.08f, 0.08f}, {0.18f, 0.15f, 0.18f}, kBlack)
                .part(Shape::Sphere, Joint::Head, {0.06f, 0.3f, 0.38f}, {0.15f, 0.1f, 0.16f},
                      {0.92f, 0.55f, 0.2f, 1})
                .part(Shape::Sphere, Joint::Head, {-0.07f, 0.29f, 0.37f}, {0.13f, 0.1f, 0.15f}, kBlack);
            break;
        // Nothing to add: this marking is only colour, already chosen for the paws, legs, face and
        // tail.
        case Marking::Points:
            break;
    }
}

// Collars sit round the neck and glasses on the eyes of every cat: their objects are placed there by
// the rig, and the parts follow the cat's head or body (see attachTo).
void collar(Model& m, vec4 band, vec4 tag, bool studs) {
    // The parts below sit on this model's own Root; attachTo names the joint of the cat that they
    // follow. With Body, the collar does not swing round when the head turns.
    m.attachTo = Joint::Body;
    Builder b{m};
    // The 45 degree tilt about X lowers the front of the ring, and the tag hangs from that low
    // point. The tag's position is written out by hand, so it has to be moved if the tilt changes.
    b.part(Shape::Torus, Joint::Root, {0, 0, 0}, {0.25f, 0.3f, 0.23f}, band, {45, 0, 0})
        .part(Shape::Sphere, Joint::Root, {0, -0.095f, 0.085f}, {0.025f, 0.025f, 0.025f}, tag)
        .part(Shape::Cylinder, Joint::Root, {0, -0.13f, 0.1f}, {0.07f, 0.015f, 0.07f}, tag, {80, 0, 0});
    if (studs)
        for (int i = 0; i < 8; ++i) {
            // Starting half a step in puts studs at 67.5 and 112.5 degrees and leaves 90, the
            // front, free for the tag.
            const float a = glm::radians(22.5f + 45.0f * static_cast<float>(i));
            // The stud is found on a flat ellipse and then tilted by the same 45 degrees as the
            // band; the two angles must match or the studs leave it. The first one goes from
            // (0.097, 0, 0.037) to about (0.097, -0.027, 0.027).
            const glm::vec4 p =
                place({0, 0, 0}, {1, 1, 1}, {45, 0, 0}) * glm::vec4(0.105f * std::cos(a), 0, 0.098f * std::sin(a), 1);
            b.part(Shape::Sphere, Joint::Root, vec3(p), {0.028f, 0.028f, 0.028f}, {0.85f, 0.85f, 0.9f, 1});
        }
}

// Kind 0 is round with clear lenses, 1 is star shaped and 2 is dark shades. The origin lies
// between the lenses, whose 0.068 offset nearly matches the cat's eyes at 0.065.
void glasses(Model& m, int kind) {
    m.attachTo = Joint::Head;
    Builder b{m};
    const vec4 frame = kind == 1 ? vec4(0.95f, 0.75f, 0.1f, 1) : vec4(0.12f, 0.1f, 0.1f, 1);
    for (float x : {-0.068f, 0.068f}) {
        if (kind == 0) {
            // The torus and the lens lie flat until turned 90 degrees to face forward. The lens
            // has an alpha of 0.35, so the cat's eyes show through.
            b.part(Shape::Torus, Joint::Root, {x, 0, 0}, {0.1f, 0.1f, 0.1f}, frame, {90, 0, 0})
                .part(Shape::Cylinder, Joint::Root, {x, 0, -0.004f}, {0.08f, 0.004f, 0.08f},
                      {0.8f, 0.9f, 1.0f, 0.35f}, {90, 0, 0});
        } else if (kind == 1) {
            // Two equal squares, one turned by 45 degrees, make an eight-pointed star. The lens is
            // as thick as they are but set 4 mm forward, otherwise its face would coincide with
            // theirs.
            b.part(Shape::Box, Joint::Root, {x, 0, 0}, {0.085f, 0.085f, 0.015f}, frame)
                .part(Shape::Box, Joint::Root, {x, 0, 0}, {0.085f, 0.085f, 0.015f}, frame, {0, 0, 45})
                .part(Shape::Box, Joint::Root, {x, 0, 0.004f}, {0.05f, 0.05f, 0.015f}, {0.95f, 0.3f, 0.45f, 1},
                      {0, 0, 45});
        } else {
            b.part(Shape::Box, Joint::Root, {x, -0.005f, 0}, {0.11f, 0.07f, 0.018f}, {0.04f, 0.04f, 0.06f, 1});
        }
    }
    b.part(Shape::Box, Joint::Root, {0, 0.012f, 0}, {0.05f, 0.012f, 0.012f}, frame);
    // The brow bar is 0.26 wide, enough to reach the side arms at 0.125 on either side.
    if (kind == 2) b.part(Shape::Box, Joint::Root, {0, 0.032f, 0}, {0.26f, 0.015f, 0.02f}, frame);
    // Each arm is 0.15 long and centred 0.075 back, so it starts in the plane of the lenses and
    // runs towards the ears.
    for (float x : {-0.125f, 0.125f})
        b.part(Shape::Box, Joint::Root, {x, 0.01f, -0.075f}, {0.012f, 0.012f, 0.15f}, frame);
}

// People: the origin at the middle of a 1.6 m figure; the shirt takes the renderer's colour.
constexpr vec4 kSkin{0.96f, 0.78f, 0.62f, 1};

// Each style only adds shapes to the cap of hair that person() puts on every head.
enum class Hair { Short, Long, Ponytail, Curly };

// Skin, shoes, style and beard have defaults; hair and trousers have none, so each caller must set
// them. Callers name the fields, and C++ requires those names in the order declared here.
struct Looks {
    vec4 hair, trousers, skin = kSkin, shoes{0.25f, 0.2f, 0.2f, 1};
    Hair style = Hair::Short;
    bool beard = false;
};

// Builds the figure at 1.6 m whatever the height asked for and rescales it at the very end, so the
// numbers inside are all for 1.6 m. Shirt and sleeves are tinted parts; the rest takes its colours
// from Looks or from fixed values.
void person(Model& m, const Looks& l, float height = 1.6f) {
    m.rig = kPersonRig;
    m.designScale = {0.6f, height, 0.6f};
    m.shadowRadius = 0.3f;
    Builder b{m};
    // The feet carry the root (a fall turns about them); the upper body bends at the hips, so a
    // person can sit up, and the head and arms go with it.
    b.joint(Joint::Root, Joint::Root, {0, -0.8f, 0})
        .joint(Joint::Body, Joint::Root, {0, -0.05f, 0})
        .joint(Joint::Head, Joint::Body, {0, 0.52f, 0})
        .joint(Joint::LegFL, Joint::Root, {-0.1f, -0.05f, 0})
        .joint(Joint::LegFR, Joint::Root, {0.1f, -0.05f, 0})
        .joint(Joint::ArmL, Joint::Body, {-0.26f, 0.46f, 0})
        .joint(Joint::ArmR, Joint::Body, {0.26f, 0.46f, 0});
    // The nose is a quarter of the way from the skin to a dull red, so it suits any skin tone. The
    // default skin gives about (0.91, 0.69, 0.55).
    const vec4 lips{0.8f, 0.3f, 0.3f, 1}, nose = glm::mix(l.skin, vec4(0.75f, 0.4f, 0.35f, 1), 0.25f);
    // A leg 0.8 long about y = -0.4 runs from the origin to the feet at -0.8. The cap of hair that
    // ends this chain is 0.33 wide over a 0.3 skull and set 2 cm back, which leaves the face bare.
    b.pair(Shape::Capsule, Joint::LegFL, Joint::LegFR, {0.1f, -0.4f, 0}, {0.16f, 0.8f, 0.16f}, l.trousers)
        .pair(Shape::Box, Joint::LegFL, Joint::LegFR, {0.1f, -0.77f, 0.03f}, {0.14f, 0.07f, 0.24f}, l.shoes)
        .tinted(Shape::Capsule, Joint::Body, {0, 0.2f, 0}, {0.44f, 0.72f, 0.26f})
        .part(Shape::Box, Joint::Body, {0, -0.08f, 0}, {0.4f, 0.1f, 0.24f}, l.trousers)
        .tintedPair(Shape::Capsule, Joint::ArmL, Joint::ArmR, {0.29f, 0.22f, 0}, {0.12f, 0.56f, 0.12f}, 0.9f,
                    {0, 0, 6})
        .pair(Shape::Sphere, Joint::ArmL, Joint::ArmR, {0.31f, -0.08f, 0}, {0.1f, 0.1f, 0.1f}, l.skin)
        .part(Shape::Cylinder, Joint::Head, {0, 0.56f, 0}, {0.1f, 0.1f, 0.1f}, l.skin)
        .part(Shape::Sphere, Joint::Head, {0, 0.7f, 0}, {0.3f, 0.32f, 0.3f}, l.skin)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.062f, 0.72f, 0.135f}, {0.055f, 0.06f, 0.02f}, kWhite)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.062f, 0.715f, 0.145f}, {0.032f, 0.042f, 0.012f}, kBlack)
        .pair(Shape::Box, Joint::Head, Joint::Head, {0.062f, 0.77f, 0.135f}, {0.065f, 0.015f, 0.015f}, l.hair,
              {0, 0, -8})
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.15f, 0.7f, 0}, {0.05f, 0.08f, 0.05f}, l.skin)
        .part(Shape::Sphere, Joint::Head, {0, 0.68f, 0.15f}, {0.045f, 0.045f, 0.04f}, nose)
        // A smile: a thin band bent up at the ends.
        .part(Shape::Box, Joint::Head, {0, 0.625f, 0.135f}, {0.05f, 0.014f, 0.01f}, lips)
        .pair(Shape::Box, Joint::Head, Joint::Head, {0.03f, 0.631f, 0.131f}, {0.025f, 0.014f, 0.01f}, lips,
              {0, -25, 30})
        .part(Shape::Sphere, Joint::Head, {0, 0.79f, -0.02f}, {0.33f, 0.2f, 0.33f}, l.hair);
    switch (l.style) {
        case Hair::Short:  // a fringe over the brow, swept to one side
            b.part(Shape::Sphere, Joint::Head, {0.02f, 0.815f, 0.085f}, {0.28f, 0.09f, 0.16f}, l.hair, {-15, 0, -6});
            break;
        case Hair::Long:  // down the back and over the ears
            b.part(Shape::Box, Joint::Head, {0, 0.62f, -0.12f}, {0.3f, 0.34f, 0.1f}, l.hair)
                .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.18f, 0.66f, -0.05f}, {0.1f, 0.16f, 0.1f}, l.hair);
            break;
        case Hair::Ponytail:  // tied at the back, a tail hanging from it
            b.part(Shape::Sphere, Joint::Head, {0, 0.76f, -0.17f}, {0.1f, 0.1f, 0.1f}, l.hair)
                .part(Shape::Capsule, Joint::Head, {0, 0.64f, -0.2f}, {0.08f, 0.26f, 0.08f}, l.hair, {-15, 0, 0});
            break;
        case Hair::Curly:  // a crown of curls
            for (int i = 0; i < 6; ++i) {
                // Six curls 60 degrees apart. The 30 degree start puts two of them on either side
                // of the front rather than one in its middle, and the 2 cm shift back matches the
                // cap of hair.
                const float a = glm::radians(60.0f * static_cast<float>(i) + 30.0f);
                b.part(Shape::Sphere, Joint::Head, {0.13f * std::sin(a), 0.8f, 0.13f * std::cos(a) - 0.02f},
                       {0.13f, 0.13f, 0.13f}, l.hair);
            }
            break;
    }
    // The box is a moustache at 0.655, between the mouth at 0.625 and the nose at 0.68.
    if (l.beard)
        b.part(Shape::Sphere, Joint::Head, {0, 0.61f, 0.1f}, {0.22f, 0.14f, 0.14f}, l.hair)
            .part(Shape::Box, Joint::Head, {0, 0.655f, 0.145f}, {0.1f, 0.025f, 0.02f}, l.hair);
    // Built at 1.6 m; a taller person is the same figure scaled up, pivots with it.
    const float k = height / 1.6f;
    // This has to stay last, because the loops reach only joints and parts already added. At 1.8
    // m, k is 1.125 and the root goes from -0.8 to -0.9, half the new height, so the origin is
    // still the figure's middle.
    if (k != 1.0f) {
        for (ModelJoint& j : m.joints) j.pivot *= k;
        // Multiplying from the left scales a part's position as well as its size. From the right,
        // the parts would grow where they are and no longer fit the scaled pivots.
        for (ModelPart& p : m.parts) p.local = glm::scale(glm::mat4(1.0f), vec3(k)) * p.local;
    }
}

// Animals, each made for the box its scenes give it; the coat takes the renderer's colour.
void rat(Model& m) {
    m.rig = kAnimalRig;
    m.designScale = {0.2f, 0.15f, 0.4f};
    m.shadowRadius = 0.12f;
    Builder b{m};
    // The origin is the middle of a box 0.15 high, which puts the ground at -0.075.
    b.joint(Joint::Root, Joint::Root, {0, -0.075f, 0}).joint(Joint::Head, Joint::Root, {0, 0, 0.1f});
    for (auto [j, x, z] : {std::tuple{Joint::LegFL, -0.05f, 0.08f}, std::tuple{Joint::LegFR, 0.05f, 0.08f},
                           std::tuple{Joint::LegBL, -0.05f, -0.09f}, std::tuple{Joint::LegBR, 0.05f, -0.09f}}) {
        b.joint(j, Joint::Root, {x, -0.035f, z});
        // A foot is 0.03 high about y = -0.06, so its sole is exactly on the ground. There is no
        // leg above it; the foot turns about a pivot inside the body.
        b.part(Shape::Sphere, j, {x, -0.06f, z + 0.01f}, {0.04f, 0.03f, 0.05f}, kPink);
    }
    b.tinted(Shape::Sphere, Joint::Body, {0, -0.005f, -0.02f}, {0.16f, 0.12f, 0.28f})
        .tinted(Shape::Cone, Joint::Head, {0, 0, 0.17f}, {0.1f, 0.13f, 0.09f}, 1.0f, {90, 0, 0})
        .part(Shape::Sphere, Joint::Head, {0, 0, 0.24f}, {0.025f, 0.025f, 0.025f}, kPink)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.04f, 0.05f, 0.125f}, {0.055f, 0.055f, 0.015f}, kPink)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.03f, 0.025f, 0.185f}, {0.02f, 0.02f, 0.02f}, kBlack);
    vec3 pivot{0, -0.02f, -0.15f};
    const Joint segs[] = {Joint::Tail1, Joint::Tail2, Joint::Tail3};
    for (int i = 0; i < 3; ++i) {
        b.joint(segs[i], i == 0 ? Joint::Body : segs[i - 1], pivot);
        // Beyond -90 degrees the tail points down as well as back, a little more with each
        // segment. The first step goes from y -0.02, z -0.15 to about y -0.037, z -0.248. The same
        // angle is written again in the part's rotation, and the two must stay equal.
        const float a = glm::radians(-100.0f - 5.0f * static_cast<float>(i));
        const vec3 dir(0, std::cos(a), std::sin(a));
        b.part(Shape::Cylinder, segs[i], pivot + dir * 0.05f, {0.015f, 0.1f, 0.015f}, kPink,
               {-100.0f - 5.0f * static_cast<float>(i), 0, 0});
        pivot += dir * 0.1f;
    }
}

// One builder for two birds: the flag picks the box, leg length, body and head. Heights are
// stacked up from the ground, so a change of leg length lifts the body, wings, tail and head with
// it, but not the joint pivots, which are set apart. The wings use the arm joints.
void bird(Model& m, bool duck) {
    m.rig = kBirdRig;
    m.designScale = duck ? vec3(0.35f, 0.4f, 0.5f) : vec3(0.35f, 0.45f, 0.45f);
    m.shadowRadius = 0.18f;
    // The origin is the middle of the box, so the ground is at -0.2 for the duck and -0.225 for
    // the chicken.
    const float ground = -0.5f * m.designScale.y;
    const vec4 orange{1.0f, 0.6f, 0.1f, 1};
    Builder b{m};
    b.joint(Joint::Root, Joint::Root, {0, ground, 0})
        .joint(Joint::Head, Joint::Root, {0, 0.03f, 0.13f})
        .joint(Joint::ArmL, Joint::Body, {-0.14f, 0.04f, 0})
        .joint(Joint::ArmR, Joint::Body, {0.14f, 0.04f, 0})
        .joint(Joint::LegFL, Joint::Root, {-0.06f, ground + 0.12f, 0})
        .joint(Joint::LegFR, Joint::Root, {0.06f, ground + 0.12f, 0})
        .joint(Joint::Tail1, Joint::Body, {0, 0.02f, -0.18f});
    // The body's centre comes out at -0.2 + 0.1 + 0.11 = 0.01 for the duck and at 0.025 for the
    // chicken.
    const float legH = duck ? 0.1f : 0.14f, bodyY = ground + legH + 0.11f;
    b.pair(Shape::Cylinder, Joint::LegFL, Joint::LegFR, {0.06f, ground + legH * 0.5f + 0.01f, 0},
           {0.025f, legH, 0.025f}, orange)
        .pair(Shape::Box, Joint::LegFL, Joint::LegFR, {0.06f, ground + 0.008f, 0.03f}, {0.07f, 0.016f, 0.09f},
              orange)
        .tinted(Shape::Sphere, Joint::Body, {0, bodyY, -0.02f},
                duck ? vec3(0.3f, 0.22f, 0.42f) : vec3(0.3f, 0.27f, 0.34f))
        .tintedPair(Shape::Sphere, Joint::ArmL, Joint::ArmR, {0.14f, bodyY + 0.01f, -0.03f}, {0.05f, 0.14f, 0.24f},
                    0.85f)
        .tinted(Shape::Cone, Joint::Tail1, {0, bodyY + 0.07f, -0.2f}, {0.14f, 0.16f, 0.07f}, 0.9f, {-55, 0, 0});
    const float headY = bodyY + (duck ? 0.16f : 0.17f), headZ = duck ? 0.17f : 0.14f;
    // The duck's head sits higher over a flatter body, so a neck fills the space between; the
    // chicken's head needs none.
    if (duck) b.tinted(Shape::Capsule, Joint::Head, {0, bodyY + 0.09f, 0.15f}, {0.09f, 0.16f, 0.09f});
    b.tinted(Shape::Sphere, Joint::Head, {0, headY, headZ}, {0.14f, 0.14f, 0.15f}, duck ? 0.8f : 1.0f)
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.055f, headY + 0.02f, headZ + 0.045f},
              {0.025f, 0.025f, 0.02f}, kBlack);
    if (duck) {
        b.part(Shape::Box, Joint::Head, {0, headY - 0.02f, headZ + 0.1f}, {0.08f, 0.03f, 0.1f}, orange);
    } else {
        // The cone points up until the 90 degree turn aims it forward as a beak. The red comb and
        // wattle are placed from the head's centre and follow it.
        b.part(Shape::Cone, Joint::Head, {0, headY - 0.01f, headZ + 0.09f}, {0.045f, 0.07f, 0.04f},
               {1.0f, 0.8f, 0.2f, 1}, {90, 0, 0})
            .part(Shape::Sphere, Joint::Head, {0, headY + 0.085f, headZ}, {0.035f, 0.07f, 0.1f},
                  {0.9f, 0.12f, 0.1f, 1})
            .part(Shape::Sphere, Joint::Head, {0, headY - 0.06f, headZ + 0.06f}, {0.03f, 0.05f, 0.03f},
                  {0.9f, 0.12f, 0.1f, 1});
    }
}

// Uses the same rig as the rat, with two tail segments instead of three. Coat parts are tinted,
// while the collar, nose, tongue and eyes keep fixed colours. The collar is part of the dog and
// moves with its head, unlike the cats' collars, which follow the body.
void dog(Model& m) {
    m.rig = kAnimalRig;
    m.designScale = {0.5f, 0.7f, 1.0f};
    m.shadowRadius = 0.4f;
    Builder b{m};
    b.joint(Joint::Root, Joint::Root, {0, -0.35f, 0}).joint(Joint::Head, Joint::Root, {0, 0.12f, 0.3f});
    for (auto [j, x, z] : {std::tuple{Joint::LegFL, -0.1f, 0.25f}, std::tuple{Joint::LegFR, 0.1f, 0.25f},
                           std::tuple{Joint::LegBL, -0.1f, -0.25f}, std::tuple{Joint::LegBR, 0.1f, -0.25f}}) {
        b.joint(j, Joint::Root, {x, -0.02f, z});
        b.tinted(Shape::Capsule, j, {x, -0.17f, z}, {0.11f, 0.38f, 0.11f})
            .tinted(Shape::Sphere, j, {x, -0.33f, z + 0.03f}, {0.12f, 0.06f, 0.15f}, 1.25f);
    }
    b.tinted(Shape::Capsule, Joint::Body, {0, 0.02f, -0.02f}, {0.3f, 0.66f, 0.3f}, 1.0f, {90, 0, 0})
        .tinted(Shape::Sphere, Joint::Body, {0, 0.06f, 0.22f}, {0.31f, 0.32f, 0.3f})
        .part(Shape::Torus, Joint::Head, {0, 0.16f, 0.32f}, {0.2f, 0.25f, 0.2f}, {0.85f, 0.15f, 0.1f, 1}, {45, 0, 0})
        .tinted(Shape::Sphere, Joint::Head, {0, 0.28f, 0.38f}, {0.24f, 0.24f, 0.26f})
        .tinted(Shape::Sphere, Joint::Head, {0, 0.24f, 0.51f}, {0.14f, 0.12f, 0.2f}, 1.2f)
        .part(Shape::Sphere, Joint::Head, {0, 0.27f, 0.61f}, {0.06f, 0.05f, 0.04f}, kBlack)
        .part(Shape::Box, Joint::Head, {0, 0.18f, 0.56f}, {0.05f, 0.015f, 0.06f}, kPink, {20, 0, 0})
        .pair(Shape::Sphere, Joint::Head, Joint::Head, {0.06f, 0.33f, 0.49f}, {0.04f, 0.045f, 0.02f}, kBlack)
        .tintedPair(Shape::Sphere, Joint::Head, Joint::Head, {0.13f, 0.26f, 0.36f}, {0.06f, 0.18f, 0.1f}, 0.6f,
                    {0, 0, 12});
    // These pivots are worked out by hand: from y 0.1, z -0.32, a step of 0.17 at -35 degrees ends
    // at about y 0.24, z -0.42, where the second segment starts. A new angle or length for the
    // first segment needs a new second pivot.
    b.joint(Joint::Tail1, Joint::Body, {0, 0.1f, -0.32f}).joint(Joint::Tail2, Joint::Tail1, {0, 0.24f, -0.42f});
    b.tinted(Shape::Capsule, Joint::Tail1, {0, 0.17f, -0.37f}, {0.06f, 0.17f, 0.06f}, 1.0f, {-35, 0, 0})
        .tinted(Shape::Capsule, Joint::Tail2, {0, 0.31f, -0.43f}, {0.05f, 0.14f, 0.05f}, 1.2f, {-5, 0, 0});
}

}  // namespace

// Each call to add yields the model for one name, and the builder fills it within the same
// statement, before the next add.
void buildLivingModels(const ModelAdder& add) {
    cat(add("cat.ginger"), {{0.95f, 0.55f, 0.2f, 1},
                            {1.0f, 0.86f, 0.66f, 1},
                            {1.0f, 0.9f, 0.78f, 1},
                            {0.78f, 0.36f, 0.1f, 1},
                            {0.45f, 0.78f, 0.2f, 1},
                            Marking::Stripes});
    cat(add("cat.tabby"), {{0.56f, 0.48f, 0.38f, 1},
                           {0.82f, 0.74f, 0.62f, 1},
                           {0.88f, 0.82f, 0.72f, 1},
                           {0.22f, 0.17f, 0.13f, 1},
                           {0.85f, 0.65f, 0.15f, 1},
                           Marking::Stripes});
    // Points paints the muzzle with the mark colour, so the third colour here does not show.
    cat(add("cat.siamese"), {{0.95f, 0.9f, 0.8f, 1},
                             {0.97f, 0.94f, 0.86f, 1},
                             {0.95f, 0.9f, 0.8f, 1},
                             {0.32f, 0.22f, 0.16f, 1},
                             {0.3f, 0.58f, 0.98f, 1},
                             Marking::Points});
    cat(add("cat.tuxedo"), {{0.1f, 0.1f, 0.11f, 1}, kWhite, kWhite, kWhite, {0.75f, 0.85f, 0.2f, 1}, Marking::Tuxedo});
    // The patches' orange and black are fixed in cat(), so this coat supplies only the white
    // ground and the eyes.
    cat(add("cat.calico"), {kWhite, kWhite, kWhite, kBlack, {0.4f, 0.75f, 0.3f, 1}, Marking::Patches});
    collar(add("collar.red"), {0.85f, 0.1f, 0.1f, 1}, {1.0f, 0.8f, 0.2f, 1}, false);
    collar(add("collar.blue"), {0.15f, 0.3f, 0.85f, 1}, {0.85f, 0.85f, 0.9f, 1}, false);
    collar(add("collar.studs"), {0.18f, 0.16f, 0.16f, 1}, {0.85f, 0.85f, 0.9f, 1}, true);
    glasses(add("glasses.round"), 0);
    glasses(add("glasses.star"), 1);
    glasses(add("glasses.shades"), 2);
    // The children keep the default height of 1.6 m, at which no rescaling takes place, along with
    // the default skin and shoes.
    person(add("boy"), {.hair = {0.35f, 0.22f, 0.12f, 1}, .trousers = {0.2f, 0.25f, 0.45f, 1}});
    person(add("girl"), {.hair = {0.55f, 0.3f, 0.12f, 1}, .trousers = {0.35f, 0.3f, 0.55f, 1}, .style = Hair::Long});
    // The owners the wardrobe offers, grown-ups of 1.8 m; their shirts take the scene's colour.
    person(add("owner.sam"), {.hair = {0.3f, 0.2f, 0.12f, 1}, .trousers = {0.22f, 0.3f, 0.5f, 1}}, 1.8f);
    person(add("owner.mia"),
           {.hair = {0.93f, 0.78f, 0.42f, 1},
            .trousers = {0.15f, 0.15f, 0.2f, 1},
            .skin = {0.98f, 0.82f, 0.7f, 1},
            .shoes = {0.75f, 0.2f, 0.25f, 1},
            .style = Hair::Ponytail},
           1.8f);
    person(add("owner.leo"),
           {.hair = {0.1f, 0.08f, 0.07f, 1},
            .trousers = {0.75f, 0.65f, 0.45f, 1},
            .skin = {0.55f, 0.37f, 0.25f, 1},
            .style = Hair::Curly,
            .beard = true},
           1.8f);
    rat(add("rat"));
    bird(add("chicken"), false);
    bird(add("duck"), true);
    dog(add("dog"));
}

}  // namespace game::art
