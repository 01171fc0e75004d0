// Prefab files: a scene instances the fuzzed prefab (which may use every shipped prefab), is checked,
// built and run for a few frames. A bad prefab must come back as a SceneFileError, never a crash.
#include <filesystem>
#include <utility>
#include <vector>

#include "fuzz/fuzz_common.h"
#include "platform/scene_io/scene_io.h"

namespace {
std::vector<std::pair<std::string, std::string>> shippedPrefabs() {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : std::filesystem::directory_iterator(std::string(WH_SOURCE_DIR) + "/assets/prefabs"))
        if (f.path().extension() == ".json") out.emplace_back(f.path().stem().string(), fuzz::readFile(f.path()));
    return out;
}
constexpr std::string_view kScene =
    R"({"scene": "Fuzz", "objects": [{"prefab": "fuzzed", "id": "a"}, {"prefab": "fuzzed", "name": "Second"}]})";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wh::Engine& e = fuzz::engine();
    static const std::vector<std::pair<std::string, std::string>> shipped = shippedPrefabs();
    std::vector<std::pair<std::string, std::string>> prefabs = shipped;
    prefabs.emplace_back("fuzzed", std::string(fuzz::text(data, size)));
    const wh::SceneSource src = wh::SceneSource::memory({}, std::move(prefabs));
    try {
        wh::checkScene(kScene, "scenes/Fuzz.json", src);
        wh::loadSceneText(e, kScene, "Fuzz", src);
        e.runFrames(3);
    } catch (const wh::SceneFileError&) {}
    return 0;
}
