// The indicator element, the game's switch-off helper, and the markers on the screen: pins standing on
// their items, kept off the HUD, and arrows held apart along the screen's edges.
#include "platform/indicator/indicator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/render/frame.h"
#include "platform/render/models.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace wh {

namespace {
constexpr float kMargin = 44.0f;  // pixels between a held marker and the screen's edge (at 720 pixels)
constexpr float kMarker = 40.0f;  // the marker's size, pixels (at 720 pixels of screen height)
constexpr float kReach = 0.95f;   // the arrow's tip from the disc's centre, in marker sizes
constexpr float kSpacing = 1.5f;  // centre to centre of held markers, in marker sizes: arrows never touch
constexpr float kClear = 6.0f;    // pixels kept between a marker and a HUD element (at 720)
constexpr float kLift = 0.08f;    // metres between the top of an item and its pin's tip
constexpr float kLargestHud = 0.25f;  // of the screen: larger elements are panels, which cover markers
constexpr int kRows = 3;              // rows of held markers along an edge, outermost first
constexpr float kPinGap = 0.1f;       // between two pins in view, in marker sizes
constexpr float kPinMove = 3.0f;      // the farthest a pin moves for another, in marker sizes
constexpr glm::vec4 kColour{1.0f, 0.85f, 0.1f, 1.0f};

void pushQuad(DrawFrame& out, const glm::vec2 (&c)[4], float radius, glm::vec2 size) {
    UiQuad q;
    for (int i = 0; i < 4; ++i) q.corners[i] = glm::vec3(c[i], 0.0f);
    q.color = kColour;
    q.radius = radius;
    q.size = size;
    out.ui.push_back(q);
}

// Grows a world box by the unit mesh (-0.5..0.5 on each axis) placed by `m`.
void addUnitBox(const glm::mat4& m, glm::vec3& lo, glm::vec3& hi) {
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 corner((i & 1) ? 0.5f : -0.5f, (i & 2) ? 0.5f : -0.5f, (i & 4) ? 0.5f : -0.5f, 1.0f);
        const glm::vec3 p(m * corner);
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
}

// The world box of the shapes drawn by `o` and its active descendants, at rest.
void shapesBox(const SceneObject& o, glm::vec3& lo, glm::vec3& hi) {
    if (!o.activeInHierarchy()) return;
    if (const ShapeRenderer* s = o.getComponent<ShapeRenderer>().get(); s && s->enabled()) {
        const glm::mat4 world = o.localToWorld();
        const Model* model = s->model().empty() ? nullptr : findModel(s->model());
        if (model && model->attachTo == Joint::Count) {
            std::array<glm::mat4, kJointCount> joints;
            jointMatrices(*model, nullptr, joints);
            const glm::mat4 base = glm::scale(world, 1.0f / model->designScale);
            for (const ModelPart& p : model->parts)
                addUnitBox(base * joints[static_cast<std::size_t>(p.joint)] * p.local, lo, hi);
        } else if (!model) {
            addUnitBox(world, lo, hi);
        }
    }
    for (const ObjectRef& c : o.children())
        if (const SceneObject* child = c.get()) shapesBox(*child, lo, hi);
}

// Where a pin's tip goes: just above the top of the item the indicator marks (its parent, and what is
// drawn below it), over the middle of it; the indicator's own position when nothing is drawn there.
glm::vec3 pinPoint(const Indicator& i) {
    const SceneObject* item = i.obj().parent().get();
    if (!item) item = &i.obj();
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    shapesBox(*item, lo, hi);
    if (lo.x > hi.x) return i.obj().position();
    return {(lo.x + hi.x) * 0.5f, hi.y + kLift, (lo.z + hi.z) * 0.5f};
}

bool overlaps(const ScreenRect& a, const ScreenRect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

ScreenRect around(glm::vec2 c, float half) { return {c - glm::vec2(half), c + glm::vec2(half)}; }

bool clearOf(const ScreenRect& r, const std::vector<ScreenRect>& hud) {
    return std::none_of(hud.begin(), hud.end(), [&](const ScreenRect& h) { return overlaps(r, h); });
}

// The shown HUD elements on screen canvases (pictures, texts, buttons), each grown by `grow` pixels.
// Panels and full-screen pictures are left out: they cover the markers below them anyway.
void hudElements(const SceneObject& o, glm::vec2 screen, float grow, std::vector<ScreenRect>& out) {
    if (!o.activeInHierarchy()) return;
    if (const Canvas* c = o.getComponent<Canvas>().get(); c && (c->worldSpace || !c->isActiveAndEnabled())) return;
    bool shown = false;
    if (const Image* img = o.getComponent<Image>().get()) shown = img->enabled() && img->color.a > 0.0f;
    if (const Text* t = o.getComponent<Text>().get())
        shown = shown || (t->enabled() && !t->text.empty() && t->color.a > 0.0f);
    if (const Button* b = o.getComponent<Button>().get()) shown = shown || b->enabled();
    ScreenQuad q;
    if (shown && screenQuad(o, q)) {
        ScreenRect r{q.corners[0], q.corners[0]};
        for (const glm::vec2& p : q.corners) {
            r.min = glm::min(r.min, p);
            r.max = glm::max(r.max, p);
        }
        const glm::vec2 size = r.size();
        if (size.x * size.y < kLargestHud * screen.x * screen.y)
            out.push_back({r.min - glm::vec2(grow), r.max + glm::vec2(grow)});
    }
    for (const ObjectRef& c : o.children())
        if (const SceneObject* child = c.get()) hudElements(*child, screen, grow, out);
}

// A place for a held marker: its centre, the edge it lies on (0 right, 1 left, 2 top, 3 bottom), its
// row (0 at the edge) and its place along the edge.
struct Slot {
    glm::vec2 at;
    int edge;
    int row;
    float along;
};

// The held markers of one edge, in the order of their places along it, into its free slots (in the same
// order) with the least travel: a marker keeps its neighbours, and outer rows are preferred.
void spreadAlong(std::vector<IndicatorMark*>& held, const std::vector<Slot>& slots, float spacing,
                 std::vector<IndicatorMark*>& left) {
    const std::size_t n = held.size(), m = slots.size();
    if (n == 0) return;
    if (n > m) {  // more than the edge holds: the furthest along wait for another edge
        left.insert(left.end(), held.begin() + static_cast<std::ptrdiff_t>(m), held.end());
        held.resize(m);
    }
    const std::size_t k = held.size();
    auto along = [&](const IndicatorMark& mk) { return slots.front().edge < 2 ? mk.at.y : mk.at.x; };
    constexpr float kNone = std::numeric_limits<float>::max();
    // best[i][j]: the least cost of the first i markers in the first j slots.
    thread_local std::vector<float> best;
    best.assign((k + 1) * (m + 1), kNone);
    auto at = [&](std::size_t i, std::size_t j) -> float& { return best[i * (m + 1) + j]; };
    for (std::size_t j = 0; j <= m; ++j) at(0, j) = 0.0f;
    for (std::size_t i = 1; i <= k; ++i)
        for (std::size_t j = i; j <= m; ++j) {
            const float skip = at(i, j - 1);
            const float prev = at(i - 1, j - 1);
            const float take = prev == kNone ? kNone
                                             : prev + std::fabs(along(*held[i - 1]) - slots[j - 1].along) +
                                                   static_cast<float>(slots[j - 1].row) * spacing * 0.6f;
            at(i, j) = std::min(skip, take);
        }
    for (std::size_t i = k, j = m; i > 0; --j) {
        if (at(i, j) == at(i, j - 1)) continue;  // slot j - 1 left free
        held[i - 1]->at = slots[j - 1].at;
        --i;
    }
}

// True when the segment from `a` to `b` passes through `r`.
bool crosses(glm::vec2 a, glm::vec2 b, const ScreenRect& r) {
    constexpr int kSamples = 16;
    for (int i = 0; i <= kSamples; ++i)
        if (r.contains(glm::mix(a, b, static_cast<float>(i) / kSamples))) return true;
    return false;
}

// Two pins in view overlap when their discs (with a gap between) touch, or the arrow of one runs
// through the disc of the other.
bool pinsMeet(const IndicatorMark& a, const IndicatorMark& b, float half, float gap) {
    const ScreenRect da = around(a.at, half + gap * 0.5f), db = around(b.at, half + gap * 0.5f);
    return overlaps(da, db) || crosses(a.at, a.tip, around(b.at, half)) || crosses(b.at, b.tip, around(a.at, half));
}

// Pins standing on items close together: taken left to right by the item each points at, a pin that
// meets one already placed (or still lies on the HUD) moves the least way, a few markers at most, to
// where it meets none, is on the screen and off the HUD, and points at its item from there. With no such
// place near it is held at the edge.
template <class Hold>
void separatePins(std::vector<IndicatorMark>& out, std::size_t first, const std::vector<glm::vec3>& projected,
                  const std::vector<ScreenRect>& hud, const ScreenRect& onScreen, float size, Hold&& hold) {
    const float half = size * 0.5f, gap = size * kPinGap, farthest = size * kPinMove;
    thread_local std::vector<std::size_t> order;
    order.clear();
    for (std::size_t k = first; k < out.size(); ++k)
        if (out[k].onScreen) order.push_back(k);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return projected[a - first].x < projected[b - first].x; });
    thread_local std::vector<const IndicatorMark*> placed;
    placed.clear();
    auto meetsPlaced = [&](const IndicatorMark& m) {
        return std::any_of(placed.begin(), placed.end(),
                           [&](const IndicatorMark* p) { return pinsMeet(m, *p, half, gap); });
    };
    // The box of a pin's disc and arrow.
    auto pinBox = [half](const IndicatorMark& m) {
        ScreenRect box = around(m.at, half);
        box.min = glm::min(box.min, m.tip);
        box.max = glm::max(box.max, m.tip);
        return box;
    };
    for (std::size_t k : order) {
        IndicatorMark& m = out[k];
        if (meetsPlaced(m) || !clearOf(pinBox(m), hud)) {
            const glm::vec2 item(projected[k - first]);
            IndicatorMark best = m;
            float bestMove = std::numeric_limits<float>::max();
            // Places round the pin's own, half a marker apart, up to kPinMove markers away; one below
            // its item (the arrow pointing up) counts a marker further, so beside or above comes first.
            const int steps = static_cast<int>(kPinMove * 2.0f);
            for (int dy = -steps; dy <= steps; ++dy)
                for (int dx = -steps; dx <= steps; ++dx) {
                    IndicatorMark c = m;
                    c.at = m.at + glm::vec2(static_cast<float>(dx), static_cast<float>(dy)) * half;
                    const float shift = glm::length(c.at - m.at);
                    const float move = shift + (c.at.y < item.y ? size : 0.0f);
                    if (move >= bestMove || shift > farthest) continue;
                    const glm::vec2 d = item - c.at;
                    if (glm::length(d) < size * kReach) continue;  // the arrow would hide under the disc
                    c.towards = d / glm::length(d);
                    c.tip = item;
                    const ScreenRect box = pinBox(c);
                    if (box.min.x < onScreen.min.x || box.max.x > onScreen.max.x || box.min.y < onScreen.min.y ||
                        box.max.y > onScreen.max.y || !clearOf(box, hud) || meetsPlaced(c))
                        continue;
                    bestMove = move;
                    best = c;
                }
            if (bestMove == std::numeric_limits<float>::max()) {
                hold(m, projected[k - first]);
                continue;
            }
            m = best;
        }
        placed.push_back(&m);
    }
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

float IndicatorSystem::markerSize(const Engine& e) {
    const RenderSystem* r = e.system<RenderSystem>();
    return kMarker * (r ? static_cast<float>(r->screenSize().y) / 720.0f : 1.0f);
}

void IndicatorSystem::marks(const Engine& e, std::vector<IndicatorMark>& out) const {
    const RenderSystem* r = e.system<RenderSystem>();
    const Camera* cam = r ? r->mainCamera().get() : nullptr;
    if (!cam) return;
    const glm::vec2 screen(r->screenSize());
    const float scale = screen.y / 720.0f;
    const float size = markerSize(e), half = size * 0.5f, reach = size * kReach, spacing = size * kSpacing;
    const float margin = kMargin * scale;
    const glm::vec2 centre = screen * 0.5f;
    const glm::vec2 inner = centre - glm::vec2(margin);

    thread_local std::vector<ScreenRect> hud;
    hud.clear();
    for (SceneId id : {e.persistentSceneId(), e.activeSceneId()})
        if (const SceneInfo* s = e.scene(id))
            for (const ObjectRef& root : s->roots)
                if (const SceneObject* o = root.get()) hudElements(*o, screen, kClear * scale, hud);
    const ScreenRect onScreen{glm::vec2(margin - half), screen - glm::vec2(margin - half)};

    // Held at the nearest edge, pointing towards the item (turned round when it is behind the camera).
    auto hold = [&](IndicatorMark& m, glm::vec3 p) {
        const glm::vec2 flat(p.x, p.y);
        // Behind the camera the projection comes out mirrored: turn it back round.
        glm::vec2 d = (flat - centre) * (p.z > 0.0f ? 1.0f : -1.0f);
        if (glm::length(d) < 1e-3f) d = glm::vec2(0.0f, -1.0f);
        const float tx = d.x != 0.0f ? inner.x / std::fabs(d.x) : 1e9f;
        const float ty = d.y != 0.0f ? inner.y / std::fabs(d.y) : 1e9f;
        m.at = centre + d * std::min(tx, ty);
        m.onScreen = false;
        m.towards = glm::normalize(d);
        m.edge = tx <= ty ? (d.x > 0.0f ? 0 : 1) : (d.y > 0.0f ? 2 : 3);
    };

    const std::size_t first = out.size();
    thread_local std::vector<glm::vec3> projected;  // each mark's item point on the screen, as out
    projected.clear();
    for (const Ref<Indicator>& ref : live_) {
        const Indicator* i = ref.get();
        if (!i || !i->isOn() || !i->isActiveAndEnabled()) continue;
        const glm::vec3 p = cam->worldToScreen(pinPoint(*i));
        const glm::vec2 flat(p.x, p.y);
        IndicatorMark m;
        m.indicator = ref;
        bool held = !(p.z > 0.0f && std::fabs(flat.x - centre.x) <= inner.x && std::fabs(flat.y - centre.y) <= inner.y);
        if (!held) {
            // A pin standing on its item: the disc above, the arrow's tip on the point.
            m.tip = flat;
            m.at = flat + glm::vec2(0.0f, reach);
            const ScreenRect pin{{m.at.x - half, flat.y}, m.at + glm::vec2(half)};
            if (!clearOf(pin, hud)) {
                // Under the HUD: the nearest place beside what covers it, pointing at the item.
                float bestMove = std::numeric_limits<float>::max();
                glm::vec2 best(0.0f);
                for (const ScreenRect& h : hud) {
                    if (!overlaps(pin, h)) continue;
                    for (glm::vec2 c : {glm::vec2(h.min.x - reach, m.at.y), glm::vec2(h.max.x + reach, m.at.y),
                                        glm::vec2(m.at.x, h.min.y - reach), glm::vec2(m.at.x, h.max.y + reach)}) {
                        const ScreenRect box = around(c, reach);
                        const float move = glm::length(c - m.at);
                        if (move < bestMove && box.min.x >= onScreen.min.x && box.min.y >= onScreen.min.y &&
                            box.max.x <= onScreen.max.x && box.max.y <= onScreen.max.y && clearOf(box, hud)) {
                            bestMove = move;
                            best = c;
                        }
                    }
                }
                if (bestMove < std::numeric_limits<float>::max()) {
                    m.at = best;
                    m.towards = glm::length(flat - best) > 1e-3f ? glm::normalize(flat - best) : glm::vec2(0, -1);
                    m.tip = m.at + m.towards * reach;
                }  // else nowhere beside it: the search for a place among the pins takes it on
            }
        }
        if (held) hold(m, p);
        out.push_back(m);
        projected.push_back(p);
    }
    separatePins(out, first, projected, hud, onScreen, size, hold);

    // Held markers: the slots along each edge (rows inward, each half a step along from the last), free
    // of the HUD and of the slots of the edges before (the corners), then each edge's markers into its own.
    // Pins standing in view keep their places: held markers keep off them as off the HUD. A pin is its
    // disc and its arrow, which a slanted pin's box would overstate: the arrow goes in as boxes along it.
    constexpr int kArrowBoxes = 4;
    for (std::size_t k = first; k < out.size(); ++k)
        if (out[k].onScreen) {
            hud.push_back(around(out[k].at, half));
            for (int i = 1; i <= kArrowBoxes; ++i)
                hud.push_back(
                    around(glm::mix(out[k].at, out[k].tip, static_cast<float>(i) / kArrowBoxes), size * 0.3f));
        }
    thread_local std::vector<Slot> slots;
    slots.clear();
    const float step = spacing, rowStep = spacing * 0.866f;
    for (int edge = 0; edge < 4; ++edge) {
        const bool vertical = edge < 2;
        const float length = vertical ? screen.y : screen.x;
        for (int row = 0; row < kRows; ++row) {
            const float inward = margin + static_cast<float>(row) * rowStep;
            for (float a = margin + static_cast<float>(row % 2) * step * 0.5f; a <= length - margin + 0.5f; a += step) {
                const glm::vec2 c = edge == 0   ? glm::vec2(screen.x - inward, a)
                                    : edge == 1 ? glm::vec2(inward, a)
                                    : edge == 2 ? glm::vec2(a, screen.y - inward)
                                                : glm::vec2(a, inward);
                if (!clearOf(around(c, reach), hud)) continue;
                const bool taken = std::any_of(slots.begin(), slots.end(), [&](const Slot& s) {
                    return s.edge != edge && glm::length(s.at - c) < step * 0.999f;
                });
                if (!taken) slots.push_back({c, edge, row, a});
            }
        }
    }
    std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
        return a.edge != b.edge ? a.edge < b.edge : a.along < b.along;
    });
    thread_local std::vector<IndicatorMark*> onEdge, left;
    thread_local std::vector<Slot> edgeSlots;
    left.clear();
    for (int edge = 0; edge < 4; ++edge) {
        onEdge.clear();
        for (std::size_t k = first; k < out.size(); ++k)
            if (!out[k].onScreen && out[k].edge == edge) onEdge.push_back(&out[k]);
        const bool vertical = edge < 2;
        std::stable_sort(onEdge.begin(), onEdge.end(), [vertical](const IndicatorMark* a, const IndicatorMark* b) {
            return vertical ? a->at.y < b->at.y : a->at.x < b->at.x;
        });
        edgeSlots.clear();
        for (const Slot& s : slots)
            if (s.edge == edge) edgeSlots.push_back(s);
        if (edgeSlots.empty()) {
            left.insert(left.end(), onEdge.begin(), onEdge.end());
            continue;
        }
        spreadAlong(onEdge, edgeSlots, spacing, left);
        for (IndicatorMark* mk : onEdge)
            std::erase_if(slots, [&](const Slot& s) { return s.at == mk->at; });
    }
    // Markers an edge could not hold take the nearest slot left anywhere; with none left they are not shown.
    for (IndicatorMark* mk : left) {
        auto nearest = std::min_element(slots.begin(), slots.end(), [&](const Slot& a, const Slot& b) {
            return glm::length(a.at - mk->at) < glm::length(b.at - mk->at);
        });
        if (nearest == slots.end()) {
            mk->edge = -1;
            continue;
        }
        mk->at = nearest->at;
        mk->edge = nearest->edge;
        slots.erase(nearest);
    }
    std::erase_if(out, [](const IndicatorMark& mk) { return !mk.onScreen && mk.edge < 0; });
    for (std::size_t k = first; k < out.size(); ++k)
        if (!out[k].onScreen) out[k].tip = out[k].at + out[k].towards * reach;
}

void collectIndicators(const Engine& e, DrawFrame& out) {
    const IndicatorSystem* s = e.system<IndicatorSystem>();
    if (!s) return;
    thread_local std::vector<IndicatorMark> marks;  // reused from frame to frame
    marks.clear();
    s->marks(e, marks);
    const float size = IndicatorSystem::markerSize(e);
    for (const IndicatorMark& m : marks) {
        // A round marker, and an arrow from it: its tip on the item, or out towards it from the edge.
        const glm::vec2 h(size * 0.5f);
        const glm::vec2 disc[4] = {m.at - h, {m.at.x + h.x, m.at.y - h.y}, m.at + h, {m.at.x - h.x, m.at.y + h.y}};
        pushQuad(out, disc, size * 0.5f, glm::vec2(size));
        const glm::vec2 n = m.towards, side(-n.y, n.x);
        const glm::vec2 base = m.at + n * (size * 0.45f), tip = m.tip;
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
