// Reading screenshots in tests, and the questions a person looking at one would answer.
#pragma once
#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace whtest {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // rows from the top

    /// Loads a PNG; an empty picture when it cannot be read.
    static Picture load(const std::string& path);
    bool empty() const { return width == 0; }
    /// 0..1 per channel.
    glm::vec3 at(int x, int y) const;
    /// The mean colour of a box given in fractions of the picture (0,0 top left).
    glm::vec3 mean(float x0, float y0, float x1, float y1) const;
    /// The share of pixels in the box whose colour is further than `distance` from `colour`.
    float shareUnlike(glm::vec3 colour, float distance, float x0, float y0, float x1, float y1) const;
    /// The share of pixels in the box for which `test` holds.
    template <class F>
    float share(F test, float x0, float y0, float x1, float y1) const {
        int n = 0, yes = 0;
        for (int y = static_cast<int>(y0 * height); y < static_cast<int>(y1 * height); ++y)
            for (int x = static_cast<int>(x0 * width); x < static_cast<int>(x1 * width); ++x, ++n)
                if (test(at(x, y))) ++yes;
        return n ? static_cast<float>(yes) / static_cast<float>(n) : 0.0f;
    }
    /// How many different colours (quantised to 5 bits a channel) the picture has.
    int distinctColours() const;
};

/// How two drawings of the same view differ, as a person would judge it: an edge that moves by a pixel
/// doesn't count (each pixel is matched with the nearest colour within a pixel of it), a patch that
/// changed colour does.
struct PictureDifference {
    bool sameSize = false;
    /// The share of 4x4 pixel patches whose pixels miss their match by more than kVisibleStep on average.
    float visibleShare = 0.0f;
    /// The mean difference over every pixel and channel, in levels of 0..255.
    float meanLevels = 0.0f;
    /// The box holding every visibly changed patch, in pixels (empty when none).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    static constexpr int kPatch = 4;
    static constexpr float kVisibleStep = 0.08f;
    /// About a 30x30 pixel patch of a 1280x720 picture, or faint changes spread thin.
    static constexpr float kMaxVisibleShare = 0.001f;
    static constexpr float kMaxMeanLevels = 1.5f;
    bool looksTheSame() const {
        return sameSize && visibleShare <= kMaxVisibleShare && meanLevels <= kMaxMeanLevels;
    }
};
PictureDifference compare(const Picture& before, const Picture& after);

/// Sky: bright, and bluer than it is red.
inline bool looksLikeSky(glm::vec3 c) { return c.b > c.r + 0.05f && c.b > 0.5f; }
/// Grass: greener than it is blue or red.
inline bool looksLikeGrass(glm::vec3 c) { return c.g > c.b + 0.05f && c.g > c.r; }

/// Text and icons drawn in white.
inline bool nearWhite(glm::vec3 c) { return c.r > 0.85f && c.g > 0.85f && c.b > 0.85f; }
/// Dark text on a light button.
inline bool nearBlack(glm::vec3 c) { return c.r < 0.25f && c.g < 0.25f && c.b < 0.25f; }
/// The orange of the menu buttons and of the first cat.
inline bool orange(glm::vec3 c) { return c.r > 0.6f && c.g > 0.25f && c.g < 0.75f && c.b < 0.35f; }

}  // namespace whtest
