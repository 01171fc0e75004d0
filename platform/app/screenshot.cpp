// `whiskers screenshot`: a headless run whose last frame is drawn offscreen into a PNG file.
#include <cstdio>

#include "platform/app/frame_assembly.h"
#include "platform/app/runner.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/render/frame.h"
#include "platform/render/offscreen.h"
#include "platform/render/png.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace wh {

int runScreenshot(RunOptions options, const std::string& outPath) {
    if (outPath.empty()) {
        std::fprintf(stderr, "screenshot: --out FILE.png is needed\n");
        return 2;
    }
    if (options.width <= 0 || options.height <= 0) {
        options.width = kDefaultScreenSize.x;
        options.height = kDefaultScreenSize.y;
    }
    options.atEnd = [&](Engine& e) {
        std::fflush(stdout);  // the run's line comes before a failure's, also through a pipe
        // A recording replays on its own screen size: the picture is drawn at the size the run had.
        const glm::ivec2 size = e.system<RenderSystem>()->screenSize();
        std::string error;
        std::unique_ptr<OffscreenTarget> target = openOffscreen(size, error);
        if (!target) {
            std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            return 1;
        }
        std::unique_ptr<Renderer> renderer = makeGles3Renderer(error);
        if (!renderer) {
            std::fprintf(stderr, "screenshot: %s\n", error.c_str());
            return 1;
        }
        DrawFrame frame;
        collectFrame(e, frame);
        renderer->draw(frame);
        std::vector<std::uint8_t> pixels;
        target->readPixels(pixels);
        if (std::string why; !writePng(outPath, target->size(), pixels, &why)) {
            std::fprintf(stderr, "screenshot: cannot write %s: %s\n", printable(outPath, 200).c_str(), why.c_str());
            return 1;
        }
        const RenderStats s = renderer->stats();
        std::printf("wrote %s (%dx%d, %d draw calls, %lld triangles)\n", printable(outPath, 200).c_str(), size.x,
                    size.y, s.drawCalls, s.triangles);
        return 0;
    };
    return runHeadless(options);
}

}  // namespace wh
