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

/// The mesh of one kind (an unknown kind gives the box).
MeshData buildMesh(MeshKind kind);

}  // namespace wh::gl
