// Baking the UI font (stb_truetype, compiled here).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

#include "platform/render/font.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace wh {

// Rasterises one font file into a single coverage image and answers text-measuring questions from
// it. The first call of get() runs bake(), which asks fontPath() for the file, packs the glyphs
// and stores their quads and advances; later calls return that same atlas. All stored metrics are
// at kBakeSize, so anything laid out at another size must scale them, as width() does. The path
// depends on the engine that is current at that first call, because its assets folder is tried
// before the system font.
std::string fontPath() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const Engine* e = Engine::currentOrNull()) {
        const fs::path own = fs::path(e->assetsDir()) / "fonts" / "DejaVuSans.ttf";
        if (fs::exists(own, ec)) return own.string();
    }
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

namespace {
FontAtlas bake() {
    FontAtlas f;
    const std::string path = fontPath();
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    // The empty test comes first so that stb_truetype never parses a missing or empty file.
    // Returning here leaves coverage empty, which is what empty() reports, and zero advances, so
    // every width is 0.
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0))) {
        Log::warning("font: cannot read " + path + " (fonts-dejavu-core); texts are not drawn");
        return f;
    }
    f.coverage.assign(static_cast<std::size_t>(FontAtlas::kWidth * FontAtlas::kHeight), 0);
    constexpr int count = FontAtlas::kLast - FontAtlas::kFirst + 1;
    std::vector<stbtt_packedchar> packed(count);
    stbtt_pack_context pc{};
    // Stride 0 means tightly packed rows. The 2 pixels of padding keep filtered sampling from
    // picking up a neighbouring glyph.
    stbtt_PackBegin(&pc, f.coverage.data(), FontAtlas::kWidth, FontAtlas::kHeight, 0, 2, nullptr);
    // Must come before the range is packed. Glyphs are rasterised at twice the resolution on both
    // axes, while their quads stay in bake-size pixels.
    stbtt_PackSetOversampling(&pc, 2, 2);
    stbtt_PackFontRange(&pc, ttf.data(), 0, FontAtlas::kBakeSize, FontAtlas::kFirst, count, packed.data());
    stbtt_PackEnd(&pc);
    const float scale = stbtt_ScaleForPixelHeight(&info, FontAtlas::kBakeSize);
    int a = 0, d = 0, g = 0;
    stbtt_GetFontVMetrics(&info, &a, &d, &g);
    f.ascent = static_cast<float>(a) * scale;
    f.descent = static_cast<float>(d) * scale;
    f.lineGap = static_cast<float>(g) * scale;
    for (int i = 0; i < count; ++i) {
        // The pen restarts at 0 for each glyph, so the quad is relative to the pen and x ends up
        // holding the advance.
        float x = 0.0f, y = 0.0f;
        stbtt_aligned_quad q;
        stbtt_GetPackedQuad(packed.data(), FontAtlas::kWidth, FontAtlas::kHeight, i, &x, &y, &q, 0);
        FontAtlas::Glyph& gl = f.glyphs[static_cast<std::size_t>(i)];
        gl.min = {q.x0, q.y0};
        gl.max = {q.x1, q.y1};
        gl.uv = {q.s0, q.t0, q.s1, q.t1};
        gl.advance = x;
    }
    return f;
}
}  // namespace

const FontAtlas& FontAtlas::get() {
    // A failed bake is kept too: the file is not tried again in this process.
    static const FontAtlas atlas = bake();
    return atlas;
}

const FontAtlas::Glyph& FontAtlas::glyph(unsigned char c) const {
    // No upper check is needed, as an unsigned char cannot exceed kLast (255). 'A' (65) gives
    // index 33.
    if (c < kFirst) c = '?';
    return glyphs[static_cast<std::size_t>(c - kFirst)];
}

float FontAtlas::width(std::string_view latin1, float size) const {
    float w = 0.0f;
    // The cast matters where char is signed: byte 0xE9 would otherwise be negative.
    for (char c : latin1) w += glyph(static_cast<unsigned char>(c)).advance;
    // Advances summing to 96 give 48 pixels at size 24. Kerning is not applied.
    return w * size / kBakeSize;
}

}  // namespace wh
