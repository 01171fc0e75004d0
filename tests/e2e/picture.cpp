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
#include <cstdlib>
#include <unordered_set>

namespace whtest {

// Decodes a PNG into four bytes a pixel, answers questions about boxes of it, and measures how two
// pictures differ. Box fractions become pixel ranges whose end is left out, and pixels are read
// through at(). A failed load gives an empty picture, which compare() refuses along with unequal
// sizes, because its later steps index both buffers alike. It then takes a plain mean over the
// colour channels and a patch count that forgives one-pixel shifts through nearestMiss().
Picture Picture::load(const std::string& path) {
    Picture p;
    int n = 0;
    // The final 4 forces RGBA whatever the file holds, so the buffer is width * height * 4 bytes;
    // n only receives the file's own channel count.
    unsigned char* data = stbi_load(path.c_str(), &p.width, &p.height, &n, 4);
    if (!data) return {};
    p.rgba.assign(data, data + static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4);
    stbi_image_free(data);
    return p;
}

glm::vec3 Picture::at(int x, int y) const {
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);
    const std::uint8_t* px =
        &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4];
    return glm::vec3(px[0], px[1], px[2]) / 255.0f;
}

glm::vec3 Picture::mean(float x0, float y0, float x1, float y1) const {
    glm::vec3 sum(0.0f);
    int n = 0;
    // Fractions truncate to pixels: 0.25 to 0.5 of a width of 320 is columns 80 to 159, so
    // adjoining boxes share none.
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
    // Dropping three low bits puts levels 200 and 207 together (25) and 208 apart (26). Alpha is
    // ignored.
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
        seen.insert(static_cast<std::uint32_t>((rgba[i] >> 3) << 10 | (rgba[i + 1] >> 3) << 5 | (rgba[i + 2] >> 3)));
    return static_cast<int>(seen.size());
}

namespace {

// How far pixel (x, y) of `a` is from the nearest-coloured pixel within one step of it in `b`, in the
// largest channel: a silhouette that moved by a pixel finds its colour beside it.
int nearestMiss(const Picture& a, const Picture& b, int x, int y) {
    const std::uint8_t* pa = &a.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 4];
    int best = 255;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int bx = std::clamp(x + dx, 0, b.width - 1), by = std::clamp(y + dy, 0, b.height - 1);
            const std::uint8_t* pb =
                &b.rgba[(static_cast<std::size_t>(by) * static_cast<std::size_t>(b.width) + static_cast<std::size_t>(bx)) * 4];
            best = std::min(best, std::max({std::abs(pa[0] - pb[0]), std::abs(pa[1] - pb[1]), std::abs(pa[2] - pb[2])}));
        }
    return best;
}

}  // namespace

PictureDifference compare(const Picture& before, const Picture& after) {
    PictureDifference d;
    d.sameSize = !before.empty() && before.width == after.width && before.height == after.height &&
                 before.rgba.size() == after.rgba.size();
    if (!d.sameSize) return d;
    double sum = 0.0;
    // Every fourth byte is alpha and is skipped, hence the divisor of 3 channels below.
    for (std::size_t i = 0; i < before.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(static_cast<int>(before.rgba[i]) - static_cast<int>(after.rgba[i]));
    d.meanLevels = static_cast<float>(sum / (static_cast<double>(before.width) * before.height * 3));

    constexpr int n = PictureDifference::kPatch;
    int patches = 0, visible = 0;
    // The box starts inside out so that the first visible patch sets all four sides.
    int x0 = before.width, y0 = before.height, x1 = 0, y1 = 0;
    // Only whole patches count; leftover columns or rows at the right and bottom still enter
    // meanLevels.
    for (int py = 0; py + n <= before.height; py += n)
        for (int px = 0; px + n <= before.width; px += n, ++patches) {
            int missed = 0;
            // Matching runs both ways: a one-pixel line that vanished leaves background that finds
            // its match in the old picture, and only the old line's pixels, sought in the new one,
            // show the loss.
            for (int y = py; y < py + n; ++y)
                for (int x = px; x < px + n; ++x)
                    missed += std::max(nearestMiss(after, before, x, y), nearestMiss(before, after, x, y));
            // At 0.08 a patch of 16 pixels must miss by more than 326.4 levels in total, about 20
            // a pixel.
            if (static_cast<float>(missed) / static_cast<float>(n * n * 255) <= PictureDifference::kVisibleStep)
                continue;
            ++visible;
            x0 = std::min(x0, px);
            y0 = std::min(y0, py);
            x1 = std::max(x1, px + n);
            y1 = std::max(y1, py + n);
        }
    d.visibleShare = patches ? static_cast<float>(visible) / static_cast<float>(patches) : 0.0f;
    if (visible) d.x0 = x0, d.y0 = y0, d.x1 = x1, d.y1 = y1;
    return d;
}

}  // namespace whtest
