// The unit meshes, built on the CPU once: low in triangles (software renderers are bound by vertices),
// smooth normals where the shape is round. Each fits the unit box centred on the origin; the plane
// lies in XZ facing +Y and is a grid, so per-vertex light and fog stay smooth across it.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/frame.h"

namespace wh::gl {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint16_t> indices;  ///< triangles, counter-clockwise seen from outside
};

/// How finely a mesh is made: near for what fills a good part of the screen, far for what is a few dozen
/// pixels across, where the shading hides the missing facets and the vertices are what costs.
enum class Detail : std::uint8_t { Near, Far };
inline constexpr int kDetails = 2;

/// The mesh of one kind (an unknown kind gives the box).
MeshData buildMesh(Shape kind, Detail detail = Detail::Near);

/// The box again, with its top face a grid: broad ground slabs get per-vertex light, fog and colour
/// variation across them instead of four corners' worth.
MeshData buildGroundSlab();

}  // namespace wh::gl
