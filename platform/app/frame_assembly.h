// Frame assembly: one frame's draw data gathered from the services, in the order a player sees it
// stacked (the world, the world's canvases, the indicator markers, the screen's canvases).
#pragma once

namespace wh {

class Engine;
struct DrawFrame;

/// `out.clear()`, then the render service's scene, then the UI with the indicator markers between
/// the world's canvases and the screen's: a panel or a button in front of a marker covers it.
void collectFrame(const Engine& e, DrawFrame& out);

/// False for the frame at whose end a new scene was built: its scripts have not had their first frame
/// (the camera not behind the cat, the HUD not laid out, the panels not up), so the picture before it
/// stays on screen one frame more.
bool worthDrawing(const Engine& e);

}  // namespace wh
