// Writes every model the game registers (from assets/models/) to a folder as NAME.gltf with its
// NAME.bin, in the layout the game writes, then reads each back and says how far it strays from the one
// written (0: exactly). It tidies a file saved by a modelling tool. It first wrote the files from the
// models the game built by code. Usage: model_export OUT_DIR
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "game/art/art.h"
#include "platform/render/model_gltf.h"
#include "platform/render/models.h"

namespace {

float largestDifference(const wh::Model& a, const wh::Model& b) {
    if (a.parts.size() != b.parts.size()) return INFINITY;
    float d = 0.0f;
    const auto more = [&d](float x, float y) { d = std::max(d, std::fabs(x - y)); };
    for (std::size_t i = 0; i < a.parts.size(); ++i) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) more(a.parts[i].local[c][r], b.parts[i].local[c][r]);
        for (int c = 0; c < 4; ++c) more(a.parts[i].color[c], b.parts[i].color[c]);
        if (a.parts[i].mesh != b.parts[i].mesh || a.parts[i].joint != b.parts[i].joint) return INFINITY;
    }
    for (std::size_t j = 0; j < wh::kJointCount; ++j)
        for (int c = 0; c < 3; ++c) more(a.joints[j].pivot[c], b.joints[j].pivot[c]);
    return d;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: model_export OUT_DIR\n");
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::filesystem::create_directories(dir);
    const auto start = std::chrono::steady_clock::now();
    game::registerArt();
    std::printf("models loaded at start in %.1f ms\n",
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    int bad = 0;
    for (const std::string& name : wh::modelNames()) {
        const wh::Model* m = wh::findModel(name);
        const std::string path = (dir / (name + ".gltf")).string();
        std::string error;
        if (!wh::saveModelFile(*m, path, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++bad;
            continue;
        }
        const std::optional<wh::Model> back = wh::loadModelFile(path, error);
        if (!back) {
            std::fprintf(stderr, "%s\n", error.c_str());
            ++bad;
            continue;
        }
        std::printf("%-24s %3zu parts, read back within %g\n", name.c_str(), m->parts.size(),
                    static_cast<double>(largestDifference(*m, *back)));
    }
    return bad == 0 ? 0 : 1;
}
