// The UI service: layout of anchored rectangles, bars, buttons and their clicks, hit testing.
#include "platform/ui/ui.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio.h"
#include "platform/core/checks.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace wh {
namespace {
// Where an object stands in its scene's document: scene, root index, then child indexes. Comparing two
// paths orders objects as a depth-first walk of the scenes would meet them.
std::vector<int> documentPath(const SceneObject& o) {
    // Filled from the object upwards and reversed at the end. The third child of a scene's second
    // root gives [scene, 1, 2].
    std::vector<int> path;
    const SceneObject* cur = &o;
    auto indexIn = [](const std::vector<ObjectRef>& list, ObjectRef r) {
        // An object missing from the list gets the list's size and so sorts after the others.
        return static_cast<int>(std::find(list.begin(), list.end(), r) - list.begin());
    };
    while (const SceneObject* p = cur->parent().get()) {
        path.push_back(indexIn(p->children(), cur->self()));
        cur = p;
    }
    const SceneInfo* scene = Engine::current().scene(cur->scene());
    path.push_back(scene ? indexIn(scene->roots, cur->self()) : 0);
    path.push_back(static_cast<int>(cur->scene()));
    std::reverse(path.begin(), path.end());
    return path;
}

// The sort order of the nearest canvas, or false when there is no canvas above or one of them is
// disabled.
bool canvasOrder(const SceneObject& o, int& order) {
    bool found = false;
    // Goes on to the top after the nearest canvas is found, because a disabled canvas further up
    // hides the object too. order may be written although the result is false, so it counts only
    // after true.
    for (const SceneObject* cur = &o; cur; cur = cur->parent().get())
        for (const Ref<Canvas>& c : cur->getComponents<Canvas>()) {
            if (!c->enabled()) return false;
            if (!found) order = c->sortOrder;
            found = true;
        }
    return found;
}

// Unlike canvasOrder, this does not object to an element that has no canvas above it.
bool underDisabledCanvas(const SceneObject& o) {
    for (const SceneObject* cur = &o; cur; cur = cur->parent().get())
        for (const Ref<Canvas>& c : cur->getComponents<Canvas>())
            if (!c->enabled()) return true;
    return false;
}

// A root has depth 0. screenChanged sorts by it to get parents before children.
int depthOf(const SceneObject& o) {
    int d = 0;
    for (const SceneObject* p = o.parent().get(); p; p = p->parent().get()) ++d;
    return d;
}

// The world canvas an element is laid out on: the nearest canvas strictly above it, when that one is a
// world canvas.
const Canvas* worldCanvasAbove(const SceneObject& o) {
    // The first canvas met decides: under a screen canvas the answer is none, even when a world
    // canvas stands higher up.
    for (const SceneObject* p = o.parent().get(); p; p = p->parent().get())
        if (const Canvas* c = p->getComponent<Canvas>().get()) return c->worldSpace ? c : nullptr;
    return nullptr;
}

ScreenShape currentShape() {
    const RenderSystem* r = renderSystem();
    return r ? ScreenShape{glm::vec2(r->screenSize()), r->pixelRatio()} : ScreenShape{glm::vec2(kDefaultScreenSize), 1.0f};
}

// Points on a canvas run from 0 to size, while the canvas object sits at the centre. With size (4,
// 2), p = (0, 0) is local (-2, -1), and p = (2, 1) is the object's own position.
glm::vec3 canvasToWorld(const Canvas& c, const glm::mat4& m, glm::vec2 p) {
    return glm::vec3(m * glm::vec4(p - c.size * 0.5f, 0.0f, 1.0f));
}

// A world canvas the camera sees: its camera rule met and every corner in front of the near plane.
bool worldCanvasSeen(const Canvas& c, const Camera& cam) {
    // A shownWithin of 0 or less sets no limit. The distance is taken from shownFrom, not from the
    // canvas object.
    if (c.shownWithin > 0.0f && glm::distance(cam.obj().position(), c.shownFrom) > c.shownWithin) return false;
    const glm::mat4 m = c.obj().localToWorld();
    // All four corners are tested, since a point behind the camera has no useful place on the
    // screen and screenQuad builds its shape from projected points. The negated comparison also
    // turns away a NaN.
    for (glm::vec2 corner : {glm::vec2(0.0f), glm::vec2(c.size.x, 0.0f), c.size, glm::vec2(0.0f, c.size.y)})
        if (!(cam.worldToScreen(canvasToWorld(c, m, corner)).z > cam.nearClip())) return false;
    return true;
}
}  // namespace

// The object itself comes first, and a disabled canvas is returned like any other.
Ref<Canvas> canvasOf(const SceneObject& object) {
    for (const SceneObject* cur = &object; cur; cur = cur->parent().get())
        if (Ref<Canvas> c = cur->getComponent<Canvas>()) return c;
    return {};
}

bool Canvas::inView() const {
    // A canvas can be enabled and still be hidden by a disabled one further up, which
    // onShownCanvas finds.
    if (!isActiveAndEnabled() || !onShownCanvas(obj())) return false;
    if (!worldSpace) return true;
    const Ref<Camera> cam = mainCamera();
    return cam && worldCanvasSeen(*this, *cam);
}

bool ScreenQuad::contains(glm::vec2 p) const {
    // Inside a convex quad: on the same side of every edge (either winding; a mirrored view flips it).
    bool anyPos = false, anyNeg = false;
    for (int i = 0; i < 4; ++i) {
        const glm::vec2 a = corners[i], b = corners[(i + 1) % 4];
        const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
        anyPos |= cross > 0.0f;
        anyNeg |= cross < 0.0f;
    }
    // A cross product of 0 sets neither flag, so a point on an edge is inside. In the square
    // (0,0), (2,0), (2,2), (0,2) the point (1,1) gives 2 at each edge, while (3,1) gives 2 at the
    // first and -2 at the second and is outside.
    return !(anyPos && anyNeg);
}

bool screenQuad(const SceneObject& object, ScreenQuad& out) {
    const Ref<UiRect> r = object.getComponent<UiRect>();
    int order = 0;
    if (!r || !canvasOrder(object, order)) return false;
    const Ref<Canvas> c = canvasOf(object);
    const ScreenRect rect = r->rect();
    const std::array<glm::vec2, 4> flat{rect.min, glm::vec2(rect.max.x, rect.min.y), rect.max,
                                        glm::vec2(rect.min.x, rect.max.y)};
    out.sortOrder = c->sortOrder;
    if (!c->worldSpace) {
        out.corners = flat;
        out.world = false;
        out.depth = 0.0f;
        out.pixelsPerUnit = canvasScale(c->size, currentShape());
        return true;
    }
    const Ref<Camera> cam = mainCamera();
    if (!cam || !worldCanvasSeen(*c, *cam)) return false;
    const glm::mat4 m = c->obj().localToWorld();
    for (int i = 0; i < 4; ++i) out.corners[i] = glm::vec2(cam->worldToScreen(canvasToWorld(*c, m, flat[i])));
    out.world = true;
    out.depth = cam->worldToScreen(canvasToWorld(*c, m, c->size * 0.5f)).z;
    const float width = rect.max.x - rect.min.x;
    out.pixelsPerUnit = width > 0.0f ? glm::distance(out.corners[0], out.corners[1]) / width : 0.0f;
    return true;
}

// Can be null, so the callers in this file test it before use.
UiSystem* uiSystem() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<UiSystem>() : nullptr;
}

bool onShownCanvas(const SceneObject& object) {
    int order = 0;
    return canvasOrder(object, order);
}

void installUi(Engine& e) {
    installRender(e);
    // Fingers come from the input service, which samples them before this service takes them in.
    installInput(e);
    registerClass<Canvas>("Canvas");
    registerClass<UiRect>("UiRect");
    registerClass<Text>("Text");
    registerClass<Image>("Image");
    registerClass<Button>("Button");
    registerClass<Bar>("Bar");
    registerClass<ClickSound>("ClickSound");
    registerClass<Modal>("Modal");
    if (e.system<UiSystem>()) return;
    UiSystem& ui = e.addSystem(std::make_unique<UiSystem>());
    ui.pixelRatio_ = e.system<RenderSystem>()->pixelRatio();
    e.system<RenderSystem>()->addScreenListener(
        [&ui](glm::ivec2 before, glm::ivec2 after) { ui.screenChanged(before, after); });
    for (const Ref<Button>& b : e.findComponents<Button>())
        if (b->isActiveAndEnabled()) ui.track(*b, true);
    for (const Ref<Image>& i : e.findComponents<Image>())
        if (i->isActiveAndEnabled()) ui.track(*i, true);
    for (const Ref<Modal>& m : e.findComponents<Modal>())
        if (m->isActiveAndEnabled()) ui.track(*m, true);
}

// Layout ---------------------------------------------------------------------------------------------

void UiRect::describe(Describe<UiRect>& d) {
    // A scene file sets these members directly, without the checks of the setters, which is why
    // onCreate tests them again.
    d.field("anchorMin", &UiRect::anchorMin_)
        .field("anchorMax", &UiRect::anchorMax_)
        .field("pivot", &UiRect::pivot_)
        .field("anchoredPosition", &UiRect::anchored_)
        .field("sizeDelta", &UiRect::sizeDelta_);
}

// placed_ is copied too: a copy of a placed element keeps the position of its object and is not
// laid out again from anchored_, which may be out of date.
UiRect::UiRect(const UiRect& o)
    : Component(o),
      anchorMin_(o.anchorMin_),
      anchorMax_(o.anchorMax_),
      pivot_(o.pivot_),
      anchored_(o.anchored_),
      sizeDelta_(o.sizeDelta_),
      placed_(o.placed_) {}

// A canvas gives its own element its rectangle, so that element is neither measured nor moved by
// anchors.
bool UiRect::isCanvasRoot() const { return static_cast<bool>(obj().getComponent<Canvas>()); }

ScreenRect UiRect::parentRect(const ScreenShape& screen) const {
    for (const SceneObject* p = obj().parent().get(); p; p = p->parent().get()) {
        if (const Canvas* c = p->getComponent<Canvas>().get())
            return {glm::vec2(0.0f), c->worldSpace ? c->size : screen.size};
        if (Ref<UiRect> r = p->getComponent<UiRect>()) return r->rectOn(screen);
    }
    return {glm::vec2(0.0f), screen.size};
}

float UiRect::scaleOn(const ScreenShape& screen) const {
    const Ref<Canvas> c = canvasOf(obj());
    return c && !c->worldSpace ? canvasScale(c->size, screen) : 1.0f;
}

// The position of the object is where the element's pivot lies: in pixels on a screen canvas, in
// canvas units on a world canvas. The rectangle is always worked out from it and not stored.
glm::vec2 UiRect::layoutPoint() const {
    const SceneObject& o = obj();
    if (const Canvas* c = worldCanvasAbove(o)) {
        // The reverse of canvasToWorld: back into the canvas's local space, whose origin is the
        // centre, then half the size added to count from the corner.
        const glm::vec4 local = glm::inverse(c->obj().localToWorld()) * glm::vec4(o.position(), 1.0f);
        return glm::vec2(local) + c->size * 0.5f;
    }
    return glm::vec2(o.position());
}

void UiRect::setLayoutPoint(glm::vec2 at) {
    SceneObject& o = obj();
    if (const Canvas* c = worldCanvasAbove(o)) {
        const glm::mat4 m = c->obj().localToWorld();
        // Only x and y are replaced below. The local z is kept, so an element set off from the
        // canvas plane stays at that distance.
        glm::vec4 local = glm::inverse(m) * glm::vec4(o.position(), 1.0f);
        local.x = at.x - c->size.x * 0.5f;
        local.y = at.y - c->size.y * 0.5f;
        o.setPosition(glm::vec3(m * local));
        return;
    }
    glm::vec3 p = o.position();
    p.x = at.x;
    p.y = at.y;
    o.setPosition(p);
}

glm::vec2 UiRect::anchorPoint(const ScreenRect& parent) const {
    // The point from which the anchored position is measured. With a parent from 0 to 1000,
    // anchors 0.25 and 0.75 and pivot 0.5 it is 500.
    return parent.min + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

ScreenRect UiRect::rectOn(const ScreenShape& screen) const {
    if (const Canvas* c = obj().getComponent<Canvas>().get())
        return {glm::vec2(0.0f), c->worldSpace ? c->size : screen.size};
    const ScreenRect parent = parentRect(screen);
    const float scale = scaleOn(screen);
    const glm::vec2 size = (anchorMax_ - anchorMin_) * parent.size() + sizeDelta_ * scale;
    const glm::vec2 pivotAt = created() ? layoutPoint() : anchorPoint(parent) + anchored_ * scale;
    const glm::vec2 min = pivotAt - pivot_ * size;
    return {min, min + size};
}

ScreenRect UiRect::rect() const { return rectOn(currentShape()); }

glm::vec2 UiRect::anchoredOn(const ScreenShape& screen) const {
    if (!created() || isCanvasRoot()) return anchored_;
    return (layoutPoint() - anchorPoint(parentRect(screen))) / scaleOn(screen);
}

glm::vec2 UiRect::anchoredPosition() const { return anchoredOn(currentShape()); }

void UiRect::placeOn(const ScreenShape& screen, glm::vec2 anchored) {
    anchored_ = anchored;
    if (!created() || isCanvasRoot()) return;
    setLayoutPoint(anchorPoint(parentRect(screen)) + anchored * scaleOn(screen));
}

void UiRect::keepLayout(const std::vector<Ref<UiRect>>& rects, const ScreenShape& before,
                        const ScreenShape& after, const std::function<void()>& change) {
    std::vector<glm::vec2> anchored;
    anchored.reserve(rects.size());
    for (const Ref<UiRect>& r : rects) anchored.push_back(r->anchoredOn(before));
    change();
    for (std::size_t i = 0; i < rects.size(); ++i)
        if (UiRect* r = rects[i].get()) r->placeOn(after, anchored[i]);
}

void UiRect::keepSubtreeLayout(const std::function<void()>& change) {
    if (!created()) {
        change();
        return;
    }
    // An element with nothing below it keeps only its own place: no lists to gather (animated
    // elements change every frame).
    if (obj().children().empty() && obj().getComponents<UiRect>().size() == 1) {
        const ScreenShape screen = currentShape();
        const glm::vec2 anchored = anchoredOn(screen);
        change();
        placeOn(screen, anchored);
        return;
    }
    // This element and every created one below it, parents first.
    std::vector<Ref<UiRect>> rects;
    std::vector<ObjectRef> stack{object()};
    while (!stack.empty()) {
        const SceneObject* o = stack.back().get();
        stack.pop_back();
        if (!o) continue;
        for (const Ref<UiRect>& r : o->getComponents<UiRect>())
            if (r->created()) rects.push_back(r);
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
    const ScreenShape screen = currentShape();
    keepLayout(rects, screen, screen, change);
}

void UiRect::setAnchors(glm::vec2 min, glm::vec2 max) {
    // A NaN let in here would get into the object's position and from there into the elements
    // below.
    if (!finite(min) || !finite(max)) {
        refuse(refuser(*this), "anchors", shown(min) + " " + shown(max), shown(anchorMin_) + " " + shown(anchorMax_));
        return;
    }
    keepSubtreeLayout([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}

void UiRect::setPivot(glm::vec2 pivot) {
    if (!finite(pivot)) {
        refuse(refuser(*this), "pivot", shown(pivot), shown(pivot_));
        return;
    }
    // The anchored position is kept, so the rectangle moves round the pivot: with equal anchors
    // and width 100, going from pivot 0.5 to 0 shifts the left edge 50 to the right.
    keepSubtreeLayout([&] { pivot_ = pivot; });
}

void UiRect::setSizeDelta(glm::vec2 size) {
    if (!finite(size)) {
        refuse(refuser(*this), "size", shown(size), shown(sizeDelta_));
        return;
    }
    if (size == sizeDelta_) return;
    keepSubtreeLayout([&] { sizeDelta_ = size; });
}

void UiRect::setAnchoredPosition(glm::vec2 p) {
    if (!finite(p)) {
        refuse(refuser(*this), "anchored position", shown(p), shown(anchored_));
        return;
    }
    // The children move with their parent object, so their anchored positions stay as they are.
    placeOn(currentShape(), p);
}

void UiRect::setSizeAndPlace(glm::vec2 size, glm::vec2 anchored) {
    if (!finite(size) || !finite(anchored)) {
        refuse(refuser(*this), "size and place", shown(size) + " " + shown(anchored),
               shown(sizeDelta_) + " " + shown(anchored_));
        return;
    }
    sizeDelta_ = size;
    placeOn(currentShape(), anchored);
}

void UiRect::onCreate() {
    for (glm::vec2* v : {&anchorMin_, &anchorMax_, &pivot_, &anchored_, &sizeDelta_})
        if (!finite(*v)) {
            Log::warning("UiRect on " + obj().name() + ": non-finite layout value in the scene, set to 0");
            *v = glm::vec2(0.0f);
        }
    // Parents are created before their children, so the parent rectangle is already in place.
    if (!placed_) placeOn(currentShape(), anchored_);
    placed_ = true;
}

void UiSystem::screenChanged(glm::ivec2 before, glm::ivec2 after) {
    std::vector<Ref<UiRect>> rects = Engine::current().findComponents<UiRect>();
    std::stable_sort(rects.begin(), rects.end(),
                     [](const Ref<UiRect>& a, const Ref<UiRect>& b) { return depthOf(a->obj()) < depthOf(b->obj()); });
    const ScreenShape was{glm::vec2(before), pixelRatio_};
    const ScreenShape now{glm::vec2(after), currentShape().pixelRatio};
    UiRect::keepLayout(rects, was, now, [] {});
    pixelRatio_ = now.pixelRatio;
}

ScreenShape UiSystem::screen() const { return currentShape(); }

float canvasScale(glm::vec2 reference, const ScreenShape& screen) {
    if (!(reference.x > 0.0f && reference.y > 0.0f)) return 1.0f;
    const float fit = std::min(screen.size.x / reference.x, screen.size.y / reference.y);
    return std::max(fit, kMinCssPerUnit * screen.pixelRatio);
}

// Bars -----------------------------------------------------------------------------------------------

void Bar::describe(Describe<Bar>& d) {
    d.field("minValue", &Bar::min_).field("maxValue", &Bar::max_).field("value", &Bar::value_);
}

// Equal ends give 0 and no division by zero. Between 10 and 30 a value of 15 gives 0.25.
float Bar::normalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Bar::setMinValue(float v) {
    if (!std::isfinite(v)) {
        refuse(refuser(*this), "minValue", shown(v), shown(min_));
        return;
    }
    // The new end wins and pushes the other one along: with 0 to 1 and value 0.5, a minimum of 2
    // makes all three 2. The ends have to be in order before the clamp, which requires that.
    min_ = v;
    max_ = std::max(max_, v);
    value_ = std::clamp(value_, min_, max_);
}

void Bar::setMaxValue(float v) {
    if (!std::isfinite(v)) {
        refuse(refuser(*this), "maxValue", shown(v), shown(max_));
        return;
    }
    // The same the other way round: with 0 to 10 and value 5, a maximum of -3 makes all three -3.
    max_ = v;
    min_ = std::min(min_, v);
    value_ = std::clamp(value_, min_, max_);
}

void Bar::setValue(float v) {
    if (!std::isfinite(v)) {
        refuse(refuser(*this), "value", shown(v), shown(value_));
        return;
    }
    value_ = std::clamp(v, min_, max_);
}

void Bar::onCreate() {
    // Scene values arrive unchecked: the same rules apply, with a line for each value that broke them.
    const std::string where = "Bar on " + obj().name() + ": ";
    // The order of the repairs matters: the maximum falls back on the minimum and the value on
    // both, so each is put right before it is used.
    if (!std::isfinite(min_)) {
        Log::warning(where + "minValue in the scene is not finite; 0 is used");
        min_ = 0.0f;
    }
    if (!std::isfinite(max_)) {
        Log::warning(where + "maxValue in the scene is not finite; minValue + 1 is used");
        max_ = min_ + 1.0f;
    }
    if (max_ < min_) {
        Log::warning(where + "maxValue in the scene is below minValue; it is raised to it");
        max_ = min_;
    }
    if (!std::isfinite(value_)) {
        Log::warning(where + "value in the scene is not finite; minValue is used");
        value_ = min_;
    }
    value_ = std::clamp(value_, min_, max_);
}

// Buttons --------------------------------------------------------------------------------------------

void Button::addClick(Ref<Behaviour> target, std::string op, int arg) {
    // The target is not tested here but at each click, as it may be gone by then. The empty
    // ObjectRef means that the operation gets no object.
    onClick.push_back({target, std::move(op), arg, ObjectRef{}});
}

namespace {
Ref<ClickSound> g_clickSound;  // reads as none once its scene is gone
std::function<bool(const Button&)> g_silent;
}  // namespace

void setSilentClicks(std::function<bool(const Button&)> silent) { g_silent = std::move(silent); }

void ClickSound::onLive(bool live) {
    const Ref<ClickSound> self(id());
    // The first live one keeps the role, and another that goes live meanwhile does not replace it.
    if (live && !g_clickSound) g_clickSound = self;
    // Only the holder clears the role, so another ClickSound that goes away does not silence it.
    if (!live && g_clickSound == self) g_clickSound = {};
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    if (const ClickSound* c = g_clickSound.get(); c && !(g_silent && g_silent(*this)))
        if (const Ref<AudioSource> player = c->obj().getComponent<AudioSource>()) player->play();
    // An operation may change this button or remove it: work from copies.
    const std::vector<ClickBinding> bindings = onClick;
    const std::string name = obj().name();
    for (const ClickBinding& b : bindings) {
        Component* target = b.target.get();
        if (!target) {
            Log::warning("Button on " + name + ": the target of " + b.op + " is none");
            continue;
        }
        Component* callee = target;
        if (!(target->classInfo() && target->classInfo()->op(b.op)))
            for (Id id : target->obj().componentIds()) {
                Component* c = ComponentRef(id).get();
                if (c && c->classInfo() && c->classInfo()->op(b.op)) {
                    callee = c;
                    break;
                }
            }
        callOperation(*callee, b.op, b.arg, b.object);
    }
    return true;
}

void Button::onLive(bool live) {
    if (UiSystem* ui = uiSystem())
        ui->track(*this, live);
    else
        Log::warning("Button on " + obj().name() + ": the UI service is not installed");
}

void UiSystem::track(Button& b, bool live) {
    // As the render service's lists: going live never finds it listed, so no search (a linear build).
    const Ref<Button> ref(b.id());
    if (live) {
        buttons_.push_back(ref);
        return;
    }
    // Searches from the back, so an entry added lately is found soon. next(it).base() is the
    // forward iterator to the same element; it.base() would be the one after it.
    if (const auto it = std::find(buttons_.rbegin(), buttons_.rend(), ref); it != buttons_.rend())
        buttons_.erase(std::next(it).base());
}

void UiSystem::track(Image& i, bool live) {
    // As the render service's lists: going live never finds it listed, so no search (a linear build).
    const Ref<Image> ref(i.id());
    if (live) {
        images_.push_back(ref);
        return;
    }
    if (const auto it = std::find(images_.rbegin(), images_.rend(), ref); it != images_.rend())
        images_.erase(std::next(it).base());
}

void Image::onLive(bool live) {
    // Nothing is lost without the service, because installUi takes in the images that are already
    // live.
    if (UiSystem* ui = uiSystem()) ui->track(*this, live);
}

void UiSystem::track(Modal& m, bool live) {
    const Ref<Modal> ref(m.id());
    if (live)
        modals_.push_back(ref);
    else
        std::erase(modals_, ref);
}

void Modal::onLive(bool live) {
    if (UiSystem* ui = uiSystem()) ui->track(*this, live);
}

namespace {
// A candidate of the hit test (see UiSystem): the button that takes a tap on it, if any.
bool takesTaps(const SceneObject& o, Ref<Button>& button) {
    // button is set only when a Button takes the tap. For a plain image the result is true with
    // button left empty: the tap is stopped there but presses nothing.
    if (!o.activeInHierarchy() || !o.getComponent<UiRect>() || !onShownCanvas(o)) return false;
    for (const Ref<Button>& b : o.getComponents<Button>())
        if (b->interactable && b->isActiveAndEnabled()) {
            button = b;
            return true;
        }
    // A button that cannot be pressed lets the tap through, its own picture included.
    if (o.getComponent<Button>()) return false;
    // An image faded out to alpha 0 lets taps through to what lies below.
    for (const Ref<Image>& i : o.getComponents<Image>())
        if (i->isActiveAndEnabled() && i->catchesTaps && i->color.a > 0.0f) return true;
    return false;
}

std::string pixels(float v) {
    char buf[32];
    // Whole values below 1e9 lose their decimals: 12.0 gives 12, while 12.5 stays 12.5.
    if (std::nearbyint(v) == v && std::fabs(v) < 1e9f)
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(v));
    else
        std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
    return buf;
}
std::string pointText(glm::vec2 p) { return pixels(p.x) + "," + pixels(p.y); }
std::string reached(const UiHit& h) { return h.element ? h.element->name() : std::string("nothing"); }
}  // namespace

namespace {
// True when `a` lies on top of `b` (see UiSystem): screen canvases above world ones, the nearer world
// canvas, the later sortOrder, then the later in document order.
struct Stacking {
    bool world = false;
    float depth = 0.0f;
    int sortOrder = 0;
    std::vector<int> path;
};
bool above(const Stacking& a, const Stacking& b) {
    // Past this line both are world elements or both are screen elements, so depth is compared
    // only where it has a meaning.
    if (a.world != b.world) return !a.world;
    constexpr float kSameDepth = 1e-4f;  // metres: elements of one canvas share its depth
    if (a.world && std::fabs(a.depth - b.depth) > kSameDepth) return a.depth < b.depth;
    if (a.sortOrder != b.sortOrder) return a.sortOrder > b.sortOrder;
    // Vectors compare entry by entry and a prefix is the smaller one, so the child [0, 1, 2] lies
    // above its parent [0, 1].
    return a.path > b.path;
}
}  // namespace

UiHit UiSystem::hitAt(glm::vec2 p) const {
    UiHit best;
    Stacking bestAt;
    const glm::vec2 screen(screenSize());
    if (!(p.x >= 0.0f && p.y >= 0.0f && p.x <= screen.x && p.y <= screen.y)) return best;
    auto consider = [&](const SceneObject& o) {
        Ref<Button> button;
        ScreenQuad q;
        if (!takesTaps(o, button) || !screenQuad(o, q) || !q.contains(p)) return;
        Stacking at{q.world, q.depth, q.sortOrder, documentPath(o)};
        if (best.element && !above(at, bestAt)) return;
        best = {o.self(), button};
        bestAt = std::move(at);
    };
    for (const Ref<Button>& ref : buttons_)
        if (const Button* b = ref.get()) consider(b->obj());
    for (const Ref<Image>& ref : images_)
        if (const Image* i = ref.get()) consider(i->obj());
    // An open dialog covers the whole screen at its place in the stacking: what lies on it or above it
    // was found as ever, anything below it is not reached.
    for (const Ref<Modal>& ref : modals_) {
        const Modal* m = ref.get();
        ScreenQuad q;
        if (!m || !screenQuad(m->obj(), q)) continue;
        Stacking at{q.world, q.depth, q.sortOrder, documentPath(m->obj())};
        if (best.element && !above(at, bestAt)) continue;
        best = {m->obj().self(), {}};
        bestAt = std::move(at);
    }
    return best;
}

ObjectRef UiSystem::topModal() const {
    ObjectRef best;
    Stacking bestAt;
    for (const Ref<Modal>& ref : modals_) {
        const Modal* m = ref.get();
        ScreenQuad q;
        if (!m || !screenQuad(m->obj(), q)) continue;
        Stacking at{q.world, q.depth, q.sortOrder, documentPath(m->obj())};
        if (best && !above(at, bestAt)) continue;
        best = m->obj().self();
        bestAt = std::move(at);
    }
    return best;
}

ObjectRef UiSystem::elementNamed(std::string_view name) const {
    ObjectRef best;
    std::vector<int> bestPath;
    auto consider = [&](const SceneObject& o) {
        Ref<Button> button;
        ScreenQuad q;
        // Asks what hitAt asks except for the point, so an element that is hidden, faded out or on
        // a world canvas out of view is not found.
        if (o.name() != name || !takesTaps(o, button) || !screenQuad(o, q)) return;
        std::vector<int> path = documentPath(o);
        // Among several of that name the first in document order wins, where hitAt prefers the
        // last.
        if (best && path >= bestPath) return;
        best = o.self();
        bestPath = std::move(path);
    };
    for (const Ref<Button>& ref : buttons_)
        if (const Button* b = ref.get()) consider(b->obj());
    for (const Ref<Image>& ref : images_)
        if (const Image* i = ref.get()) consider(i->obj());
    return best;
}

UiHit UiSystem::tap(glm::vec2 at) {
    const UiHit hit = hitAt(at);
    // Logged before the click, because an operation may write lines of its own or remove the
    // element that is named here.
    Log::plain("tap " + pointText(at) + " -> " + reached(hit));
    if (hit.button) hit.button->click();
    return hit;
}

UiHit UiSystem::tapOn(std::string_view name) {
    const ObjectRef target = elementNamed(name);
    if (!target) {
        Log::plain("tap on " + printable(name, 60) + ": not on the screen -> nothing");
        return {};
    }
    ScreenQuad q;
    // The result needs no test, since elementNamed has just accepted this element through the same
    // call.
    screenQuad(*target, q);
    const glm::vec2 at = q.center();
    // Goes through the hit test like a plain tap, so whatever lies over the centre takes it and
    // not the named element.
    const UiHit hit = hitAt(at);
    Log::plain("tap " + pointText(at) + " on " + target->name() + " -> " + reached(hit));
    if (hit.button) hit.button->click();
    return hit;
}

UiSystem::Taken UiSystem::take(const input::PointerEvent& ev, const FingerHook& each) {
    Taken t;
    auto held = [&] {
        return std::find_if(fingers_.begin(), fingers_.end(), [&](const UiFinger& f) { return f.id == ev.finger; });
    };
    auto left = [&](const UiFinger& gone) {
        const auto it =
            std::find_if(landedNow_.begin(), landedNow_.end(), [&](const auto& l) { return l.first == gone.id; });
        if (it == landedNow_.end()) return;
        taken_[it->second].hit = gone.on;
        landedNow_.erase(it);
    };
    switch (ev.phase) {
        case input::PointerEvent::Phase::Tap:
            break;
        case input::PointerEvent::Phase::Down: {
            if (const auto it = held(); it != fingers_.end()) {  // it lifted unseen
                UiFinger gone = *it;
                fingers_.erase(it);
                input::PointerEvent lift = ev;
                lift.phase = input::PointerEvent::Phase::Up;
                lift.at = gone.at;
                if (each) each(lift, gone);
                left(gone);
            }
            UiFinger landed;
            landed.id = ev.finger;
            landed.on = hitAt(ev.at);
            landed.at = ev.at;
            fingers_.push_back(landed);
            if (each) each(ev, fingers_.back());
            t.hit = fingers_.back().on;
            if (taking_) landedNow_.emplace_back(ev.finger, taken_.size());
            break;
        }
        case input::PointerEvent::Phase::Move:
            if (const auto it = held(); it != fingers_.end()) {
                if (each) each(ev, *it);
                it->at = ev.at;
            }
            break;
        case input::PointerEvent::Phase::Up:
            if (const auto it = held(); it != fingers_.end()) {
                UiFinger gone = *it;
                fingers_.erase(it);
                t.pressed = gone.on.button;
                if (each) each(ev, gone);
                left(gone);
            }
            break;
    }
    return t;
}

void UiSystem::report(const input::PointerEvent& ev, const Taken& taken) {
    switch (ev.phase) {
        case input::PointerEvent::Phase::Tap:
            ev.onName.empty() ? tap(ev.at) : tapOn(ev.onName);
            break;
        case input::PointerEvent::Phase::Down:
            Log::plain("touch " + std::to_string(ev.finger) + " down " + pointText(ev.at) + " -> " +
                       reached(taken.hit));
            break;
        case input::PointerEvent::Phase::Move:
            break;
        case input::PointerEvent::Phase::Up: {
            const UiHit hit = hitAt(ev.at);
            Log::plain("touch " + std::to_string(ev.finger) + " up " + pointText(ev.at) + " -> " + reached(hit));
            // A press counts only when the finger lifts over the button it went down on.
            if (taken.pressed && hit.button == taken.pressed) taken.pressed->click();
            break;
        }
    }
}

void UiSystem::takeFingers(const std::vector<input::PointerEvent>& events, const FingerHook& each) {
    if (tookThisFrame_) return;
    tookThisFrame_ = true;
    taken_.clear();
    landedNow_.clear();
    taking_ = true;
    for (const input::PointerEvent& ev : events) {
        Taken t = take(ev, each);
        taken_.push_back(t);
    }
    taking_ = false;
}

void UiSystem::fingerDown(int finger, glm::vec2 at) {
    input::PointerEvent ev;
    ev.phase = input::PointerEvent::Phase::Down;
    ev.finger = finger;
    ev.at = at;
    report(ev, take(ev, {}));
}

void UiSystem::fingerMove(int finger, glm::vec2 at) {
    input::PointerEvent ev;
    ev.phase = input::PointerEvent::Phase::Move;
    ev.finger = finger;
    ev.at = at;
    take(ev, {});
}

void UiSystem::fingerUp(int finger, glm::vec2 at) {
    input::PointerEvent ev;
    ev.phase = input::PointerEvent::Phase::Up;
    ev.finger = finger;
    ev.at = at;
    report(ev, take(ev, {}));
}

bool UiSystem::isPressed(const Button& button) const {
    for (const UiFinger& f : fingers_)
        if (f.on.button.get() == &button && hitAt(f.at).button == f.on.button) return true;
    return false;
}

void UiSystem::beginFrame(Engine& e) {
    const Input* in = e.system<Input>();
    if (in && !in->pointerEvents().empty()) {
        const std::vector<input::PointerEvent>& events = in->pointerEvents();
        takeFingers(events);  // unless the on-screen controls took them already
        for (std::size_t i = 0; i < events.size() && i < taken_.size(); ++i) report(events[i], taken_[i]);
    }
    tookThisFrame_ = false;
}

Ref<Button> UiSystem::buttonNamed(std::string_view name) const {
    Ref<Button> best;
    std::vector<int> bestPath;
    for (const Ref<Button>& ref : buttons_) {
        const Button* b = ref.get();
        // interactable is not asked for here, so clickButton can tell a button that cannot be
        // pressed from one that is not there.
        if (!b || !b->isActiveAndEnabled() || b->obj().name() != name || underDisabledCanvas(b->obj())) continue;
        std::vector<int> path = documentPath(b->obj());
        if (best && path > bestPath) continue;
        best = ref;
        bestPath = std::move(path);
    }
    return best;
}

Ref<Button> buttonAt(glm::vec2 screenPoint) {
    const UiSystem* ui = uiSystem();
    return ui ? ui->buttonAt(screenPoint) : Ref<Button>{};
}

UiHit hitAt(glm::vec2 screenPoint) {
    const UiSystem* ui = uiSystem();
    return ui ? ui->hitAt(screenPoint) : UiHit{};
}

bool clickAt(glm::vec2 screenPoint) {
    // Found through the hit test, so an element on top can take the place of the button one
    // expects.
    Ref<Button> b = buttonAt(screenPoint);
    return b && b->click();
}

bool clickButton(std::string_view name) {
    const UiSystem* ui = uiSystem();
    // Found by name alone: the button is clicked even when something covers it or it lies outside
    // the screen.
    const Ref<Button> b = ui ? ui->buttonNamed(name) : Ref<Button>{};
    if (!b) {
        Log::warning("clickButton: no live button named " + std::string(name) + " on a shown canvas");
        return false;
    }
    if (!b->interactable) {
        Log::warning("clickButton: the button " + std::string(name) + " is not interactable");
        return false;
    }
    return b->click();
}

}  // namespace wh
