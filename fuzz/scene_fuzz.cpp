// Scene files: any text is checked, and one that passes is built and run for a few frames, with the
// shipped prefabs at hand. A bad file must come back as a SceneFileError, never a crash.
#include "fuzz/fuzz_common.h"
#include "platform/scene_io/scene_io.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wh::Engine& e = fuzz::engine();
    static const wh::SceneSource src = wh::SceneSource::folder(std::string(WH_SOURCE_DIR) + "/assets");
    const std::string_view text = fuzz::text(data, size);
    try {
        wh::checkScene(text, "scenes/Fuzz.json", src);
        wh::loadSceneText(e, text, "Fuzz", src);
        e.runFrames(3);
    } catch (const wh::SceneFileError&) {}
    return 0;
}
