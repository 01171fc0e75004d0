// The unit shapes: what a scene's ShapeRenderer names and the meshes every renderer builds once.
#pragma once
#include <cstdint>

namespace wh {

/// A unit mesh (1 m across, centred on its object). New kinds go before Count; every renderer draws an
/// unknown one as a box.
enum class Shape : std::uint8_t { Box, Sphere, Capsule, Cylinder, Plane, Cone, Wedge, Torus, RoundedBox, Count };

}  // namespace wh
