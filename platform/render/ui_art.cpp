// The picture table and the icon atlas: registered painters, each painted into a cell of its own.
#include "platform/render/ui_art.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace wh {
namespace {

// Keeps two tables searched by name, one of picture styles and one of icon painters. Registering
// an icon also registers a style holding its cell number, so one style lookup serves both kinds of
// picture. Painting the atlas runs the painters in table order, each on a canvas for its own cell,
// and an icon registered later is not in bytes already returned.
struct Named {
    std::string name;
    PictureStyle style;
};

std::vector<Named>& pictures() {
    static std::vector<Named> all;
    return all;
}

struct Icon {
    std::string name;
    IconPainter painter;
};

// In the order of their cells.
std::vector<Icon>& icons() {
    // An entry's index is its cell number, which styles and callers keep, so entries must not be
    // removed or reordered.
    static std::vector<Icon> all;
    return all;
}

}  // namespace

void registerPictureStyle(std::string name, PictureStyle style) {
    for (Named& n : pictures())
        if (n.name == name) {
            n.style = style;
            return;
        }
    pictures().push_back({std::move(name), style});
}

PictureStyle pictureStyle(std::string_view name) {
    for (const Named& n : pictures())
        if (n.name == name) return n.style;
    // Asked every frame it is drawn: a misspelt name says so once, not sixty times a second.
    static std::vector<std::string> warned;
    if (!name.empty() && std::find(warned.begin(), warned.end(), name) == warned.end()) {
        warned.emplace_back(name);
        Log::warning("picture \"" + printable(name, 80) + "\": no such picture; it is drawn as a plain rectangle");
    }
    return {};
}

bool pictureKnown(std::string_view name) {
    return std::any_of(pictures().begin(), pictures().end(), [&](const Named& n) { return n.name == name; });
}

std::int32_t registerIcon(std::string name, IconPainter painter) {
    std::vector<Icon>& all = icons();
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == name) {
            all[i].painter = std::move(painter);
            return static_cast<std::int32_t>(i);
        }
    // Tested after the name search, so a known icon can still change its painter when all 8 * 3 =
    // 24 cells are taken.
    if (all.size() >= static_cast<std::size_t>(kIconColumns * kIconRows)) {
        Log::warning("icon \"" + name + "\": the icon atlas is full; the picture is drawn as a shape");
        return -1;
    }
    const auto cell = static_cast<std::int32_t>(all.size());
    // Has to come before the push_back, which moves `name` away.
    registerPictureStyle(name, {cell});
    all.push_back({std::move(name), std::move(painter)});
    return cell;
}

void IconCanvas::paint(const IconField& f, glm::vec4 colour) const {
    const int stride = kIconColumns * kIconCell * 4;
    const float px = 2.0f / kIconCell;
    for (int y = 0; y < kIconCell; ++y)
        for (int x = 0; x < kIconCell; ++x) {
            // Samples pixel centres and flips y, as rows run downwards: the top left pixel is at
            // about (-0.992, 0.992).
            const glm::vec2 p((x + 0.5f) * px - 1.0f, 1.0f - (y + 0.5f) * px);
            // Coverage falls from 1 half a pixel inside the edge to 0 half a pixel outside; on the
            // edge it is 0.5.
            const float cover = std::clamp(0.5f - f(p) / px, 0.0f, 1.0f) * colour.a;
            if (cover <= 0.0f) continue;
            std::uint8_t* d =
                &atlas_[static_cast<std::size_t>((cy_ * kIconCell + y) * stride + (cx_ * kIconCell + x) * 4)];
            const float da = d[3] / 255.0f;
            // Blends over what is there: cover 0.5 on alpha 0.5 gives 0.75. Dividing the colour by
            // this keeps soft edges on an empty cell from darkening.
            const float oa = cover + da * (1.0f - cover);
            for (int i = 0; i < 3; ++i) {
                const float dc = d[i] / 255.0f;
                const float oc = oa > 0.0f ? (colour[i] * cover + dc * da * (1.0f - cover)) / oa : 0.0f;
                d[i] = static_cast<std::uint8_t>(std::lround(std::clamp(oc, 0.0f, 1.0f) * 255.0f));
            }
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255.0f));
        }
}

std::vector<std::uint8_t> paintIconAtlas() {
    std::vector<std::uint8_t> atlas(static_cast<std::size_t>(kIconColumns * kIconCell * kIconRows * kIconCell * 4), 0);
    const std::vector<Icon>& all = icons();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const int cell = static_cast<int>(i);
        // Cell 10 is column 2, row 1. An empty painter leaves its cell transparent.
        if (all[i].painter) all[i].painter(IconCanvas{atlas, cell % kIconColumns, cell / kIconColumns});
    }
    return atlas;
}

glm::vec4 iconUv(std::int32_t icon) {
    const float cw = 1.0f / kIconColumns, ch = 1.0f / kIconRows;
    // Uses the same column and row split as the painting, so both must change together; cell 10
    // starts at u 0.25, v 1/3.
    const float u = static_cast<float>(icon % kIconColumns) * cw, v = static_cast<float>(icon / kIconColumns) * ch;
    return {u, v, u + cw, v + ch};
}

}  // namespace wh
