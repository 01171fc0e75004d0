// What one frame draws, as plain data: the camera, the light and sky, shape instances, lines,
// particles and UI quads and text runs in sort order. Collected each frame from the render and UI
// services into buffers that are reused, so a steady frame allocates nothing; renderers read it.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/render/shape.h"

namespace wh {


/// The camera the world is drawn through. The projection already turns the engine's convention
/// (looking along +Z, +X right, +Y up) into the renderer's clip space.
struct DrawCamera {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::vec3 position{0.0f};
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool valid = false;  ///< false: no main camera, only the sky and the UI are drawn
};

/// Sun, sky and fog: one set a frame.
struct DrawLight {
    glm::vec3 sunDirection = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.3f));  ///< towards which the light travels
    glm::vec3 sunColor{0.62f, 0.60f, 0.55f};
    glm::vec3 ambient{0.42f, 0.44f, 0.50f};
    glm::vec3 skyTop{0.30f, 0.55f, 0.90f};
    glm::vec3 skyHorizon{0.78f, 0.87f, 0.96f};
    glm::vec3 groundColor{0.45f, 0.55f, 0.40f};  ///< below the horizon, where no ground was drawn
    /// Towards the sun's disc in the sky. Lower than the light, so a camera that looks a little down
    /// across the ground still has it in view; the light keeps its higher angle so tops stay bright.
    glm::vec3 sunDisc = glm::normalize(glm::vec3(0.34f, 0.113f, 0.934f));
    glm::vec3 sunDiscColor{1.0f, 0.96f, 0.78f};
    float fogStart = 40.0f;  ///< metres from the camera
    float fogEnd = 160.0f;
};

/// One shape: its unit mesh placed by `model` (the object's local-to-world matrix), in a flat colour.
struct ShapeInstance {
    glm::mat4 model{1.0f};
    glm::vec4 color{1.0f};
    Shape mesh = Shape::Box;
};

/// A point of a line strip in world space, with the strip's width there (metres).
struct LinePoint {
    glm::vec3 position{0.0f};
    float width = 0.1f;
};

/// A polyline: `count` points of DrawFrame::linePoints from `first`.
struct LineStrip {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    glm::vec4 color{1.0f};
};

/// A camera-facing coloured square in world space.
struct ParticleQuad {
    glm::vec3 center{0.0f};
    float size = 0.1f;  ///< side in metres
    glm::vec4 color{1.0f};
    bool soft = false;  ///< a round glow fading to its edge rather than a flat square (confetti)
};

/// A soft dark disc on the ground under a shape: the cheap shadow of characters and items.
struct BlobShadow {
    glm::vec3 center{0.0f};  ///< on the ground
    float radius = 0.5f;     ///< metres
    float strength = 0.5f;   ///< 0..1, fading as the caster rises
};

/// A textured or plain quad of the UI, its corners in screen pixels (origin bottom left; z unused).
/// Quads of world canvases are already projected through the main camera, as the hit test sees them.
struct UiQuad {
    glm::vec3 corners[4]{};  ///< bottom left, bottom right, top right, top left
    glm::vec4 color{1.0f};
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  ///< u0, v0, u1, v1 of the picture or the font atlas
    float radius = 0.0f;                   ///< corner rounding in pixels of the quad's own size
    glm::vec2 size{0.0f};                  ///< the quad's size in its own pixels (for rounding)
    float shade = 0.0f;                    ///< 1: lighter at the top, a darker bottom edge (buttons)
    std::int32_t picture = -1;             ///< an icon of the icon atlas (ui_art.h), -1 for a shape
    bool text = false;                     ///< a glyph of the font atlas (font.h)
    bool world = false;                    ///< on a world canvas (corners already on the screen)
};

/// A text of the UI as drawn (its glyphs are UI quads): the characters are DrawFrame::chars from
/// `first`, `count` of them (UTF-8 as the scene gave them). For tests, tools and screen readers.
struct TextRun {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    glm::vec2 center{0.0f};  ///< the centre of the text's rectangle on the screen, pixels
    float size = 24.0f;      ///< glyph height on the screen, pixels
    glm::vec4 color{1.0f};
};

struct DrawFrame {
    glm::ivec2 screen{1280, 720};
    DrawCamera camera;
    DrawLight light;
    std::vector<ShapeInstance> shapes;
    std::vector<LinePoint> linePoints;
    std::vector<LineStrip> lines;
    std::vector<ParticleQuad> particles;
    std::vector<BlobShadow> shadows;
    std::vector<UiQuad> ui;  ///< back to front
    std::vector<TextRun> texts;
    std::string chars;

    /// Empties every list and keeps its storage.
    void clear();
};

}  // namespace wh
