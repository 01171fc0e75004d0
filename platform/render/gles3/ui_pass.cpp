// UI quads: built into one stream buffer a frame, premultiplied alpha throughout.
#include "platform/render/gles3/ui_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/render/font.h"
#include "platform/render/gles3/gl_util.h"
#include "platform/render/ui_art.h"

namespace wh::gl {
namespace {
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aSize;
layout(location = 5) in vec4 aParams;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec2 vSize;
out vec4 vParams;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vSize = aSize;
    vParams = aParams;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program per kind of quad, each as short as it can be: the software renderer pays for every
// instruction (and every path of a branch) on every pixel.
#define WH_UI_FRAGMENT_HEAD      \
    "#version 300 es\n"          \
    "precision mediump float;\n" \
    "in vec2 vUv;\nin vec4 vColor;\nin vec2 vLocal;\nin vec2 vSize;\nin vec4 vParams;\nout vec4 outColor;\n"

// A rounded rectangle: vLocal is the pixel from the centre, vSize the half size less the corner radius,
// vParams the radius, then the shade as unlit + lit * (1, or 0.75 below the bottom edge) and the
// height above that edge; whatever is linear across the quad was worked out at its corners.
const char* kShapeFragment = WH_UI_FRAGMENT_HEAD R"(
void main() {
    vec2 q = max(abs(vLocal) - vSize, 0.0);
    float a = vColor.a * clamp(vParams.x + 0.5 - length(q), 0.0, 1.0);
    float shade = vParams.y + vParams.z * mix(0.75, 1.0, step(0.0, vParams.w));
    outColor = vec4(vColor.rgb * (shade * a), a);
}
)";

const char* kIconFragment = WH_UI_FRAGMENT_HEAD R"(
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

int kindOf(const UiQuad& q) { return q.text ? 2 : (q.picture >= 0 ? 1 : 0); }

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
    const char* fragments[3] = {kShapeFragment, kIconFragment, kGlyphFragment};
    for (int k = 0; k < 3; ++k) {
        programs_[k] = makeProgram(kVertex, fragments[k], error);
        if (!programs_[k]) return false;
        uScreen_[k] = glGetUniformLocation(programs_[k], "uScreen");
        glUseProgram(programs_[k]);
        if (k > 0) glUniform1i(glGetUniformLocation(programs_[k], "uTexture"), k - 1);
    }

    std::vector<std::uint8_t> icons = paintIconAtlas();
    for (std::size_t i = 0; i + 3 < icons.size(); i += 4)
        for (int k = 0; k < 3; ++k)
            icons[i + static_cast<std::size_t>(k)] =
                static_cast<std::uint8_t>(icons[i + static_cast<std::size_t>(k)] * icons[i + 3] / 255);
    icons_ = texture(GL_RGBA8, GL_RGBA, kIconColumns * kIconCell, kIconRows * kIconCell, icons.data());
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
    attr(3, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, local));
    attr(4, 2, GL_FLOAT, GL_FALSE, offsetof(Vertex, size));
    attr(5, 4, GL_FLOAT, GL_FALSE, offsetof(Vertex, params));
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

void UiPass::draw(const DrawFrame& f, RenderStats& stats) {
    stats.uiQuads = static_cast<int>(f.ui.size());
    if (f.ui.empty()) return;
    batchUi(f.ui, batches_, batchOf_);
    filled_.assign(batches_.size(), 0);
    staging_.resize(f.ui.size() * 4);
    static constexpr glm::vec2 kCornerUv[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};  // v from the top
    static constexpr glm::vec2 kCornerLocal[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (std::size_t i = 0; i < f.ui.size(); ++i) {
        const UiQuad& q = f.ui[i];
        const float mode = q.text ? 2.0f : (q.picture >= 0 ? 1.0f : 0.0f);
        const std::uint32_t b = batchOf_[i];
        const std::size_t slot = batches_[b].first + filled_[b]++;  // in order within its batch
        for (int k = 0; k < 4; ++k) {
            Vertex& v = staging_[slot * 4 + static_cast<std::size_t>(k)];
            v.pos = glm::vec2(q.corners[k]);
            v.uv = {kCornerUv[k].x > 0 ? q.uv.z : q.uv.x, kCornerUv[k].y > 0 ? q.uv.w : q.uv.y};
            for (int c = 0; c < 4; ++c) v.color[c] = byte(q.color[c]);
            if (mode == 0.0f) {
                // Rounded: at least half a pixel, so a square quad is solid inside and soft at its edge.
                const float r = std::clamp(q.radius, 0.5f, std::max(0.5f, 0.5f * std::min(q.size.x, q.size.y)));
                const float y = kCornerLocal[k].y * q.size.y;
                const float lit = q.shade * (kCornerLocal[k].y > 0 ? 1.06f : 0.84f);  // lighter at the top
                const float band = q.shade > 0.0f ? std::max(3.0f, q.size.y * 0.06f) : -1e4f;
                v.local = (kCornerLocal[k] - 0.5f) * q.size;
                v.size = glm::max(0.5f * q.size - r, glm::vec2(0.0f));
                v.params = {r, 1.0f - q.shade, lit, y - band};
            } else {
                v.local = kCornerLocal[k] * q.size;
                v.size = q.size;
                v.params = {q.radius, mode, q.shade, 0.0f};
            }
        }
    }
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    if (f.ui.size() > quadCapacity_) {
        quadCapacity_ = f.ui.size() * 2;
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
    for (int k = 0; k < 3; ++k) {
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
    stats.triangles += static_cast<long long>(f.ui.size() * 2);
}

}  // namespace wh::gl
