// The drawn shapes round the cat as the follow camera sees them: a box round each part (coarse, but
// canopies and roofs have no collider), split into the large ones it keeps out of and the small props
// it looks through.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <unordered_map>
#include <vector>

#include "platform/core/core.h"
#include "platform/render/models.h"
#include "platform/render/render.h"

namespace game {

class DrawnBounds {
public:
    /// A shape is small when its whole bound is at most this tall and this wide (metres).
    float smallHeight = 1.4f;
    float smallWidth = 3.2f;

    /// Collects the boxes of the shapes within `reach` metres of `centre`, leaving out the ones under `skip`.
    void gather(glm::vec3 centre, float reach, wh::ObjectRef skip);
    /// Metres a sphere of `radius` travels from `from` along the unit `dir` before it meets a large box;
    /// `maxDistance` when it meets none. Boxes the sphere starts in do not count.
    float sweep(glm::vec3 from, glm::vec3 dir, float radius, float maxDistance) const;
    /// The small shapes the segment from `a` to `b`, thickened by `radius`, passes through; appended to
    /// `out` once each.
    void smallOnSegment(glm::vec3 a, glm::vec3 b, float radius, std::vector<wh::Ref<wh::ShapeRenderer>>& out) const;
    /// True when `point` lies inside a large box grown by `radius`.
    bool insideLarge(glm::vec3 point, float radius) const;

private:
    struct Box {
        glm::mat4 toUnit{1.0f};  // world to the part's unit box (-0.5..0.5 on each axis)
        glm::vec3 perMetre{1.0f};  // unit-box lengths of a metre along each axis
        std::uint32_t shape = 0;   // index into shapes_
        glm::vec3 centre{0.0f};    // a sphere round the box, in the world
        float bound = 0.0f;
    };
    struct Extent {
        glm::vec3 lo{0.0f}, hi{0.0f};
    };
    const Extent& extentOf(const wh::Model& model);
    void add(std::vector<Box>& to, const glm::mat4& unitToWorld, std::uint32_t shape);

    // Every shape's place is worked out only every few frames, or when the centre moved on: between
    // those scans only the shapes found near it then are looked at again (those that move included).
    static constexpr int kScanEvery = 15;
    static constexpr float kScanMargin = 4.0f;  // metres beyond the reach; more than anything moves between scans
    bool near(const wh::ShapeRenderer& s, glm::vec3 centre, float reach, glm::mat4& world, glm::mat4& whole,
              const wh::Model*& model);
    // A candidate's boxes as last worked out: kept while its place and model stay the same, since
    // inverting every part's matrix every frame is the costly part.
    struct Candidate {
        wh::Ref<wh::ShapeRenderer> shape;
        const wh::Model* model = nullptr;
        glm::mat4 world{0.0f};
        bool small = false;
        std::vector<Box> boxes;  // their shape index is filled in as they are handed out
    };
    std::vector<Candidate> candidates_;
    glm::vec3 scannedAt_{0.0f};
    float scannedReach_ = -1.0f;
    int sinceScan_ = kScanEvery;
    wh::ObjectRef scannedSkip_;

    // The large boxes of one shape, and a sphere round all of them: a sweep that passes nowhere near
    // the sphere needs none of the boxes (a building has hundreds), and one that passes near it only
    // the boxes whose own spheres it passes near.
    struct Group {
        glm::vec3 centre{0.0f};
        float radius = 0.0f;
        std::uint32_t first = 0, count = 0;
    };
    std::vector<Group> largeGroups_;
    std::vector<Box> large_, small_;
    std::vector<wh::Ref<wh::ShapeRenderer>> shapes_;
    std::unordered_map<const wh::Model*, Extent> extents_;
};

}  // namespace game
