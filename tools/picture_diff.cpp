// Compares freshly drawn pictures with the ones kept in a folder (the README's), as a person would:
// one line per picture with how much of it changed, and exit 1 when any would look different.
// Usage: picture_diff KEPT_DIR NEW_DIR   (every PNG of NEW_DIR against the same name in KEPT_DIR)
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/picture.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: picture_diff KEPT_DIR NEW_DIR\n");
        return 2;
    }
    const fs::path kept = argv[1], fresh = argv[2];
    std::vector<fs::path> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(fresh, ec))
        if (e.path().extension() == ".png") names.push_back(e.path().filename());
    if (ec || names.empty()) {
        std::fprintf(stderr, "picture_diff: no pictures in %s\n", fresh.c_str());
        return 2;
    }
    std::sort(names.begin(), names.end());
    int differ = 0;
    for (const fs::path& name : names) {
        const std::string keptPath = (kept / name).string();
        const whtest::Picture before = whtest::Picture::load(keptPath);
        const whtest::Picture after = whtest::Picture::load((fresh / name).string());
        if (before.empty() || after.empty()) {
            std::printf("%s: %s\n", keptPath.c_str(), before.empty() ? "missing or unreadable" : "new one unreadable");
            ++differ;
            continue;
        }
        const whtest::PictureDifference d = whtest::compare(before, after);
        if (!d.sameSize) {
            std::printf("%s: was %dx%d, now %dx%d\n", keptPath.c_str(), before.width, before.height, after.width,
                        after.height);
            ++differ;
            continue;
        }
        const bool same = d.looksTheSame();
        differ += same ? 0 : 1;
        std::printf("%s: %s, %.2f%% of patches changed", keptPath.c_str(), same ? "same" : "DIFFERS",
                    100.0 * static_cast<double>(d.visibleShare));
        if (d.x1 > d.x0) std::printf(" within %d,%d-%d,%d", d.x0, d.y0, d.x1, d.y1);
        std::printf(", mean %.2f levels\n", static_cast<double>(d.meanLevels));
    }
    std::printf("%zu pictures: %zu look the same, %d differ\n", names.size(), names.size() - static_cast<std::size_t>(differ),
                differ);
    return differ ? 1 : 0;
}
