// The UI's font: DejaVu Sans baked once into a coverage atlas (stb_truetype), with the metrics to lay
// text out. Plain CPU data: the UI lays text out with it, a renderer uploads the atlas.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace wh {

class FontAtlas {
public:
    struct Glyph {
        glm::vec2 min{0.0f}, max{0.0f};  ///< quad corners at the bake size, pixels from the pen, y down
        glm::vec4 uv{0.0f};              ///< u0, v0, u1, v1 (v from the top)
        float advance = 0.0f;
    };
    static constexpr int kFirst = 32, kLast = 255;  ///< Latin-1
    static constexpr float kBakeSize = 48.0f;       ///< pixels
    static constexpr int kWidth = 1024, kHeight = 1024;

    /// The font, baked on first use. Without the font file it is empty (one warning), and texts draw nothing.
    static const FontAtlas& get();

    bool empty() const { return coverage.empty(); }
    /// The glyph of a Latin-1 byte (others read as '?').
    const Glyph& glyph(unsigned char c) const;
    /// Width of a Latin-1 string at `size` pixels.
    float width(std::string_view latin1, float size) const;
    float ascent = 0.0f, descent = 0.0f, lineGap = 0.0f;  ///< at the bake size
    std::vector<std::uint8_t> coverage;                   ///< kWidth x kHeight, rows from the top
    std::array<Glyph, kLast - kFirst + 1> glyphs{};
};

/// Where the font file is looked for: the assets' fonts/ folder, then the system's DejaVu.
std::string fontPath();

}  // namespace wh
