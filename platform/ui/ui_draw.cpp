// What the UI draws this frame, as plain quads placed by screenQuad (so what a finger presses is what
// the player sees): pictures, bars, button looks and text laid out with the UI font.
#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/font.h"
#include "platform/render/frame.h"
#include "platform/render/render.h"
#include "platform/render/ui_art.h"
#include "platform/ui/ui.h"

namespace wh {
namespace {

// Collects a frame's quads into the DrawFrame. collectUi lists the active canvases that are in
// view, sorts them, and walks each one's object tree, where drawElement turns an element's image,
// bar and text into quads. World canvases come first, then the caller's `between` hook, then
// screen canvases. Every quad goes through pushQuad, so the order of calls is the order in
// `out.ui`. Each text also leaves a TextRun over bytes in `out.chars`. drawScreenQuad and
// drawScreenText skip the tree and take screen positions directly, while textWidth measures with
// the same font sizing as drawing.
struct CanvasEntry {
    const SceneObject* object;
    bool world;
    float depth;
    int sortOrder;
    int order;  // document order
};

// A point of the element's rectangle (0..1 across, 0..1 up) on the screen, through its quad's corners.
glm::vec2 onQuad(const ScreenQuad& q, glm::vec2 t) {
    // Corners run bottom left, bottom right, top right, top left. Values of `t` outside 0..1
    // extrapolate past the edges, which the focus rims rely on.
    const glm::vec2 bottom = glm::mix(q.corners[0], q.corners[1], t.x);
    const glm::vec2 top = glm::mix(q.corners[3], q.corners[2], t.x);
    return glm::mix(bottom, top, t.y);
}

// `t0` and `t1` are opposite corners as fractions of `q`, so a part of an element follows its quad
// even when that is tilted. `picture` is -1 for quads without an icon, and `sizePx` is the size of
// this part, not of the whole element.
void pushQuad(DrawFrame& out, const ScreenQuad& q, glm::vec2 t0, glm::vec2 t1, glm::vec4 colour, glm::vec4 uv,
              std::int32_t picture, bool text, float radius, glm::vec2 sizePx, float shade) {
    UiQuad u;
    const glm::vec2 c[4] = {onQuad(q, t0), onQuad(q, {t1.x, t0.y}), onQuad(q, t1), onQuad(q, {t0.x, t1.y})};
    for (int i = 0; i < 4; ++i) u.corners[i] = glm::vec3(c[i], 0.0f);
    u.color = colour;
    u.uv = uv;
    u.picture = picture;
    u.text = text;
    u.radius = radius;
    u.size = sizePx;
    u.shade = shade;
    u.world = q.world;
    out.ui.push_back(u);
}

// One decoded character of UTF-8 text as the font's Latin-1 byte ('?' outside Latin-1).
unsigned char nextChar(std::string_view s, std::size_t& i) {
    // Needs `i < s.size()`. `i` moves past the whole character, at least one byte, so loops over
    // text always advance.
    const auto c = static_cast<unsigned char>(s[i++]);
    if (c < 0x80) return c;
    int extra = (c >= 0xF0) ? 3 : (c >= 0xE0) ? 2 : (c >= 0xC0) ? 1 : 0;
    // The mask drops the length bits of the lead byte. For C3 A9, C3 leaves 3, and 3 << 6 | 0x29
    // gives E9, which is é.
    unsigned cp = c & (0x3F >> extra);
    // The size check ends a sequence cut short by the end of the text instead of reading past it.
    for (; extra > 0 && i < s.size(); --extra) cp = (cp << 6) | (static_cast<unsigned char>(s[i++]) & 0x3F);
    return cp <= 0xFF ? static_cast<unsigned char>(cp) : static_cast<unsigned char>('?');
}

float advanceOf(const FontAtlas& f, std::string_view s, std::size_t from, std::size_t to, float scale) {
    float w = 0.0f;
    // `from` and `to` are byte offsets at character starts; nextChar moves `i` on by reference.
    for (std::size_t i = from; i < to;) w += f.glyph(nextChar(s, i)).advance;
    return w * scale;
}

// Lays `text` out in the element's rectangle (`size` in canvas units): lines broken at spaces to fit
// its width, centred both ways. Glyph quads go through the element's screen quad.
void layoutText(DrawFrame& out, const ScreenQuad& q, glm::vec2 size, std::string_view text, float fontUnits,
                glm::vec4 colour) {
    const FontAtlas& font = FontAtlas::get();
    // The size check also protects the divisions by `size` below.
    if (font.empty() || text.empty() || size.x <= 0.0f || size.y <= 0.0f) return;
    const float scale = fontUnits / FontAtlas::kBakeSize;
    // Descent is subtracted, so it counts as negative below the baseline.
    const float lineHeight = (font.ascent - font.descent + font.lineGap) * scale;
    // Line breaks: [start, end) byte ranges, kept in a small fixed array (a label has a few lines).
    constexpr int kMaxLines = 12;
    std::size_t starts[kMaxLines], ends[kMaxLines];
    int lines = 0;
    std::size_t lineStart = 0;
    // Text beyond the twelfth line is not laid out. A newline at the very end adds no empty line,
    // since `lineStart` then equals the text's size.
    while (lineStart < text.size() && lines < kMaxLines) {
        std::size_t lineEnd = lineStart, lastBreak = std::string_view::npos;
        while (lineEnd < text.size() && text[lineEnd] != '\n') {
            std::size_t next = lineEnd;
            nextChar(text, next);
            // Noted before measuring, so a space that itself overflows can be the break.
            if (text[lineEnd] == ' ') lastBreak = lineEnd;
            // With characters 10 wide and a width of 50, "aaa bbb" overflows at its sixth
            // character and goes back to the space, giving [0, 3) and [4, 7). A word with no space
            // before it on its line stays whole and runs over the width.
            if (advanceOf(font, text, lineStart, next, scale) > size.x && lastBreak != std::string_view::npos) {
                lineEnd = lastBreak;
                break;
            }
            lineEnd = next;
        }
        starts[lines] = lineStart;
        ends[lines] = lineEnd;
        ++lines;
        // Skips the space or newline that ended the line, so it is neither drawn nor measured and
        // the loop moves on even after an empty line.
        lineStart = lineEnd < text.size() ? lineEnd + 1 : lineEnd;
    }
    // A rectangle 100 high with two lines of 20 gives 50 + 20 = 70, so the block fills 30 to 70.
    const float blockTop = size.y * 0.5f + lines * lineHeight * 0.5f;  // from the bottom of the rect
    for (int l = 0; l < lines; ++l) {
        const float width = advanceOf(font, text, starts[l], ends[l], scale);
        // Negative for a line wider than the rectangle, which then sticks out equally on both
        // sides.
        float penX = (size.x - width) * 0.5f;
        const float baseline = blockTop - l * lineHeight - font.ascent * scale;
        for (std::size_t i = starts[l]; i < ends[l];) {
            const FontAtlas::Glyph& g = font.glyph(nextChar(text, i));
            // Glyphs with no box, such as a space, only move the pen.
            if (g.max.x > g.min.x) {
                // Glyph boxes are y down from the baseline; the rectangle is y up from its bottom.
                const glm::vec2 lo(penX + g.min.x * scale, baseline - g.max.y * scale);
                const glm::vec2 hi(penX + g.max.x * scale, baseline - g.min.y * scale);
                pushQuad(out, q, lo / size, hi / size, colour, g.uv, -1, true, 0.0f, glm::vec2(0.0f), 0.0f);
            }
            penX += g.advance * scale;
        }
    }
}

// A disabled button is greyed and faded; one held under a finger is darker.
glm::vec4 buttonLook(const UiSystem& ui, const SceneObject& o, glm::vec4 c) {
    const Button* b = o.getComponent<Button>().get();
    if (b && b->interactable && b->enabled() && ui.isPressed(*b)) return {c.r * 0.72f, c.g * 0.72f, c.b * 0.72f, c.a};
    // White becomes 0.75 grey at 0.7 alpha. An object without a Button keeps its colour.
    if (b && (!b->interactable || !b->enabled()))
        return {c.r * 0.55f + 0.2f, c.g * 0.55f + 0.2f, c.b * 0.55f + 0.2f, c.a * 0.7f};
    return c;
}

// The drawn font size of a text, in its canvas's units: readable at phone size, never below the minimum
// on the screen whatever the canvas's scale.
float fontUnitsOf(const Text& t, float pixelsPerUnit, float minFont, float textScale) {
    // `minFont` is in pixels, so it is divided into canvas units: a minimum of 14 at 0.5 pixels
    // per unit gives 28 units. The floor on the scale avoids dividing by zero.
    return std::max(static_cast<float>(t.fontSize) * textScale, minFont / std::max(pixelsPerUnit, 1e-4f));
}

float minFontOf(const Engine& e) {
    const RenderSystem* r = e.system<RenderSystem>();
    // The minimum grows with screen height: 14 pixels at 720, 21 at 1080.
    return 14.0f * static_cast<float>(r ? r->screenSize().y : kDefaultScreenSize.y) / 720.0f;
}

void drawElement(DrawFrame& out, const UiSystem& ui, const SceneObject& o, float minFont, float textScale) {
    ScreenQuad q;
    if (!screenQuad(o, q)) return;
    const UiRect* rect = o.getComponent<UiRect>().get();
    // A screen canvas's rectangle comes in pixels: back to its units, as its texts are sized.
    const glm::vec2 units = rect ? rect->rect().size() / (q.world ? 1.0f : std::max(q.pixelsPerUnit, 1e-4f))
                                 : glm::vec2(0.0f);
    // Radii and rims are worked out in pixels, while text layout uses `units`. A screen element
    // 200 pixels wide at 2 pixels per unit has 100 units here and 200 pixels again.
    const glm::vec2 px = units * q.pixelsPerUnit;
    const Bar* bar = o.getComponent<Bar>().get();
    const bool barShown = bar && bar->enabled();
    if (const Image* img = o.getComponent<Image>().get(); img && img->enabled() && img->color.a > 0.0f) {
        const PictureStyle st = pictureStyle(img->picture.name);
        const glm::vec4 colour = buttonLook(ui, o, img->color);
        if (const Ref<Button> ring = ui.focusRing(); ring && ring->object() == o.self()) {
            // The focus: a dark rim and a white one round the button, seen on any background.
            const float r = st.icon >= 0 ? 0.2f * std::min(px.x, px.y) : st.radius * std::min(px.x, px.y);
            // The wider rim goes first and the white one over it, leaving 3 pixels of dark edge;
            // the button's own quad follows and covers the middle.
            for (const auto& [grow, c] : {std::pair{9.0f, glm::vec4(0.1f, 0.1f, 0.15f, 0.9f)},
                                          std::pair{6.0f, glm::vec4(1.0f, 1.0f, 1.0f, 1.0f)}}) {
                // Turns pixels into fractions of the quad: 9 pixels on a width of 90 is 0.1, so
                // the rim spans -0.1 to 1.1.
                const glm::vec2 t = grow / glm::max(px, glm::vec2(1.0f));
                pushQuad(out, q, -t, glm::vec2(1.0f) + t, c, {}, -1, false, r + grow, px + 2.0f * grow, 0.0f);
            }
        }
        if (st.icon >= 0) {
            pushQuad(out, q, {0, 0}, {1, 1}, colour, iconUv(st.icon), st.icon, false, 0.0f, px, 0.0f);
        } else if (st.bar || barShown) {
            const float r = st.radius * std::min(px.x, px.y);
            pushQuad(out, q, {0, 0}, {1, 1}, {0.08f, 0.08f, 0.1f, 0.55f * colour.a}, {}, -1, false, r, px, 0.0f);
            // A bar-styled picture with no enabled Bar shows as full.
            const float v = barShown ? bar->normalizedValue() : 1.0f;
            // White means no tint was chosen, so the style's own fill colour is used; another
            // colour replaces it.
            const bool white = colour.r > 0.99f && colour.g > 0.99f && colour.b > 0.99f;
            const glm::vec4 fill = white ? glm::vec4(glm::vec3(st.fill), colour.a) : colour;
            // The radius is held to half the filled width: 10% of 100 pixels is 10 wide, so at
            // most 5.
            if (v > 0.0f)
                pushQuad(out, q, {0, 0}, {v, 1}, fill, {}, -1, false, std::min(r, px.x * v * 0.5f), {px.x * v, px.y},
                         0.0f);
        } else {
            pushQuad(out, q, {0, 0}, {1, 1}, colour * st.base, {}, -1, false, st.radius * std::min(px.x, px.y), px,
                     st.shaded ? 1.0f : 0.0f);
        }
    } else if (barShown) {
        // Reached when the image is absent, disabled or fully transparent; the bar then has a
        // fixed look.
        const float v = bar->normalizedValue();
        pushQuad(out, q, {0, 0}, {1, 1}, {0.08f, 0.08f, 0.1f, 0.55f}, {}, -1, false, px.y * 0.5f, px, 0.0f);
        if (v > 0.0f)
            pushQuad(out, q, {0, 0}, {v, 1}, {0.35f, 0.82f, 0.38f, 1.0f}, {}, -1, false, px.y * 0.5f, {px.x * v, px.y},
                     0.0f);
    }
    if (const Text* t = o.getComponent<Text>().get(); t && t->enabled() && !t->text.empty() && t->color.a > 0.0f) {
        const float ppu = std::max(q.pixelsPerUnit, 1e-4f);
        const float fontUnits = fontUnitsOf(*t, ppu, minFont, textScale);
        layoutText(out, q, units, t->text, fontUnits, t->color);
        TextRun run;
        // Must be read before the text is appended, as it is the offset where this run's bytes
        // begin. The count is in bytes, not characters.
        run.first = static_cast<std::uint32_t>(out.chars.size());
        run.count = static_cast<std::uint32_t>(t->text.size());
        out.chars += t->text;
        run.center = q.center();
        // Back to pixels, with the minimum size already applied.
        run.size = fontUnits * ppu;
        run.color = t->color;
        out.texts.push_back(run);
    }
}

void drawTree(DrawFrame& out, const UiSystem& ui, const SceneObject& o, bool isRoot, float minFont, float textScale) {
    // An inactive object hides its whole subtree. Otherwise a parent's quads are pushed before its
    // children's, and an object without a UiRect still has its children visited.
    if (!o.activeInHierarchy()) return;
    if (!isRoot && o.getComponent<Canvas>()) return;  // a canvas of its own, drawn in its place in the order
    if (o.getComponent<UiRect>()) drawElement(out, ui, o, minFont, textScale);
    for (const ObjectRef& c : o.children())
        if (const SceneObject* child = c.get()) drawTree(out, ui, *child, false, minFont, textScale);
}

void findCanvases(const SceneObject& o, std::vector<CanvasEntry>& list, const Camera* cam, int& order) {
    if (!o.activeInHierarchy()) return;
    if (const Canvas* c = o.getComponent<Canvas>().get(); c && c->inView()) {
        float depth = 0.0f;
        // Distance along the camera's view direction, not straight-line distance. It stays 0 for
        // screen canvases and when there is no camera.
        if (c->worldSpace && cam) depth = glm::dot(o.position() - cam->obj().position(), cam->obj().forward());
        list.push_back({&o, c->worldSpace, depth, c->sortOrder, order++});
    }
    // Goes on below a canvas, even one not in view, because drawTree stops at nested canvases and
    // each needs an entry of its own.
    for (const ObjectRef& ch : o.children())
        if (const SceneObject* child = ch.get()) findCanvases(*child, list, cam, order);
}
}  // namespace

void collectUi(const Engine& e, DrawFrame& out, void (*between)(const Engine&, DrawFrame&)) {
    const UiSystem* ui = e.system<UiSystem>();
    // Without a UiSystem, `between` is not called either.
    if (!ui) return;
    thread_local std::vector<CanvasEntry> canvases;  // reused from frame to frame
    // Entries hold raw object pointers that are only meant for the current frame.
    canvases.clear();
    const RenderSystem* r = e.system<RenderSystem>();
    const Camera* cam = r ? r->mainCamera().get() : nullptr;
    int order = 0;
    // Persistent roots are numbered first, so on a tie their canvases come before those of the
    // active scene.
    for (SceneId id : {e.persistentSceneId(), e.activeSceneId()})
        if (const SceneInfo* s = e.scene(id))
            for (const ObjectRef& root : s->roots)
                if (const SceneObject* o = root.get()) findCanvases(*o, canvases, cam, order);
    std::stable_sort(canvases.begin(), canvases.end(), [](const CanvasEntry& a, const CanvasEntry& b) {
        if (a.world != b.world) return a.world;  // world canvases lie below screen canvases
        // Farther world canvases come first, so depth 8 precedes depth 3; `sortOrder` only decides
        // between equal depths.
        if (a.world && a.depth != b.depth) return a.depth > b.depth;
        if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
        return a.order < b.order;
    });
    const float minFont = minFontOf(e);
    const float textScale = ui->textScale();
    bool betweenDrawn = false;
    for (const CanvasEntry& c : canvases) {
        // The first screen canvas marks the end of the world ones, so the hook runs once, between
        // the two groups.
        if (!c.world && !betweenDrawn) {
            if (between) between(e, out);
            betweenDrawn = true;
        }
        drawTree(out, *ui, *c.object, true, minFont, textScale);
    }
    // Covers a frame with no screen canvas, so the hook still runs.
    if (!betweenDrawn && between) between(e, out);
}

void drawScreenQuad(DrawFrame& out, const std::array<glm::vec2, 4>& corners, glm::vec4 colour, float radius) {
    ScreenQuad q;
    q.corners = corners;
    // Edge lengths rather than coordinate differences, so a rotated quad keeps its true size.
    // Corners must come in the order onQuad reads them.
    const glm::vec2 size(glm::distance(corners[0], corners[1]), glm::distance(corners[0], corners[3]));
    pushQuad(out, q, {0, 0}, {1, 1}, colour, {}, -1, false, radius, size, 0.0f);
}

void drawScreenText(DrawFrame& out, std::string_view text, glm::vec2 center, glm::vec2 box, float pixelHeight,
                    glm::vec4 colour) {
    ScreenQuad q;
    const glm::vec2 lo = center - box * 0.5f, hi = center + box * 0.5f;
    q.corners = {lo, glm::vec2(hi.x, lo.y), hi, glm::vec2(lo.x, hi.y)};
    // The box is in pixels, so one layout unit is one pixel here; the minimum font size and the
    // text scale are not applied.
    layoutText(out, q, box, text, pixelHeight, colour);
    TextRun run;
    run.first = static_cast<std::uint32_t>(out.chars.size());
    run.count = static_cast<std::uint32_t>(text.size());
    out.chars += text;
    run.center = center;
    run.size = pixelHeight;
    run.color = colour;
    out.texts.push_back(run);
}

float textWidth(const Text& t) { return textWidth(t, t.text); }

// Gives the widest line in canvas units, breaking only at newlines and not wrapping to the
// element's width. Returns 0 without a font, words or a running engine.
float textWidth(const Text& t, std::string_view words) {
    const FontAtlas& font = FontAtlas::get();
    const Engine* e = Engine::currentOrNull();
    const UiSystem* ui = e ? e->system<UiSystem>() : nullptr;
    if (font.empty() || words.empty() || !e) return 0.0f;
    ScreenQuad q;
    // An element with no screen quad is measured at one pixel per unit.
    const float ppu = screenQuad(t.obj(), q) ? q.pixelsPerUnit : 1.0f;
    const float scale = fontUnitsOf(t, ppu, minFontOf(*e), ui ? ui->textScale() : 1.0f) / FontAtlas::kBakeSize;
    float widest = 0.0f;
    std::size_t start = 0;
    // "ab\ncde" gives [0, 2) and [3, 6), then `start` is 7 and passes the size of 6. find's npos
    // is cut to the size, so the last line needs no newline.
    while (start <= words.size()) {
        const std::size_t end = std::min(words.find('\n', start), words.size());
        widest = std::max(widest, advanceOf(font, words, start, end, scale));
        start = end + 1;
    }
    return widest;
}

}  // namespace wh
