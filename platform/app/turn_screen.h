// The turn screen: on a screen taller than wide it stands in for the whole game, which waits paused
// until the screen is turned sideways again. Drawn by the engine alone, the same on every target.
#pragma once
#include <glm/glm.hpp>

namespace wh {

struct DrawFrame;

/// Whether an upright screen shows the turn screen. On by default in a browser page (a phone or a
/// tablet); off on the desktop, where a tall window is the player's choice and the layout fits it.
void setTurnScreenEnabled(bool on);
bool turnScreenEnabled();

/// True when the turn screen is enabled and `screen` (pixels) is taller than wide.
bool turnScreenShown(glm::ivec2 screen);

/// Fills `out` (cleared first) with the turn screen alone on a screen of `screen` pixels at
/// `pixelRatio` pixels per CSS pixel: a dark page, a phone turning sideways and one line of text.
void collectTurnScreen(DrawFrame& out, glm::ivec2 screen, float pixelRatio);

}  // namespace wh
