// The UI: every quad of the frame, back to front, one draw call per run of quads of one kind (rounded
// shapes cut out per pixel, icons, glyphs), each kind with the shortest program it can have.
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
    GLuint programs_[3] = {};  // shapes, icons, glyphs
    GLint uScreen_[3] = {-1, -1, -1};
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, icons_ = 0, font_ = 0;
    std::size_t quadCapacity_ = 0;
    std::vector<Vertex> staging_;
};

}  // namespace wh::gl
