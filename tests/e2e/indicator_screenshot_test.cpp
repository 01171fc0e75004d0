// The indicator markers as a player sees them: a level's items to touch or break carry a yellow marker,
// and those out of the camera's view are shown at the screen's edge.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "picture.h"
#include "platform/prefs/prefs.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {

bool markerYellow(glm::vec3 c) { return c.r > 0.9f && c.g > 0.72f && c.g < 0.95f && c.b < 0.3f; }

TEST(IndicatorScreenshot, ItemsOutOfViewAreMarkedAtTheScreenEdge) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-indicators-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        wh::Prefs store((dir / "prefs.db").string());
        store.setInt("Enviorment1", 1);
    }
    std::ofstream(dir / "ok.json") << R"({"events": [{"frame": 3, "tapOn": "ObjectiveOkButton"}]})";
    const fs::path out = dir / "level.png";
    const auto [status, said] =
        whtest::runWhiskers("screenshot --scene ENVIORMENT1 --frames 40 --prefs " + (dir / "prefs.db").string() +
                            " --input " + (dir / "ok.json").string() + " --out " + out.string());
    ASSERT_EQ(status, 0) << said;
    const whtest::Picture pic = whtest::Picture::load(out.string());
    ASSERT_FALSE(pic.empty()) << said;

    // Markers over items in view, in the upper middle of the picture where the yard lies.
    EXPECT_GT(pic.share(markerYellow, 0.3f, 0.1f, 0.9f, 0.5f), 0.005f);
    // And a column of markers held at the right edge for the items off to the right.
    EXPECT_GT(pic.share(markerYellow, 0.94f, 0.1f, 1.0f, 0.9f), 0.03f);
    // Nothing held at the left edge: no item lies that way.
    EXPECT_LT(pic.share(markerYellow, 0.0f, 0.3f, 0.05f, 0.9f), 0.002f);
    fs::remove_all(dir);
}

TEST(IndicatorScreenshot, ThePanelCoversTheMarkersBehindIt) {
    const fs::path dir = fs::temp_directory_path() / ("whiskers-indicators-panel-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    {
        wh::Prefs store((dir / "prefs.db").string());
        store.setInt("Enviorment1", 1);
    }
    // The level opens on its objective panel, in the middle of the screen, over the marked items.
    const fs::path out = dir / "panel.png";
    const auto [status, said] = whtest::runWhiskers("screenshot --scene ENVIORMENT1 --frames 2 --prefs " +
                                                    (dir / "prefs.db").string() + " --out " + out.string());
    ASSERT_EQ(status, 0) << said;
    const whtest::Picture pic = whtest::Picture::load(out.string());
    ASSERT_FALSE(pic.empty()) << said;
    EXPECT_LT(pic.share(markerYellow, 0.24f, 0.2f, 0.76f, 0.8f), 0.0005f) << "a marker shows through the panel";
    // The markers are still there, beside it.
    EXPECT_GT(pic.share(markerYellow, 0.8f, 0.1f, 1.0f, 0.9f), 0.005f);
    fs::remove_all(dir);
}

}  // namespace
