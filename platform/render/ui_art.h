// The pictures scenes name, by the names the game registers: rectangles (buttons, panels, bars) drawn
// as rounded, shaded shapes by the renderer, and icons painted by code once at start-up into one
// atlas, a cell each. No image files are read.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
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

/// Registers the style of the picture `name`; one of a name already there takes its place.
void registerPictureStyle(std::string name, PictureStyle style);
/// The style of a picture name; an unknown or empty name is a plain rectangle. The first time an
/// unknown name (not empty) is asked for, one warning line names it.
PictureStyle pictureStyle(std::string_view name);
/// True when a picture of that name is registered (a style or an icon).
bool pictureKnown(std::string_view name);

/// The icon atlas: kIconColumns x kIconRows cells of kIconCell pixels, RGBA, rows from the top.
inline constexpr int kIconCell = 128;
inline constexpr int kIconColumns = 8;
inline constexpr int kIconRows = 3;

/// A signed distance in cell units (-1..1 across the cell, y up): negative inside.
using IconField = std::function<float(glm::vec2)>;

/// One cell of the atlas being painted.
class IconCanvas {
public:
    IconCanvas(std::vector<std::uint8_t>& atlas, int column, int row) : atlas_(atlas), cx_(column), cy_(row) {}
    /// Paints `colour` (straight alpha) where `field` is inside, over what is there, a pixel of soft edge.
    void paint(const IconField& field, glm::vec4 colour) const;

private:
    std::vector<std::uint8_t>& atlas_;
    int cx_, cy_;
};

using IconPainter = std::function<void(const IconCanvas&)>;

/// Registers the icon `name`: it takes the next free cell of the atlas and the picture of that name
/// shows it. The cell, or -1 (with a warning) once the atlas is full. An icon of a name already there
/// keeps its cell and takes the new painter.
std::int32_t registerIcon(std::string name, IconPainter painter);

/// Paints every registered icon into its cell (straight alpha). The same bytes on every call.
std::vector<std::uint8_t> paintIconAtlas();
/// The atlas texture coordinates (u0, v0, u1, v1, v from the top) of an icon cell.
glm::vec4 iconUv(std::int32_t icon);

}  // namespace wh
