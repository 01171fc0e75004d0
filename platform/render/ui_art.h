// The pictures the scenes name, made by our code: rectangles (buttons, panels, dialogues, bars) drawn
// as rounded, shaded shapes by the renderer, and icons (coin, bone, lock, tick, the controls) painted
// once at start-up into one atlas. No image files are read.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace wh {

/// How a named picture is drawn.
struct PictureStyle {
    std::int32_t icon = -1;  ///< cell of the icon atlas, -1 for a shape
    float radius = 0.0f;     ///< corner rounding as a share of the shorter side (shapes)
    bool shaded = false;     ///< lighter at the top, darker at the bottom edge (shapes)
    bool bar = false;        ///< a track with a fill (the Bar's value)
    glm::vec4 fill{1.0f};    ///< the fill colour of a bar drawn in white
    glm::vec4 base{1.0f};    ///< the picture's own colour, times the element's tint (shapes)
};

/// The style of a picture name; an unknown or empty name is a plain rectangle.
PictureStyle pictureStyle(std::string_view name);

/// The icon atlas: kIconColumns x kIconRows cells of kIconCell pixels, RGBA, rows from the top.
inline constexpr int kIconCell = 128;
inline constexpr int kIconColumns = 8;
inline constexpr int kIconRows = 2;
/// Paints every icon (straight alpha). The same bytes on every call.
std::vector<std::uint8_t> paintIconAtlas();
/// The atlas texture coordinates (u0, v0, u1, v1, v from the top) of an icon cell.
glm::vec4 iconUv(std::int32_t icon);

}  // namespace wh
