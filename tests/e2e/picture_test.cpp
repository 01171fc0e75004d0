// The README picture check's comparison: what a person would call the same picture, and what not.
#include <gtest/gtest.h>

#include <functional>

#include "picture.h"

namespace whtest {
namespace {

// A 320x180 lawn under a sky with a dark post, the post's left edge at `edge`.
Picture scene(int edge = 150) {
    Picture p;
    p.width = 320;
    p.height = 180;
    p.rgba.resize(static_cast<std::size_t>(p.width * p.height) * 4);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* px = &p.rgba[static_cast<std::size_t>(y * p.width + x) * 4];
            // By default the post covers columns 150 to 169 and rows 41 to 179, crossing the
            // horizon at row 90.
            const bool post = x >= edge && x < edge + 20 && y > 40;
            const bool sky = y < 90;
            px[0] = post ? 40 : sky ? 120 : 60;
            px[1] = post ? 30 : sky ? 170 : 160;
            px[2] = post ? 20 : sky ? 230 : 50;
            px[3] = 255;
        }
    return p;
}

// The end column and row are left out and alpha is kept. The box must lie inside the picture, as
// nothing clamps it.
void fill(Picture& p, int x0, int y0, int x1, int y1, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            std::uint8_t* px = &p.rgba[static_cast<std::size_t>(y * p.width + x) * 4];
            px[0] = r, px[1] = g, px[2] = b;
        }
}

TEST(PictureCompare, EdgesThatMoveByAPixelLookTheSameAndAChangedPatchDoesNot) {
    struct Case {
        const char* what;
        std::function<Picture()> after;
        bool same;
    };
    // A scene has 80 x 45 = 3600 patches, so the 0.001 limit lets three change and fails at four.
    // Moving the post by one pixel changes none and gives a mean of about 0.43 levels.
    const Case cases[] = {
        {"the same drawing", [] { return scene(); }, true},
        {"the post one pixel to the right", [] { return scene(151); }, true},
        {"the post a whole post width away", [] { return scene(200); }, false},
        {"a collar-sized patch turned from red to blue",
         [] {
             Picture p = scene();
             // These 12 x 12 pixels fill nine patches, 0.25% of the picture, while the mean stays
             // near 0.26 levels: only the patch limit catches this case.
             fill(p, 40, 120, 52, 132, 200, 20, 20);
             return p;
         },
         false},
        {"the whole picture a little darker",
         [] {
             Picture p = scene();
             // The lowest colour level is 20, so subtracting 12 cannot wrap. A 12-level step is
             // under the visible step, so only the mean limit catches it.
             for (std::size_t i = 0; i < p.rgba.size(); ++i)
                 if (i % 4 != 3) p.rgba[i] = static_cast<std::uint8_t>(p.rgba[i] - 12);
             return p;
         },
         false},
        {"a different size",
         [] {
             Picture p = scene();
             // Rows run from the top, so the shorter buffer loses the bottom four.
             p.height -= 4;
             p.rgba.resize(static_cast<std::size_t>(p.width * p.height) * 4);
             return p;
         },
         false},
    };
    const Picture before = scene();
    for (const Case& c : cases) {
        const PictureDifference d = compare(before, c.after());
        EXPECT_EQ(d.looksTheSame(), c.same) << c.what << ": " << d.visibleShare * 100 << "% of patches changed, mean "
                                            << d.meanLevels << " levels";
    }
}

TEST(PictureCompare, TheBoxHoldsWhatChanged) {
    Picture after = scene();
    // The sides are multiples of the patch size, so the reported box matches exactly; a left side
    // of 42 would be reported as 40.
    fill(after, 40, 120, 80, 140, 250, 250, 250);
    const PictureDifference d = compare(scene(), after);
    EXPECT_EQ(d.x0, 40);
    EXPECT_EQ(d.y0, 120);
    EXPECT_EQ(d.x1, 80);
    EXPECT_EQ(d.y1, 140);
}

}  // namespace
}  // namespace whtest
