// Shapes drawn instanced: one draw call per mesh, level of detail and blend mode, with per-instance
// matrix and colour, a sun and ambient light and distance fog worked out per vertex. Instances outside
// the view, or too small to cover a pixel, are left out; small ones take the coarse meshes.
// Opaque shapes that stay where they are (scenery) are instead baked once into one mesh of world-space
// vertices, and the opaque ones that move are placed on the CPU into one mesh a frame: software
// renderers (the browser's) pay for every instance, not only for its vertices. Instances are left for
// the see-through shapes and the ground.
#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/render/gles3/detail/meshes.h"
#include "platform/render/renderer.h"

namespace wh::gl {

class ShapePass {
public:
    bool init(std::string& error);
    ~ShapePass();
    /// Sorts the frame's shapes and draws the opaque ones; adds to `stats`.
    void drawOpaque(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats);
    /// Then the see-through ones (after the sky), blended and writing no depth.
    void drawTransparent(RenderStats& stats);
    /// Frames a shape must keep its place, colour and mesh before it joins the bake again after a change.
    /// A shape seen for the first time counts as still: what moves leaves the bake on its next frame.
    static constexpr std::uint16_t kStillFrames = 90;
    /// The bake's grid over the still shapes: at most this many cells a side, none under this many metres.
    static constexpr int kBakeGrid = 5;
    static constexpr float kBakeCellMin = 8.0f;
    /// Shapes of a half size under this (metres) are baked in cells apart from the larger ones.
    static constexpr float kBakeSmall = 0.5f;
    /// Fewer still shapes than this are drawn instanced.
    static constexpr std::size_t kBakeFewest = 64;

    /// The meshes: each kind at each detail, then the ground slab.
    static constexpr std::size_t kKinds = static_cast<std::size_t>(Shape::Count);
    static constexpr std::size_t kGroundMesh = kKinds * kDetails;
    static constexpr std::size_t kMeshes = kGroundMesh + 1;

private:
    struct Mesh {
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei indexCount = 0;
    };
    struct Instance {
        glm::vec4 model[4];
        glm::vec4 color;
    };
    struct BakedVertex {
        glm::vec3 position;
        glm::vec3 normal;
        glm::vec4 color;
    };
    void drawRange(std::size_t mesh, std::size_t first, std::size_t count, RenderStats& stats);
    void drawBins(bool transparent, RenderStats& stats);
    // Marks in still_ the shapes to draw from the bake, and bakes again when that set changed.
    void updateBake(const DrawFrame& f);
    void rebake(const DrawFrame& f);
    void drawBake(const glm::mat4& viewProj, float pixelsPerUnit, RenderStats& stats);
    // Appends `unit` placed by `s` in world space, lit as the vertex shader lights an instance.
    static void place(const ShapeInstance& s, const MeshData& unit, std::vector<BakedVertex>& vertices,
                      std::vector<std::uint32_t>& indices);
    // Sets the instance attributes the placed vertices are drawn with.
    void placedIdentity();
    // A cell of the bake: where its shapes lie, its largest shape's half size, and its indices at each detail.
    struct BakeCell {
        glm::vec3 lo{1e30f}, hi{-1e30f};
        float half = 0.0f;
        std::array<GLsizei, kDetails> first{}, count{};
    };

    GLuint program_ = 0;
    GLint uViewProj_ = -1, uEye_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1,
          uVary_ = -1;
    std::array<Mesh, kMeshes> meshes_{};
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::vector<Instance> staging_;     // reused: sorted by bin (mesh, then opaque before transparent)
    std::vector<std::uint16_t> binOf_;  // reused: each shape's bin, or kCulled
    std::array<std::size_t, 2 * kMeshes + 1> starts_{};

    std::array<std::array<MeshData, kKinds>, kDetails> unitMeshes_;  // on the CPU, for baking
    std::vector<ShapeInstance> seen_;                                // last frame's shapes
    std::vector<std::uint16_t> quiet_;                               // frames each has kept its place, colour and mesh
    std::vector<std::uint8_t> still_;                                // this frame: drawn from the bake
    std::vector<std::uint8_t> inBake_;                               // the set the bake was made from
    std::vector<BakedVertex> bakeVertices_;
    std::vector<std::uint32_t> bakeIndices_;
    std::vector<BakeCell> bakeCells_;
    std::vector<std::vector<std::uint32_t>> cellMembers_;
    GLuint bakeVao_ = 0, bakeVbo_ = 0, bakeIbo_ = 0;
    std::vector<BakedVertex> streamVertices_;  // reused: this frame's moving opaque shapes, placed
    std::vector<std::uint32_t> streamIndices_;
    GLuint streamVao_ = 0, streamVbo_ = 0, streamIbo_ = 0;
    std::size_t bakedCount_ = 0;
};

}  // namespace wh::gl
