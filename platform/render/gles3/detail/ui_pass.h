// The UI: every quad of the frame, back to front, in batches of one kind (shapes and icons from one
// atlas, glyphs from the font), each kind with the shortest program it can have. A quad joins the latest batch
// of its kind when nothing drawn since overlaps it, so the picture is the same as drawing them in order
// and a HUD takes a few draw calls rather than one per change of kind.
#pragma once
#include <GLES3/gl3.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/frame.h"
#include "platform/render/renderer.h"

namespace wh::gl {

/// A batch of UI quads of one kind (0 shapes and icons, 1 glyphs): `count` of them (once drawn, of the
/// pieces they are cut into) from `first` in drawing order.
struct UiBatch {
    int kind = 0;
    glm::vec4 bounds{0.0f};  ///< x0, y0, x1, y1 in pixels, of every quad in it
    std::size_t first = 0, count = 0;
};

/// Groups `quads` (back to front) into batches in drawing order; `batchOf` gets each quad's batch.
void batchUi(const std::vector<UiQuad>& quads, std::vector<UiBatch>& batches, std::vector<std::uint32_t>& batchOf);

class UiPass {
public:
    bool init(std::string& error);
    ~UiPass();
    void draw(const DrawFrame& f, RenderStats& stats);

private:
    struct Vertex {
        glm::vec2 pos, uv;
        std::uint8_t color[4];
    };
    GLuint programs_[2] = {};  // the atlas (shapes and icons), glyphs
    GLint uScreen_[2] = {-1, -1};
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, icons_ = 0, font_ = 0;
    std::size_t quadCapacity_ = 0;
    std::vector<Vertex> staging_;
    std::vector<UiBatch> batches_;        // reused
    std::vector<std::uint32_t> batchOf_;  // reused: each quad's batch
    std::vector<std::size_t> filled_;     // reused: quads placed in each batch so far
};

}  // namespace wh::gl
