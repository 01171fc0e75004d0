// Boxes round drawn parts, and the sphere sweeps and segment tests the follow camera runs against them.
#include "game/play/drawn_bounds.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace game {

namespace {
constexpr float kNever = std::numeric_limits<float>::infinity();

// Where the ray origin + t * dir enters the box -half..half (unit-box space); +inf when it misses it or
// starts inside it.
float entry(glm::vec3 origin, glm::vec3 dir, glm::vec3 half, float tMax) {
    // Slab method: near and far bound the stretch of t in which the ray lies inside every axis
    // range handled so far. With origin -2, dir 1 and half 0.5 on x, that stretch runs from 1.5 to
    // 2.5; once it is empty the box is missed.
    float near = -kNever, far = kNever;
    for (int i = 0; i < 3; ++i) {
        // A ray parallel to these two faces never crosses them, and dividing by its tiny component
        // would give infinities or NaN. It either misses outright or this axis sets no limit.
        if (std::fabs(dir[i]) < 1e-9f) {
            if (std::fabs(origin[i]) > half[i]) return kNever;
            continue;
        }
        float t0 = (-half[i] - origin[i]) / dir[i], t1 = (half[i] - origin[i]) / dir[i];
        if (t0 > t1) std::swap(t0, t1);
        near = std::max(near, t0);
        far = std::min(far, t1);
        if (near > far) return kNever;
    }
    // A negative near means the box lies behind the origin or already holds it, which is how sweep
    // comes to ignore boxes it starts in.
    if (near < 0.0f || near > tMax) return kNever;
    return near;
}

glm::vec3 columnLengths(const glm::mat4& m) {
    return {glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))};
}

// The world-aligned size of the unit box placed by `m`.
glm::vec3 worldSize(const glm::mat4& m) {
    // Each column is one box edge in world space, so the absolute columns add up to the span on
    // each world axis. A unit cube turned 45 degrees about y gives 0.707 + 0.707, about 1.41, on x
    // and z.
    glm::vec3 s(0.0f);
    for (int i = 0; i < 3; ++i) s += glm::abs(glm::vec3(m[i]));
    return s;
}

// The unit box of `lo`..`hi`.
glm::mat4 boxOf(glm::vec3 lo, glm::vec3 hi) {
    glm::mat4 m(1.0f);
    // The floor of 1e-3 keeps a flat or empty extent from making a matrix that add cannot invert.
    m[0][0] = std::max(hi.x - lo.x, 1e-3f);
    m[1][1] = std::max(hi.y - lo.y, 1e-3f);
    m[2][2] = std::max(hi.z - lo.z, 1e-3f);
    m[3] = glm::vec4((lo + hi) * 0.5f, 1.0f);
    return m;
}
}  // namespace

const DrawnBounds::Extent& DrawnBounds::extentOf(const wh::Model& model) {
    // Worked out once per model address and never refreshed, so it relies on a model's parts
    // staying as they were at the first call.
    if (const auto it = extents_.find(&model); it != extents_.end()) return it->second;
    Extent e{glm::vec3(kNever), glm::vec3(-kNever)};
    for (const wh::ModelPart& part : model.parts)
        for (int c = 0; c < 8; ++c) {
            // The three low bits of c pick the corner: c = 5 gives (0.5, -0.5, 0.5).
            const glm::vec3 corner((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f);
            const glm::vec3 p(part.local * glm::vec4(corner, 1.0f));
            e.lo = glm::min(e.lo, p);
            e.hi = glm::max(e.hi, p);
        }
    // With no parts lo and hi would still be the inverted infinities; a point at the origin keeps
    // boxOf finite.
    if (model.parts.empty()) e = {glm::vec3(0.0f), glm::vec3(0.0f)};
    return extents_.emplace(&model, e).first->second;
}

void DrawnBounds::add(std::vector<Box>& to, const glm::mat4& unitToWorld, std::uint32_t shape) {
    const glm::vec3 lengths = columnLengths(unitToWorld);
    // An edge 4 metres long gives 0.25 unit per metre, so a radius of 0.2 grows the half size from
    // 0.5 to 0.55. The bound is half the diagonal of the world-aligned size, so its sphere holds
    // the whole box.
    to.push_back({glm::inverse(unitToWorld), 1.0f / glm::max(lengths, glm::vec3(1e-4f)), shape,
                  glm::vec3(unitToWorld[3]), 0.5f * glm::length(worldSize(unitToWorld))});
}

// True when `s` is drawn within `reach` of `centre`, with its placed matrices and model.
bool DrawnBounds::near(const wh::ShapeRenderer& s, glm::vec3 centre, float reach, glm::mat4& world, glm::mat4& whole,
                       const wh::Model*& model) {
    model = s.model().empty() ? nullptr : wh::findModel(s.model());
    if (model && model->attachTo != wh::Joint::Count) return false;  // worn things go with their wearer
    if (!model && s.shape() == wh::Shape::Plane) return false;     // flat on the ground
    world = s.obj().localToWorld();
    if (model) world = glm::scale(world, 1.0f / model->designScale);
    const Extent e = model ? extentOf(*model) : Extent{glm::vec3(-0.5f), glm::vec3(0.5f)};
    whole = world * boxOf(e.lo, e.hi);
    return glm::distance(glm::vec3(whole[3]), centre) <= reach + 0.5f * glm::length(worldSize(whole));
}

void DrawnBounds::gather(glm::vec3 centre, float reach, wh::ObjectRef skip) {
    // Cleared before the early return, so without a render system the queries find nothing rather
    // than the last frame's boxes.
    large_.clear();
    largeGroups_.clear();
    small_.clear();
    shapes_.clear();
    const wh::RenderSystem* r = wh::renderSystem();
    if (!r) return;
    glm::mat4 world, whole;
    const wh::Model* model = nullptr;
    // The starting values of sinceScan_ and scannedReach_ force a scan on the first call. Moving
    // more than 2 metres also forces one, which leaves the other half of the margin for shapes
    // that move themselves.
    if (++sinceScan_ >= kScanEvery || reach > scannedReach_ || skip != scannedSkip_ ||
        glm::distance(centre, scannedAt_) > 0.5f * kScanMargin) {
        std::vector<Candidate> kept;
        kept.reserve(candidates_.size());
        for (const wh::Ref<wh::ShapeRenderer>& ref : r->shapes()) {
            // Disabled and inactive shapes are kept as candidates, so one switched on between
            // scans shows up in the next gather.
            if (!ref || ref->obj().isUnder(skip) || !near(*ref, centre, reach + kScanMargin, world, whole, model))
                continue;
            // A shape that stays a candidate keeps the boxes worked out for it.
            const auto was = std::find_if(candidates_.begin(), candidates_.end(),
                                          [&](const Candidate& c) { return c.shape == ref; });
            if (was != candidates_.end())
                kept.push_back(std::move(*was));
            else
                kept.push_back({ref, nullptr, glm::mat4(0.0f), false, {}});
        }
        candidates_ = std::move(kept);
        scannedAt_ = centre;
        scannedReach_ = reach;
        scannedSkip_ = skip;
        sinceScan_ = 0;
    }
    for (Candidate& c : candidates_) {
        const wh::Ref<wh::ShapeRenderer>& ref = c.shape;
        if (!ref || !ref->enabled() || !ref->obj().activeInHierarchy()) continue;
        // Candidates were taken with the extra margin, so the plain reach is tested again; the
        // call also fills in world, whole and model for the steps below.
        if (!near(*ref, centre, reach, world, whole, model)) continue;
        if (c.model != model || c.world != world || c.boxes.empty()) {
            // The world-aligned size of the whole shape says whether it is a prop to look through.
            const glm::vec3 size = worldSize(whole);
            // Kept along with the boxes: a changed smallHeight or smallWidth reaches a shape that
            // stays put only when its boxes are rebuilt.
            c.small = size.y <= smallHeight && std::max(size.x, size.z) <= smallWidth;
            c.model = model;
            c.world = world;
            c.boxes.clear();
            // A posed model's parts move, so it is bounded as a whole; a still one part by part.
            if (c.small || !model || !model->rig.empty())
                add(c.boxes, whole, 0);
            else
                for (const wh::ModelPart& part : model->parts) add(c.boxes, world * part.local, 0);
        }
        const auto index = static_cast<std::uint32_t>(shapes_.size());
        shapes_.push_back(ref);
        std::vector<Box>& to = c.small ? small_ : large_;
        // The group must be recorded before its boxes are appended, because the current size of
        // large_ is the index of its first box.
        if (!c.small)
            largeGroups_.push_back({glm::vec3(whole[3]), 0.5f * glm::length(worldSize(whole)),
                                    static_cast<std::uint32_t>(large_.size()), static_cast<std::uint32_t>(c.boxes.size())});
        // Copied, not moved: the candidate keeps its boxes for later frames, while the shape index
        // holds for this gather only.
        for (Box b : c.boxes) {
            b.shape = index;
            to.push_back(b);
        }
    }
}

float DrawnBounds::sweep(glm::vec3 from, glm::vec3 dir, float radius, float maxDistance) const {
    float nearest = maxDistance;
    const float along = glm::dot(dir, dir);
    // A box grown by `radius` along each of its own axes reaches at most three radii past the box.
    const auto passesFar = [&](glm::vec3 centre, float bound) {
        // The point of the remaining path closest to the centre. The path ends at nearest, so each
        // hit lets more boxes be skipped.
        const float t = glm::clamp(along > 0.0f ? glm::dot(centre - from, dir) / along : 0.0f, 0.0f, nearest);
        const float reach = bound + 3.0f * radius;
        const glm::vec3 closest = from + t * dir - centre;
        return glm::dot(closest, closest) > reach * reach;
    };
    for (const Group& g : largeGroups_) {
        if (passesFar(g.centre, g.radius)) continue;
        for (std::uint32_t i = g.first; i < g.first + g.count; ++i) {
            const Box& b = large_[i];
            if (passesFar(b.centre, b.bound)) continue;
            const glm::vec3 o(b.toUnit * glm::vec4(from, 1.0f));
            // The direction is not normalised again in unit space, so t still counts metres along
            // dir and hits on different boxes compare directly.
            const glm::vec3 d(b.toUnit * glm::vec4(dir, 0.0f));
            nearest = std::min(nearest, entry(o, d, glm::vec3(0.5f) + radius * b.perMetre, nearest));
        }
    }
    return nearest;
}

void DrawnBounds::smallOnSegment(glm::vec3 a, glm::vec3 b, float radius,
                                 std::vector<wh::Ref<wh::ShapeRenderer>>& out) const {
    for (const Box& box : small_) {
        const wh::Ref<wh::ShapeRenderer>& shape = shapes_[box.shape];
        // This also skips shapes the caller already had in the list, so several segments can share
        // one list.
        if (std::find(out.begin(), out.end(), shape) != out.end()) continue;
        const glm::vec3 o(box.toUnit * glm::vec4(a, 1.0f));
        const glm::vec3 d(box.toUnit * glm::vec4(b - a, 0.0f));
        const glm::vec3 half = glm::vec3(0.5f) + radius * box.perMetre;
        // entry reports a start inside the box as a miss, so that case is tested apart; it also
        // covers a and b being the same point.
        const bool startsIn = glm::all(glm::lessThanEqual(glm::abs(o), half));
        if (startsIn || entry(o, d, half, 1.0f) <= 1.0f) out.push_back(shape);
    }
}

bool DrawnBounds::insideLarge(glm::vec3 point, float radius) const {
    // Answers for the boxes that sweep leaves out because the sphere starts in them.
    for (const Box& b : large_) {
        const glm::vec3 o(b.toUnit * glm::vec4(point, 1.0f));
        if (glm::all(glm::lessThanEqual(glm::abs(o), glm::vec3(0.5f) + radius * b.perMetre))) return true;
    }
    return false;
}

}  // namespace game
