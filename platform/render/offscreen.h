// Drawing with no display: an offscreen OpenGL ES 3 target (screenshots, benchmarks, picture tests).
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace wh {

/// An offscreen drawing target with no display: an OpenGL ES 3 context on the system's EGL (Mesa's
/// software renderer where there is no GPU) rendering into a framebuffer of a fixed size.
class OffscreenTarget {
public:
    virtual ~OffscreenTarget() = default;
    virtual glm::ivec2 size() const = 0;
    /// Reads the picture back as RGBA rows from the top.
    virtual void readPixels(std::vector<std::uint8_t>& rgba) = 0;
    /// Makes the target's context current and binds its framebuffer (done by openOffscreen).
    virtual void bind() = 0;
};

/// Opens an offscreen target of `size` pixels; null with `error` set when no context could be made.
std::unique_ptr<OffscreenTarget> openOffscreen(glm::ivec2 size, std::string& error);

}  // namespace wh
