// Model files: any text is read as a .gltf whose buffers are the shipped models' .bin files of that
// name. A bad file must come back as one line of error, never a crash; a good one must be drawable.
#include <fstream>
#include <sstream>

#include "fuzz/fuzz_common.h"
#include "platform/render/model_gltf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::string dir = std::string(WH_SOURCE_DIR) + "/assets/models/";
    const auto read = [](const std::string& uri) -> std::optional<std::string> {
        std::ifstream in(dir + uri, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream s;
        s << in.rdbuf();
        return std::move(s).str();
    };
    std::string error;
    const std::optional<wh::Model> m = wh::parseModelGltf(fuzz::text(data, size), "fuzz.gltf", "fuzz", read, error);
    if (m) {
        std::vector<wh::ShapeInstance> out;
        wh::appendModel(*m, glm::mat4(1.0f), nullptr, glm::vec4(1.0f), out);
    } else if (error.find('\n') != std::string::npos) {
        __builtin_trap();
    }
    return 0;
}
