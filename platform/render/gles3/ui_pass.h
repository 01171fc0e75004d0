// The UI in one draw call: every quad of the frame, back to front, with the icon and font atlases
// bound together; rounded shapes are cut out per pixel.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/frame.h"

namespace wh::gl {

class UiPass {
public:
    bool init(std::string& error);
    ~UiPass();
    void draw(const DrawFrame& f, RenderStats& stats);

private:
    struct Vertex {
        glm::vec2 pos, uv;
        std::uint8_t color[4];
        glm::vec2 local, size;
        glm::vec4 params;  // radius, mode (0 shape, 1 icon, 2 glyph), shade
    };
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, icons_ = 0, font_ = 0;
    GLint uScreen_ = -1;
    std::size_t quadCapacity_ = 0;
    std::vector<Vertex> staging_;
};

}  // namespace wh::gl
