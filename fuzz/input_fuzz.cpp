// Input timelines: any text either loads or is refused with a message; a loaded one plays for a few
// frames and its values stay within range.
#include <cmath>
#include <cstdlib>

#include "fuzz/fuzz_common.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wh::Engine& e = fuzz::engine();
    wh::Input& in = *e.system<wh::Input>();
    in.clearScript();
    const std::string error = in.loadScript(fuzz::text(data, size), "fuzz");
    if (error.empty()) {
        e.runFrames(4);
        for (const char* axis : {"Horizontal", "Vertical"}) {
            const float v = in.axis(axis);
            if (!(std::fabs(v) <= 1.0f)) std::abort();  // NaN or out of range reached a script
        }
    } else if (error.rfind("fuzz: ", 0) != 0) {
        std::abort();  // a refusal must name its source
    }
    return 0;
}
