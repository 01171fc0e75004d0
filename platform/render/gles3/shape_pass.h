// Shapes drawn instanced: one draw call per mesh, level of detail and blend mode, with per-instance
// matrix and colour, a sun and ambient light and distance fog worked out per vertex. Instances outside
// the view, or too small to cover a pixel, are left out; small ones take the coarse meshes.
#pragma once
#include <GLES3/gl3.h>

#include <array>
#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/render/gles3/meshes.h"

namespace wh::gl {

class ShapePass {
public:
    bool init(std::string& error);
    ~ShapePass();
    /// Sorts the frame's shapes and draws the opaque ones; adds to `stats`.
    void drawOpaque(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats);
    /// Then the see-through ones (after the sky), blended and writing no depth.
    void drawTransparent(RenderStats& stats);

    /// The meshes: each kind at each detail, then the ground slab.
    static constexpr std::size_t kKinds = static_cast<std::size_t>(MeshKind::Count);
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
    void drawRange(std::size_t mesh, std::size_t first, std::size_t count, RenderStats& stats);
    void drawBins(bool transparent, RenderStats& stats);

    GLuint program_ = 0;
    GLint uViewProj_ = -1, uEye_ = -1, uSunDir_ = -1, uSunColor_ = -1, uAmbient_ = -1, uFogColor_ = -1, uFog_ = -1,
          uVary_ = -1;
    std::array<Mesh, kMeshes> meshes_{};
    GLuint instanceBuffer_ = 0;
    std::size_t instanceCapacity_ = 0;
    std::vector<Instance> staging_;     // reused: sorted by bin (mesh, then opaque before transparent)
    std::vector<std::uint16_t> binOf_;  // reused: each shape's bin, or kCulled
    std::array<std::size_t, 2 * kMeshes + 1> starts_{};
};

}  // namespace wh::gl
