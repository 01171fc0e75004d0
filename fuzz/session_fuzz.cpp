// Session recordings: any text either reads as a recording or is refused with one message naming it;
// one that reads has at least a frame, a clock that never runs backwards, screens within bounds, and
// events that load as a timeline or are refused the same way.
#include <cstdlib>

#include "fuzz/fuzz_common.h"
#include "platform/app/recorder.h"
#include "platform/input/input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    wh::Engine& e = fuzz::engine();
    wh::Session s;
    const std::string error = wh::parseSession(fuzz::text(data, size), "fuzz", s);
    if (!error.empty()) {
        if (error.rfind("fuzz: ", 0) != 0) std::abort();  // a refusal must name its source
        return 0;
    }
    if (s.ticks.size() < 2 || s.ticks.front() != 0) std::abort();
    for (std::size_t i = 1; i < s.ticks.size(); ++i)
        if (s.ticks[i] < s.ticks[i - 1]) std::abort();  // the clock ran backwards
    if (s.width < 0 || s.height < 0 || s.width > 8192 || s.height > 8192) std::abort();
    for (std::size_t i = 0; i < s.screens.size(); ++i) {
        const wh::Session::Screen& sc = s.screens[i];
        if (sc.width < 1 || sc.height < 1 || sc.width > 8192 || sc.height > 8192) std::abort();
        if (i > 0 && sc.frame < s.screens[i - 1].frame) std::abort();  // out of frame order
    }
    wh::ReplayClock clock(s.ticks);
    double last = clock.now();
    for (std::size_t i = 0; i < s.ticks.size() && i < 64; ++i) {
        const double t = clock.now();
        if (!(t >= last)) std::abort();
        last = t;
    }
    wh::Input& in = *e.system<wh::Input>();
    in.clearScript();
    const std::string timeline = in.loadScript(s.timeline, "fuzz");
    if (timeline.empty())
        e.runFrames(2);
    else if (timeline.rfind("fuzz: ", 0) != 0)
        std::abort();
    return 0;
}
