// The turn screen's rule and its picture: a phone outline standing upright, its sideways outline
// behind it and an arrow between them, over a line that asks for the turn.
#include "platform/app/turn_screen.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/render/frame.h"
#include "platform/ui/ui.h"

namespace wh {
namespace {
#ifdef __EMSCRIPTEN__
bool g_enabled = true;
#else
bool g_enabled = false;
#endif

// A rectangle of `size` pixels centred on `c`, turned by `angle` radians.
std::array<glm::vec2, 4> turned(glm::vec2 c, glm::vec2 size, float angle) {
    const glm::vec2 ax(std::cos(angle), std::sin(angle)), ay(-ax.y, ax.x);
    const glm::vec2 hx = ax * size.x * 0.5f, hy = ay * size.y * 0.5f;
    return {c - hx - hy, c + hx - hy, c + hx + hy, c - hx + hy};
}

// A phone's outline: its body and a lighter screen inset in it.
void phone(DrawFrame& out, glm::vec2 c, glm::vec2 size, float angle, float alpha) {
    const float unit = std::min(size.x, size.y);
    drawScreenQuad(out, turned(c, size, angle), {0.92f, 0.93f, 0.96f, alpha}, unit * 0.16f);
    drawScreenQuad(out, turned(c, size - glm::vec2(unit * 0.14f, unit * 0.3f), angle), {0.16f, 0.2f, 0.3f, alpha},
                   unit * 0.06f);
}
}  // namespace

void setTurnScreenEnabled(bool on) { g_enabled = on; }
bool turnScreenEnabled() { return g_enabled; }

bool turnScreenShown(glm::ivec2 screen) { return g_enabled && screen.y > screen.x; }

void collectTurnScreen(DrawFrame& out, glm::ivec2 screen, float pixelRatio) {
    out.clear();
    out.screen = screen;
    out.camera.valid = false;
    const glm::vec2 s(screen);
    drawScreenQuad(out, {glm::vec2(0.0f), glm::vec2(s.x, 0.0f), s, glm::vec2(0.0f, s.y)}, {0.07f, 0.09f, 0.14f, 1.0f});
    // Sized in CSS pixels so it reads the same on every phone, but never wider than the screen.
    const float css = std::max(pixelRatio, 0.25f);
    const float unit = std::min(s.x / 300.0f, 1.0f * css);
    const glm::vec2 c(s.x * 0.5f, s.y * 0.58f);
    const glm::vec2 body = glm::vec2(70.0f, 130.0f) * unit;
    phone(out, c, body, glm::radians(-90.0f), 0.25f);  // where it goes: sideways
    phone(out, c, body, 0.0f, 1.0f);
    // The arrow: a bar curving from the top of the upright phone towards the side, and its head.
    const float r = body.y * 0.62f;
    for (int i = 0; i < 7; ++i) {
        const float a = glm::radians(80.0f - i * 9.0f);
        const glm::vec2 p = c + glm::vec2(std::cos(a), std::sin(a)) * r;
        drawScreenQuad(out, turned(p, glm::vec2(10.0f, 6.0f) * unit, a - glm::radians(90.0f)),
                       {1.0f, 0.72f, 0.25f, 1.0f}, 2.0f * unit);
    }
    const float end = glm::radians(80.0f - 7 * 9.0f);
    const glm::vec2 tip = c + glm::vec2(std::cos(end), std::sin(end)) * r;
    drawScreenQuad(out, turned(tip, glm::vec2(14.0f, 14.0f) * unit, end + glm::radians(45.0f)),
                   {1.0f, 0.72f, 0.25f, 1.0f}, 2.0f * unit);
    drawScreenText(out, "Turn your phone sideways to play", {s.x * 0.5f, s.y * 0.3f}, {s.x * 0.86f, 90.0f * unit},
                   22.0f * unit, {1.0f, 1.0f, 1.0f, 1.0f});
}

}  // namespace wh
