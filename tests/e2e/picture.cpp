// PNG reading for the screenshot tests (stb_image, compiled here).
#include "picture.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <unordered_set>

namespace whtest {

// Decodes a PNG and answers questions about its colours. Loading asks for four channels whatever
// the file holds, because the pixel lookup and the colour count both step four bytes a pixel; the
// box queries turn fractions into pixel ranges and read through that lookup.
Picture Picture::load(const std::string& path) {
    Picture p;
    int n = 0;
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    // A fresh picture has width 0, which is what empty() tests.
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

glm::vec3 Picture::at(int x, int y) const {
    // Coordinates outside the picture read the nearest edge pixel; there must be at least one
    // pixel.
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* px =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return glm::vec3(px[0], px[1], px[2]) / 255.0f;
}

glm::vec3 Picture::mean(float x0, float y0, float x1, float y1) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    // The end is exclusive: at width 1280, 0.5 to 0.75 covers columns 640 to 959. A box that
    // rounds to no pixels gives black.
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
        for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n) sum += at(x, y);
    return n ? sum / static_cast<float>(n) : sum;
}

float Picture::shareUnlike(glm::vec3 colour, float distance, float x0, float y0, float x1, float y1) const {
    int n = 0, unlike = 0;
    for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
        for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n)
            if (glm::length(at(x, y) - colour) > distance) ++unlike;
    return n ? static_cast<float>(unlike) / static_cast<float>(n) : 0.0f;
}

int Picture::distinctColours() const {
    std::unordered_set<std::uint32_t> seen;
    // Dropping three bits merges near shades: 200 and 207 both become 25, 208 becomes 26. Alpha is
    // ignored.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(static_cast<std::uint32_t>((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3)));
    return static_cast<int>(seen.size());
}

}  // namespace whtest
