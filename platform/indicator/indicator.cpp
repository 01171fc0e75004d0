// The indicator element, the game's switch-off helper, and the markers on the screen.
#include "platform/indicator/indicator.h"

#include <algorithm>
#include <cmath>

#include "platform/render/frame.h"
#include "platform/render/render.h"

namespace wh {

namespace {
constexpr float kMargin = 44.0f;  // pixels between a held marker and the screen's edge
constexpr float kMarker = 40.0f;  // the marker's size, pixels (at 720 pixels of screen height)
constexpr glm::vec4 kColour{1.0f, 0.85f, 0.1f, 1.0f};

// Corners must be given in order around the outline, as both callers do.
void pushQuad(DrawFrame& out, const glm::vec2 (&c)[4], float radius, glm::vec2 size) {
    UiQuad q;
    for (int i = 0; i < 4; ++i) q.corners[i] = glm::vec3(c[i], 0.0f);
    q.color = kColour;
    q.radius = radius;
    q.size = size;
    out.ui.push_back(q);
}
}  // namespace

void Indicator::describe(Describe<Indicator>& d) { d.field("on", &Indicator::on_); }

// Without an engine, or before the system is installed, the change goes unrecorded.
void Indicator::onLive(bool live) {
    if (Engine* e = Engine::currentOrNull())
        if (IndicatorSystem* s = e->system<IndicatorSystem>()) s->track(*this, live);
}

bool switchOffIndicator(ObjectRef object) {
    const Ref<Indicator> found = object->getComponentInChildren<Indicator>(/*includeInactive=*/true);
    Indicator* i = found.get();
    if (!i) return false;
    // The indicator stays in the system's list; marks() leaves it out while it is off.
    i->setOn(false);
    return true;
}

// Erasing first keeps at most one entry per indicator, even if it is reported live twice. Going
// live again moves it to the end of the list, and so later in the drawing order.
void IndicatorSystem::track(Indicator& i, bool live) {
    const Ref<Indicator> ref(i.id());
    std::erase(live_, ref);
    if (live) live_.push_back(ref);
}

// Appends to out without clearing it, so the caller empties it between frames.
void IndicatorSystem::marks(const Engine& e, std::vector<IndicatorMark>& out) const {
    const RenderSystem* r = e.system<RenderSystem>();
    const Camera* cam = r ? r->mainCamera().get() : nullptr;
    if (!cam) return;
    const glm::vec2 screen(r->screenSize());
    const glm::vec2 centre = screen * 0.5f;
    // Half extents of the box a marker may stand in. On a 1280 x 720 screen the centre is (640,
    // 360) and half is (596, 316). The margin is not scaled with the screen's height, unlike the
    // marker's size.
    const glm::vec2 half = centre - glm::vec2(kMargin);
    for (const Ref<Indicator>& ref : live_) {
        const Indicator* i = ref.get();
        // The list can hold handles that no longer resolve, so null is tested before use.
        if (!i || !i->isOn() || !i->isActiveAndEnabled()) continue;
        const glm::vec3 p = cam->worldToScreen(i->obj().position());
        IndicatorMark m;
        const glm::vec2 flat(p.x, p.y);
        if (p.z > 0.0f && std::fabs(flat.x - centre.x) <= half.x && std::fabs(flat.y - centre.y) <= half.y) {
            m.at = flat;
        } else {
            // Behind the camera the projection comes out mirrored: turn it back round.
            glm::vec2 d = (flat - centre) * (p.z > 0.0f ? 1.0f : -1.0f);
            // An item almost exactly on the view axis behind the camera gives no usable direction,
            // and normalising a zero vector would divide by zero. Straight down is used instead.
            if (glm::length(d) < 1e-3f) d = glm::vec2(0.0f, -1.0f);
            // Finds how far d must be stretched to reach the nearer side of the box. With half
            // (596, 316) and d (1000, 100) the factors are 0.596 and 3.16, so t is 0.596 and the
            // marker stands at (1236, 419.6). The 1e9 takes a zero component out of the contest.
            const float t =
                std::min(d.x != 0.0f ? half.x / std::fabs(d.x) : 1e9f, d.y != 0.0f ? half.y / std::fabs(d.y) : 1e9f);
            m.at = centre + d * t;
            m.onScreen = false;
            m.towards = glm::normalize(d);
        }
        out.push_back(m);
    }
}

void collectIndicators(const Engine& e, DrawFrame& out) {
    const IndicatorSystem* s = e.system<IndicatorSystem>();
    if (!s) return;
    thread_local std::vector<IndicatorMark> marks;  // reused from frame to frame
    marks.clear();
    s->marks(e, marks);
    const RenderSystem* r = e.system<RenderSystem>();
    // Sizes follow the screen's height: at 1440 pixels the scale is 2 and the marker is 80 pixels
    // wide.
    const float scale = r ? static_cast<float>(r->screenSize().y) / 720.0f : 1.0f;
    const float size = kMarker * scale;
    for (const IndicatorMark& m : marks) {
        // A round marker, and an arrow beside it: down at the item, or out towards it from the edge.
        const glm::vec2 h(size * 0.5f);
        const glm::vec2 disc[4] = {m.at - h, {m.at.x + h.x, m.at.y - h.y}, m.at + h, {m.at.x - h.x, m.at.y + h.y}};
        pushQuad(out, disc, size * 0.5f, glm::vec2(size));
        // side is n turned a quarter turn anticlockwise, so the arrow's base lies across its
        // direction: n (0, -1) gives (1, 0).
        const glm::vec2 n = m.towards, side(-n.y, n.x);
        const glm::vec2 base = m.at + n * (size * 0.45f), tip = m.at + n * (size * 0.95f);
        // The tip is given twice, which folds the quad into a triangle. At size 40 the base lies
        // 18 pixels from the marker's centre and is 24 wide, and the tip is 38 away.
        const glm::vec2 arrow[4] = {base - side * (size * 0.3f), base + side * (size * 0.3f), tip, tip};
        pushQuad(out, arrow, 0.0f, glm::vec2(size));
    }
}

void installIndicator(Engine& e) {
    registerClass<Indicator>("Indicator");
    // Checked first so that a second install keeps the existing system and its list of live
    // indicators.
    if (!e.system<IndicatorSystem>()) e.addSystem(std::make_unique<IndicatorSystem>());
}

}  // namespace wh
