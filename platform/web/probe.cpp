// What the page's game shows, for the browser test and benchmark to aim fingers by: where a UI
// element is on the screen (so taps follow the layout rather than fixed pixels), where a world point
// shows, the store, and what the game's own queries tell. Answers are JSON; the page asks through
// Module.ccall("wh_probe", "string", ["string"], [question]).
//   "ui NAME"  the element where a tap reaches it: {"x", "y"} in screen pixels from the bottom left,
//              its size, the screen's, what the hit test reaches there (and a stick's dead zone);
//              null when not on the screen
//   "project X Y Z"  where the world point shows on the screen: [x, y, depth]
//   "store"    the store: its file, keys not yet written, writes so far, and every key's value
//   "clock"    the engine's frames, game time, real time and time scale, and whether the game asked
//              for the screen to stay on
// Any other question goes to the game's probe queries (GameHooks::probeQueries: "play" and so on).
#include <emscripten.h>

#include <cstdio>
#include <exception>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/app/application.h"
#include "platform/app/game_hooks.h"
#include "platform/app/turn_screen.h"
#include "platform/core/core.h"
#include "platform/touch/touch.h"
#include "platform/prefs/prefs.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace wh {
namespace {

using nlohmann::json;

json vec(glm::vec3 v) { return json::array({v.x, v.y, v.z}); }

json screenJson() {
    const glm::ivec2 s = screenSize();
    return json::array({s.x, s.y});
}

// The centre of the element when a tap there reaches it, else the first point of a grid over it that
// does (a corner may stick out from under a panel).
json uiPoint(std::string_view name) {
    UiSystem* ui = uiSystem();
    if (!ui) return nullptr;
    const ObjectRef element = ui->elementNamed(name);
    ScreenQuad quad;
    if (!element || !screenQuad(*element, quad)) return nullptr;
    const auto reaches = [&](glm::vec2 p) { return ui->hitAt(p).element == element; };
    std::optional<glm::vec2> at;
    if (reaches(quad.center())) at = quad.center();
    const auto& c = quad.corners;
    for (int iy = 1; iy < 6 && !at; ++iy)
        for (int ix = 1; ix < 6 && !at; ++ix) {
            const float u = ix / 6.0f, v = iy / 6.0f;
            const glm::vec2 p = glm::mix(glm::mix(c[0], c[1], u), glm::mix(c[3], c[2], u), v);
            if (reaches(p)) at = p;
        }
    const glm::vec2 p = at.value_or(quad.center());
    const UiHit hit = ui->hitAt(p);
    json out = {{"x", p.x},
                {"y", p.y},
                {"width", glm::length(c[1] - c[0])},
                {"height", glm::length(c[3] - c[0])},
                {"screen", screenJson()},
                {"reaches", hit.element ? json(hit.element->name()) : json(nullptr)},
                {"button", bool(hit.button)}};
    // A stick reads nothing inside its dead zone: a thumb aims past it.
    if (const Ref<TouchStick> stick = element->getComponent<TouchStick>()) out["deadZone"] = stick->deadZone;
    return out;
}

json project(std::string_view point) {
    glm::vec3 p(0.0f);
    const std::string text(point);
    const Ref<Camera> cam = mainCamera();
    if (!cam || std::sscanf(text.c_str(), "%f %f %f", &p.x, &p.y, &p.z) != 3) return nullptr;
    return vec(cam->worldToScreen(p));
}

json store() {
    const Prefs& p = prefs();
    json values = json::object();
    for (const Prefs::Value& v : p.values()) values[v.key] = v.isString ? json(v.svalue) : json(v.ivalue);
    return {{"path", p.path()}, {"unwritten", p.unwritten()}, {"flushes", p.flushCount()}, {"values", values}};
}

// Every button a tap at its centre reaches and every shown stick, as rectangles in screen pixels, with
// the screen, its pixel ratio, whether the turn screen stands in for the game and the frames run so far.
json controls() {
    json list = json::array();
    UiSystem* ui = uiSystem();
    const auto add = [&](const SceneObject& o) {
        ScreenQuad q;
        if (!screenQuad(o, q)) return;
        glm::vec2 lo = q.corners[0], hi = q.corners[0];
        for (glm::vec2 c : q.corners) lo = glm::min(lo, c), hi = glm::max(hi, c);
        list.push_back({{"name", o.name()}, {"min", json::array({lo.x, lo.y})}, {"max", json::array({hi.x, hi.y})}});
    };
    if (ui) {
        for (const Ref<Button>& b : ui->buttons()) {
            ScreenQuad q;
            if (b && b->interactable && b->isActiveAndEnabled() && screenQuad(b->obj(), q) &&
                ui->hitAt(q.center()).button == b)
                add(b->obj());
        }
        for (const Ref<TouchStick>& st : engine().findComponents<TouchStick>())
            if (st->isActiveAndEnabled() && onShownCanvas(st->obj())) add(st->obj());
    }
    const RenderSystem* r = renderSystem();
    return {{"screen", screenJson()},
            {"pixelRatio", r ? r->pixelRatio() : 1.0f},
            {"turnScreen", turnScreenShown(screenSize())},
            {"frames", engine().time().frameCount},
            {"controls", list}};
}

json clock() {
    const Time& t = engine().time();
    return {{"frames", t.frameCount},
            {"time", t.time},
            {"realtime", t.realtime},
            {"timeScale", t.timeScale},
            {"screenKeptOn", screenKeptOn()}};
}

}  // namespace
}  // namespace wh

extern "C" EMSCRIPTEN_KEEPALIVE const char* wh_probe(const char* question) {
    static std::string answer;
    try {
        const std::string_view q = question ? question : "";
        if (!wh::Engine::currentOrNull()) {
            answer = "null";
        } else if (q.starts_with("ui ")) {
            answer = wh::uiPoint(q.substr(3)).dump();
        } else if (q.starts_with("project ")) {
            answer = wh::project(q.substr(8)).dump();
        } else if (q == "controls") {
            answer = wh::controls().dump();
        } else if (q == "store") {
            answer = wh::store().dump();
        } else if (q == "clock") {
            answer = wh::clock().dump();
        } else if (std::string game = wh::answerGameProbe(wh::engine(), q); !game.empty()) {
            answer = std::move(game);
        } else {
            answer = R"({"error":"unknown question"})";
        }
    } catch (const std::exception& e) {
        answer = nlohmann::json({{"error", e.what()}}).dump();
    }
    return answer.c_str();
}
