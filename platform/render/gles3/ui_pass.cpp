// UI quads: built into one stream buffer a frame, premultiplied alpha throughout.
#include "platform/render/gles3/detail/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/font.h"
#include "platform/render/gles3/detail/gl_util.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_art.h"

namespace wh::gl {
namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per kind of quad, each as short as it can be: the software renderer pays for every
// instruction (and every path of a branch) on every pixel. Rounded shapes are not worked out per pixel:
// they are cut into nine pieces that take a disc painted below the icons, its quarters at the corners,
// its middle stretched between them, so they are drawn like icons and with them.
#define WH_UI_FRAGMENT_HEAD      \
    "#version 300 es\n"          \
    "precision mediump float;\n" \
    "in vec2 vUv;\nin vec4 vColor;\nout vec4 outColor;\n"

const char* kAtlasFragment = WH_UI_FRAGMENT_HEAD R"(
uniform sampler2D uTexture;
void main() {
    vec4 t = texture(uTexture, vUv);  // premultiplied
    outColor = vec4(t.rgb * vColor.rgb, t.a) * vColor.a;
}
)";

const char* kGlyphFragment = WH_UI_FRAGMENT_HEAD R"(
uniform sampler2D uTexture;
void main() {
    float a = vColor.a * texture(uTexture, vUv).r;
    outColor = vec4(vColor.rgb * a, a);
}
)";
#undef WH_UI_FRAGMENT_HEAD

// The atlas texture: the icons, then a strip with the disc, far enough from them that no mip level of
// one reaches the other.
constexpr int kAtlasWidth = kIconColumns * kIconCell;
constexpr int kIconsHeight = kIconRows * kIconCell;
constexpr int kAtlasHeight = kIconsHeight + 128;
constexpr float kDiscRadius = 32.0f;                           // texels
constexpr glm::vec2 kDiscCentre{64.0f, kIconsHeight + 64.0f};  // texels from the top left

// The atlas coordinates of a point of the disc's square, (0, 0) to (1, 1) corner to corner.
glm::vec2 discUv(glm::vec2 at) {
    const glm::vec2 t = kDiscCentre + (at * 2.0f - 1.0f) * kDiscRadius;
    return t / glm::vec2(kAtlasWidth, kAtlasHeight);
}

GLuint texture(GLenum internal, GLenum format, int w, int h, const void* data) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internal), w, h, 0, format, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    // Nearest mip level, filtered within it: trilinear costs the software renderer twice the fetches.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    return t;
}

int kindOf(const UiQuad& q) { return q.text ? 1 : 0; }

glm::vec4 boundsOf(const UiQuad& q) {
    glm::vec4 b(q.corners[0].x, q.corners[0].y, q.corners[0].x, q.corners[0].y);
    for (const glm::vec3& c : q.corners)
        b = {std::min(b.x, c.x), std::min(b.y, c.y), std::max(b.z, c.x), std::max(b.w, c.y)};
    return b;
}

bool overlap(const glm::vec4& a, const glm::vec4& b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }

// How many batches back a quad looks for one of its kind: enough for a HUD, bounded for a long list.
constexpr std::size_t kLookBack = 24;

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

bool UiPass::init(std::string& error) {
    const char* fragments[2] = {kAtlasFragment, kGlyphFragment};
    for (int k = 0; k < 2; ++k) {
        programs_[k] = makeProgram(kVertex, fragments[k], error);
        if (!programs_[k]) return false;
        uScreen_[k] = glGetUniformLocation(programs_[k], "uScreen");
        glUseProgram(programs_[k]);
        glUniform1i(glGetUniformLocation(programs_[k], "uTexture"), k);
    }

    // The icons registered so far (the game's, at start-up), each in its cell, premultiplied here.
    std::vector<std::uint8_t> atlas = paintIconAtlas();
    for (std::size_t i = 0; i + 3 < atlas.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            atlas[i + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(atlas[i + static_cast<std::size_t>(k)] * atlas[i + 3] / 255);
    // The disc: white, its edge a texel wide, premultiplied like the icons.
    atlas.resize(static_cast<std::size_t>(kAtlasWidth) * kAtlasHeight * 4, 0);
    for (int y = kIconsHeight; y < kAtlasHeight; ++y)
        for (int x = 0; x < 2 * static_cast<int>(kDiscCentre.x); ++x) {
            const float d = glm::length(glm::vec2(static_cast<float>(x), static_cast<float>(y)) + 0.5f - kDiscCentre);
            const std::uint8_t c = byte(kDiscRadius + 0.5f - d);
            std::uint8_t* px = &atlas[(static_cast<std::size_t>(y) * kAtlasWidth + static_cast<std::size_t>(x)) * 4];
            px[0] = px[1] = px[2] = px[3] = c;
        }
    icons_ = texture(GL_RGBA8, GL_RGBA, kAtlasWidth, kAtlasHeight, atlas.data());
    const FontAtlas& font = FontAtlas::get();
    const std::uint8_t none = 0;
    font_ = font.empty() ? texture(GL_R8, GL_RED, 1, 1, &none)
                         : texture(GL_R8, GL_RED, FontAtlas::kWidth, FontAtlas::kHeight, font.coverage.data());

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const auto attr = [](GLuint i, GLint n, GLenum type, GLboolean norm, std::size_t offset) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, type, norm, sizeof(Vertex), reinterpret_cast<const void*>(offset));
    };
    attr(0, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, pos));
    attr(1, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, uv));
    attr(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, offsetof(Vertex, color));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBindVertexArray(0);
    return true;
}

UiPass::~UiPass() {
    for (GLuint p : programs_) glDeleteProgram(p);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
    glDeleteTextures(1, &icons_);
    glDeleteTextures(1, &font_);
}

void batchUi(const std::vector<UiQuad>& quads, std::vector<UiBatch>& batches, std::vector<std::uint32_t>& batchOf) {
    batches.clear();
    batchOf.resize(quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const int kind = kindOf(quads[i]);
        const glm::vec4 b = boundsOf(quads[i]);
        std::size_t into = batches.size();
        for (std::size_t j = batches.size(); j > 0 && batches.size() - j < kLookBack; --j) {
            const UiBatch& earlier = batches[j - 1];
            if (earlier.kind == kind) {
                into = j - 1;
                break;
            }
            if (overlap(earlier.bounds, b)) break;  // it must stay drawn over that one
        }
        if (into == batches.size()) {
            batches.push_back({kind, b, 0, 0});
        } else {
            glm::vec4& u = batches[into].bounds;
            u = {std::min(u.x, b.x), std::min(u.y, b.y), std::max(u.z, b.z), std::max(u.w, b.w)};
        }
        ++batches[into].count;
        batchOf[i] = static_cast<std::uint32_t>(into);
    }
    std::size_t first = 0;
    for (UiBatch& b : batches) {
        b.first = first;
        first += b.count;
    }
}

// The pieces a rounded shape is cut into: columns and rows in the quad's own pixels (from its bottom
// left), each with where it falls on the disc (0 to 1 across it, the middle at 0.5).
struct Slicing {
    float xs[4], us[4];
    float ys[5], vs[5];
    int columns = 0, rows = 0;  // boundaries: pieces are one fewer
};

Slicing slice(const UiQuad& q) {
    Slicing s;
    const float w = q.size.x, h = q.size.y;
    // At least a pixel of rounding, so every edge is soft over a pixel as a cut-out one would be.
    const float r = std::clamp(q.radius, 1.0f, std::max(1.0f, 0.5f * std::min(w, h)));
    auto onDisc = [r](float t, float size) {
        return t < r ? 0.5f * t / r : t > size - r ? 1.0f - 0.5f * (size - t) / r : 0.5f;
    };
    auto add = [](float* at, float* disc, int& n, float t, float d) {
        if (n > 0 && t <= at[n - 1] + 1e-4f) return;  // no piece of no width
        at[n] = t;
        disc[n++] = d;
    };
    for (float x : {0.0f, std::min(r, 0.5f * w), std::max(w - r, 0.5f * w), w})
        add(s.xs, s.us, s.columns, x, onDisc(x, w));
    // Shaded shapes (buttons) have a darker bottom edge: a row boundary there too.
    const float band = q.shade > 0.0f ? std::max(3.0f, h * 0.06f) : -1.0f;
    float ys[5] = {0.0f, std::min(r, 0.5f * h), std::max(h - r, 0.5f * h), h, h};
    int n = 4;
    if (band > 0.0f && band < h) {
        ys[4] = band;
        std::sort(ys, ys + 5);
        n = 5;
    }
    for (int i = 0; i < n; ++i) add(s.ys, s.vs, s.rows, ys[i], onDisc(ys[i], h));
    return s;
}

std::size_t piecesOf(const UiQuad& q) {
    if (q.text || q.picture >= 0) return 1;
    const Slicing s = slice(q);
    return static_cast<std::size_t>(std::max(s.columns - 1, 0) * std::max(s.rows - 1, 0));
}

void UiPass::draw(const DrawFrame& f, RenderStats& stats) {
    stats.uiQuads = static_cast<int>(f.ui.size());
    if (f.ui.empty()) return;
    batchUi(f.ui, batches_, batchOf_);
    // Count the pieces each batch draws, then place them in order within their batches.
    filled_.assign(batches_.size(), 0);
    for (std::size_t i = 0; i < f.ui.size(); ++i) filled_[batchOf_[i]] += piecesOf(f.ui[i]);
    std::size_t pieces = 0;
    for (std::size_t b = 0; b < batches_.size(); ++b) {
        batches_[b].first = pieces;
        batches_[b].count = filled_[b];
        pieces += filled_[b];
        filled_[b] = 0;
    }
    staging_.resize(pieces * 4);
    static constexpr glm::vec2 kCornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // v from the top
    constexpr float kIconsV = static_cast<float>(kIconsHeight) / static_cast<float>(kAtlasHeight);
    for (std::size_t i = 0; i < f.ui.size(); ++i) {
        const UiQuad& q = f.ui[i];
        const std::uint32_t b = batchOf_[i];
        Vertex* out = &staging_[(batches_[b].first + filled_[b]) * 4];
        filled_[b] += piecesOf(q);
        if (q.text || q.picture >= 0) {
            for (int k = 0; k < 4; ++k) {
                Vertex& v = out[k];
                v.pos = glm::vec2(q.corners[k]);
                v.uv = {kCornerUv[k].x > 0 ? q.uv.z : q.uv.x, kCornerUv[k].y > 0 ? q.uv.w : q.uv.y};
                if (!q.text) v.uv.y *= kIconsV;  // the icons fill the atlas's top part
                for (int c = 0; c < 4; ++c) v.color[c] = byte(q.color[c]);
            }
            continue;
        }
        const Slicing s = slice(q);
        const glm::vec2 size = glm::max(q.size, glm::vec2(1e-6f));
        const float band = q.shade > 0.0f ? std::max(3.0f, q.size.y * 0.06f) : -1.0f;
        // A point of the quad: the corners as the screen has them, so world canvases slice as well.
        auto at = [&](float x, float y) {
            const float u = x / size.x, t = y / size.y;
            return glm::mix(glm::mix(glm::vec2(q.corners[0]), glm::vec2(q.corners[1]), u),
                            glm::mix(glm::vec2(q.corners[3]), glm::vec2(q.corners[2]), u), t);
        };
        for (int row = 0; row + 1 < s.rows; ++row) {
            // Buttons: lighter towards the top, darker along the bottom edge.
            const bool edge = s.ys[row + 1] <= band + 1e-4f;
            for (int col = 0; col + 1 < s.columns; ++col) {
                const int xi[4] = {col, col + 1, col + 1, col};
                const int yi[4] = {row, row, row + 1, row + 1};
                for (int k = 0; k < 4; ++k) {
                    Vertex& v = *out++;
                    const float y = s.ys[yi[k]];
                    v.pos = at(s.xs[xi[k]], y);
                    v.uv = discUv({s.us[xi[k]], s.vs[yi[k]]});
                    const float lit = glm::mix(0.84f, 1.06f, y / size.y) * (edge ? 0.75f : 1.0f);
                    const float shade = glm::mix(1.0f, lit, q.shade);
                    for (int c = 0; c < 3; ++c) v.color[c] = byte(q.color[c] * shade);
                    v.color[3] = byte(q.color.a);
                }
            }
        }
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (pieces > quadCapacity_) {
        quadCapacity_ = pieces * 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCapacity_ * 4 * sizeof(Vertex)), nullptr,
                     GL_STREAM_DRAW);
        std::vector<GLuint> idx(quadCapacity_ * 6);
        for (std::size_t i = 0; i < quadCapacity_; ++i) {
            const auto b = static_cast<GLuint>(i * 4);
            const GLuint quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
            std::copy(quad, quad + 6, idx.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * sizeof(GLuint)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)), staging_.data());

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, icons_);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, font_);
    for (int k = 0; k < 2; ++k) {
        glUseProgram(programs_[k]);
        glUniform2f(uScreen_[k], static_cast<float>(f.screen.x), static_cast<float>(f.screen.y));
    }
    for (const UiBatch& b : batches_) {
        glUseProgram(programs_[b.kind]);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.count * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<const void*>(b.first * 6 * sizeof(GLuint)));
        ++stats.drawCalls;
    }
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    stats.triangles += static_cast<long long>(pieces * 2);
}

}  // namespace wh::gl
