// Renderers: what draws a DrawFrame. The null one counts (headless runs, tests); the OpenGL ES 3
// one lives in gles3/ and is made once the context exists.
#pragma once
#include <memory>
#include <string>

#include "platform/render/frame.h"

namespace wh {

/// What a renderer did in its last frame.
struct RenderStats {
    int drawCalls = 0;
    long long triangles = 0;
    int shapes = 0;
    int uiQuads = 0;
    int particles = 0;
};

/// Draws frames. One renderer per graphics context; made after the context exists, used on its thread.
class Renderer {
public:
    virtual ~Renderer() = default;
    /// Draws `frame` into the current target (the window or an offscreen buffer) of `frame.screen` size.
    virtual void draw(const DrawFrame& frame) = 0;
    virtual RenderStats stats() const = 0;
    /// Waits until the GPU has finished the frame (benchmarks).
    virtual void finish() {}
};

/// Draws nothing and counts what it was given: headless runs and tests.
std::unique_ptr<Renderer> makeNullRenderer();

/// The OpenGL ES 3 renderer, for the context current on this thread. Null (with `error` set) when the
/// context cannot run it.
std::unique_ptr<Renderer> makeGles3Renderer(std::string& error);

}  // namespace wh
