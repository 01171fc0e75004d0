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
    /// How many different colours (quantised to 5 bits a channel) the picture has.
    int distinctColours() const;
};

/// Sky: bright, and bluer than it is red.
inline bool looksLikeSky(glm::vec3 c) { return c.b > c.r + 0.05f && c.b > 0.5f; }
/// Grass: greener than it is blue or red.
inline bool looksLikeGrass(glm::vec3 c) { return c.g > c.b + 0.05f && c.g > c.r; }

}  // namespace whtest
