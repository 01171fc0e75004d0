// Blob shadows, lines (the tongue) and particles (confetti, the warning glow) in one batch: camera-facing
// ribbons and quads built on the CPU into one stream buffer, one draw call. Confetti pieces flutter and
// a glow rings the ground under it.
#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/render/renderer.h"

namespace wh::gl {

class EffectsPass {
public:
    bool init(std::string& error);
    ~EffectsPass();
    void draw(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats);

private:
    struct Vertex {
        glm::vec3 pos;
        glm::vec4 color;
        glm::vec2 uv;  // -1: solid; else 0..1 across a round, soft-edged quad
    };
    enum class Fill { Solid, Soft, Ring };  // flat; a round glow fading out; a glowing ring
    void quad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, Fill fill);
    GLuint program_ = 0, vao_ = 0, vbo_ = 0;
    GLint uViewProj_ = -1, uEye_ = -1, uFogColor_ = -1, uFog_ = -1;
    std::size_t capacity_ = 0;
    std::vector<Vertex> staging_;
};

}  // namespace wh::gl
