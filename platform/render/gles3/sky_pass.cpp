// The sky on a coarse screen grid, with the sun's disc in a quad of its own.
#include "platform/render/gles3/detail/sky_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "platform/render/gles3/detail/gl_util.h"
#include "platform/render/renderer.h"

namespace wh::gl {
namespace {
// Cells of about 80 by 60 pixels at 1280x720: fine enough for the glow round the sun to stay round.
constexpr int kColumns = 16, kRows = 12;
// 17 by 13 corners, 221 in all. The sun's quad takes the four vertices after them, 221 to 224.
constexpr int kGridVertices = (kColumns + 1) * (kRows + 1);
constexpr float kSunRadius = 0.055f;  // radians, the disc as drawn (about three degrees)

// With z equal to w the depth comes out as 1.0, the far plane, so whatever was drawn nearer hides
// the sky.
const char* kVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec3 aColour;
layout(location = 2) in vec2 aDisc;
out vec3 vColour;
out vec2 vDisc;
void main() {
    vColour = aColour;
    vDisc = aDisc;
    gl_Position = vec4(aPos, 1.0, 1.0);
}
)";

// Full sun colour up to about 0.94 of the radius, fading to the sky's at 1. Grid vertices carry
// (2, 2), which clamps to 0, so the grid never shows a disc.
const char* kFragment = R"(#version 300 es
precision mediump float;
uniform vec3 uSun;
in vec3 vColour;
in vec2 vDisc;
out vec4 outColor;
void main() {
    float disc = clamp((1.0 - dot(vDisc, vDisc)) * 8.0, 0.0, 1.0);
    outColor = vec4(mix(vColour, uSun, disc), 1.0);
}
)";

// Unprojects the point on the far and near planes, each divided by its own w, and takes the
// direction between them. Coinciding points give +z instead of a division by zero.
glm::vec3 rayThrough(const glm::mat4& inverseViewProj, glm::vec2 ndc) {
    const glm::vec4 far = inverseViewProj * glm::vec4(ndc, 1.0f, 1.0f);
    const glm::vec4 near = inverseViewProj * glm::vec4(ndc, -1.0f, 1.0f);
    const glm::vec3 d = glm::vec3(far) / far.w - glm::vec3(near) / near.w;
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0, 0, 1);
}
}  // namespace

// Without a camera, ray.y is just the screen height from -1 to 1, remapped to -0.3 to 0.7, which
// puts the horizon at -0.4. The top colour is reached at up = 0.4, the ground's at about -0.17.
glm::vec3 SkyPass::colourAlong(const DrawLight& light, glm::vec3 ray, bool hasCamera) {
    const float up = hasCamera ? ray.y : ray.y * 0.5f + 0.2f;
    glm::vec3 c = up >= 0.0f
                      ? glm::mix(light.skyHorizon, light.skyTop, std::pow(std::clamp(up * 2.5f, 0.0f, 1.0f), 0.7f))
                      : glm::mix(light.skyHorizon, light.groundColor, std::clamp(-up * 6.0f, 0.0f, 1.0f));
    if (hasCamera) {
        // The glow starts some 20 degrees from the sun (cosine 0.94) and grows to a 45% mix at its
        // centre.
        const float toward = glm::dot(ray, glm::normalize(light.sunDisc));
        const float glow = std::clamp((toward - 0.94f) * 16.7f, 0.0f, 1.0f);
        c = glm::mix(c, light.sunDiscColor, 0.45f * glow * glow);
    }
    return c;
}

bool SkyPass::init(std::string& error) {
    program_ = makeProgram(kVertex, kFragment, error);
    if (!program_) return false;
    uSun_ = glGetUniformLocation(program_, "uSun");
    std::vector<std::uint16_t> indices;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            // Vertices run row by row from the bottom left, as draw() pushes them. Row 1, column 2
            // gives a = 19, b = 20, d = 36, e = 37.
            const auto a = static_cast<std::uint16_t>(r * (kColumns + 1) + c), b = static_cast<std::uint16_t>(a + 1);
            const auto d = static_cast<std::uint16_t>(a + kColumns + 1), e = static_cast<std::uint16_t>(d + 1);
            indices.insert(indices.end(), {a, b, e, a, e, d});
        }
    // Taken before the sun's six indices go in, so draw() can leave them off the end.
    gridIndices_ = static_cast<GLsizei>(indices.size());
    const auto s = static_cast<std::uint16_t>(kGridVertices);
    indices.insert(indices.end(), {s, static_cast<std::uint16_t>(s + 1), static_cast<std::uint16_t>(s + 2), s,
                                   static_cast<std::uint16_t>(s + 2), static_cast<std::uint16_t>(s + 3)});
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // Room for the grid and the sun's quad, the most draw() ever uploads.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>((kGridVertices + 4) * sizeof(Vertex)), nullptr,
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, disc)));
    // The vertex array records this binding, so it must be made while vao_ is bound; draw() then
    // binds only vao_.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    staging_.reserve(kGridVertices + 4);
    return true;
}

SkyPass::~SkyPass() {
    glDeleteProgram(program_);
    glDeleteVertexArrays(1, &vao_);
    glDeleteBuffers(1, &vbo_);
    glDeleteBuffers(1, &ibo_);
}

void SkyPass::draw(const DrawFrame& f, const glm::mat4& viewProj, RenderStats& stats) {
    const bool camera = f.camera.valid;
    const glm::mat4 inverse = camera ? glm::inverse(viewProj) : glm::mat4(1.0f);
    const glm::vec2 outside(2.0f);
    staging_.clear();
    // Rows from the bottom that are the ground's colour all along are left to the clear colour: the
    // software renderer pays for every pixel a triangle covers, even those the depth test turns away.
    int firstRow = -1;
    for (int r = 0; r <= kRows; ++r) {
        bool plain = true;
        for (int c = 0; c <= kColumns; ++c) {
            const glm::vec2 p(-1.0f + 2.0f * static_cast<float>(c) / kColumns,
                              -1.0f + 2.0f * static_cast<float>(r) / kRows);
            const glm::vec3 ray = camera ? rayThrough(inverse, p) : glm::vec3(0.0f, p.y, 0.0f);
            const glm::vec3 colour = colourAlong(f.light, ray, camera);
            // Within about half a step of an 8-bit channel, so the difference can't be seen.
            plain = plain && glm::length(colour - f.light.groundColor) < 1.0f / 512.0f;
            // Pushed for plain rows too: the index buffer counts on every vertex being in its
            // place.
            staging_.push_back({p, colour, outside});
        }
        // The cells below the first row that differs already blend towards it, so drawing starts
        // one row lower. If vertex row 5 is the first, firstRow is 4 and 4 * 16 * 6 = 384 indices
        // are skipped.
        if (!plain && firstRow < 0) firstRow = std::max(r - 1, 0);
    }
    // The sun's quad, where the view sees that direction: a point at infinity projects with w = 0.
    if (firstRow < 0) firstRow = kRows;  // the ground fills the view
    const auto skipped = static_cast<GLsizei>(firstRow * kColumns * 6);
    GLsizei count = gridIndices_ - skipped;
    const glm::vec4 sun = viewProj * glm::vec4(glm::normalize(f.light.sunDisc), 0.0f);
    // Behind the camera w is negative, and dividing by it would put a mirrored sun on the screen.
    if (camera && sun.w > 0.0f) {
        const glm::vec2 centre = glm::vec2(sun) / sun.w;
        const float t = std::tan(kSunRadius);
        // The projection's own x and y scales keep the disc round whatever the aspect ratio.
        const glm::vec2 half(t * f.camera.projection[0][0], t * f.camera.projection[1][1]);
        const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (glm::vec2 k : corners) {
            const glm::vec2 p = centre + k * half;
            // The corner k doubles as the disc coordinate; the colour is the sky's there, so the
            // quad's corners outside the disc blend in.
            staging_.push_back({p, colourAlong(f.light, rayThrough(inverse, p), true), k});
        }
        count += 6;
    }
    glEnable(GL_DEPTH_TEST);
    // Cleared depth is normally 1.0, the same as the sky's, so GL_LESS would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program_);
    glUniform3fv(uSun_, 1, &f.light.sunDiscColor[0]);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(staging_.size() * sizeof(Vertex)), staging_.data());
    if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<std::size_t>(skipped) * sizeof(std::uint16_t)));
    glBindVertexArray(0);
    // Depth clears obey this mask too, so leaving it off would carry old depth into the next
    // frame.
    glDepthMask(GL_TRUE);
    if (count == 0) return;
    ++stats.drawCalls;
    stats.triangles += count / 3;
}

}  // namespace wh::gl
