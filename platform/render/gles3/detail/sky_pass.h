// The sky: a gradient from the horizon up, a warm glow round the sun and the sun's disc, drawn after the
// opaque shapes at the far plane so only the pixels nothing covers pay for it. The colours are worked out
// on the CPU at the corners of a screen grid; each pixel only blends them (and, in the sun's own small
// quad, rounds the disc), because the software renderer pays for every instruction on every pixel.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/render/renderer.h"

namespace wh::gl {

class SkyPass {
public:
    bool init(std::string& error);
    ~SkyPass();
    /// Draws where the depth buffer is still clear; adds to `stats`.
    void draw(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats);

    /// The sky's colour along a view ray (unit length), or, with no camera, at a height of the screen
    /// (`ray.y` from -1 at the bottom to 1 at the top, the sun left out).
    static glm::vec3 colourAlong(const DrawLight& light, glm::vec3 ray, bool hasCamera);

private:
    struct Vertex {
        glm::vec2 pos;  // clip space, at the far plane
        glm::vec3 colour;
        glm::vec2 disc;  // -1..1 across the sun's quad; outside it, far from the disc
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0;
    GLint uSun_ = -1;
    GLsizei gridIndices_ = 0;
    std::vector<Vertex> staging_;
};

}  // namespace wh::gl
