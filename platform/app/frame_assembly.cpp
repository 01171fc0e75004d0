// Frame assembly: the render service's scene, then the UI with the markers in between.
#include "platform/app/frame_assembly.h"

#include "platform/core/engine.h"
#include "platform/indicator/indicator.h"
#include "platform/render/frame.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace wh {

bool worthDrawing(const Engine& e) { return !e.scenes().freshlyBuilt(); }

void collectFrame(const Engine& e, DrawFrame& out) {
    out.clear();
    collectScene(e, out);
    // Markers point at things in the world, so they lie over the world's canvases and under the screen's.
    collectUi(e, out, &collectIndicators);
}

}  // namespace wh
