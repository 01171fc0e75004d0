// The celebration banners: the word and colour of each picture the game shows when an objective or a
// level is done. The picture table draws the ribbon in that colour; the banner script writes the word.
#pragma once
#include <glm/glm.hpp>
#include <span>
#include <string_view>

namespace game::art {

struct BannerLook {
    std::string_view picture;  ///< the picture name the scenes give (hud.json's TCEffect, MCEffect)
    std::string_view word;     ///< what the banner says
    glm::vec4 colour;          ///< the ribbon's
};

/// Every celebration picture: the objectives' first, then the levels'.
std::span<const BannerLook> bannerLooks();
/// The look of the celebration picture `picture`; null for any other name.
const BannerLook* bannerLook(std::string_view picture);

}  // namespace game::art
