// The touch layer: who each finger belongs to (the stick, the camera drag or a button), the pressed and
// focused looks, the left-handed mirror, and what action keys and gamepad buttons press on the screen.
#include "platform/input/input_touch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace wh {

// Gives the layer write access to two private flags of the component; updateShown sets one and
// mirror sets the other.
struct TouchControlsAccess {
    static bool& shown(TouchControls& c) { return c.shown_; }
    static bool& mirrored(TouchControls& c) { return c.mirrored_; }
};

namespace input {

namespace {
struct Named {
    Action action;
    const char* name;
};
// Both lookups below walk this table, so an action without an entry reads as "?" and its name is
// not recognised.
constexpr Named kActions[] = {
    {Action::Attack, "attack"},
    {Action::Tongue, "tongue"},
    {Action::Run, "run"},
    {Action::Escape, "escape"},
    {Action::Back, "back"},
    {Action::Pause, "pause"},
    {Action::Confirm, "confirm"},
    {Action::FocusLeft, "focus-left"},
    {Action::FocusRight, "focus-right"},
    {Action::FocusUp, "focus-up"},
    {Action::FocusDown, "focus-down"},
};
// The names a scene may give as a shortcut. "walk" has no action of its own: letting go of Run
// presses it. Escape has no entry because act tries "back" and then "pause" for it. The message in
// InputControl::validate repeats this list, so change both together.
constexpr const char* kShortcuts[] = {"attack", "tongue", "run", "walk", "pause", "back", "confirm"};
}  // namespace

const char* actionName(Action a) {
    for (const Named& n : kActions)
        if (n.action == a) return n.name;
    return "?";
}
// An unknown name returns false and leaves out as it was.
bool actionFromName(std::string_view name, Action& out) {
    for (const Named& n : kActions)
        if (name == n.name) {
            out = n.action;
            return true;
        }
    return false;
}
}  // namespace input

// Components ------------------------------------------------------------------------------------------

void TouchControls::onLive(bool live) {
    if (auto* layer = input::detail::touchLayer()) layer->track(*this, live);
}
void TouchStick::onLive(bool live) {
    if (auto* layer = input::detail::touchLayer()) layer->track(*this, live);
}
void InputControl::onLive(bool live) {
    if (auto* layer = input::detail::touchLayer()) layer->track(*this, live);
}
void UiPanel::onLive(bool live) {
    if (auto* layer = input::detail::touchLayer()) layer->track(*this, live);
}

std::optional<std::string> TouchStick::validate() const {
    // Written as a negated range so that NaN is refused too. The upper bound keeps 1 - deadZone
    // well above zero, which TouchStick's reading in move divides by.
    if (!(deadZone >= 0.0f && deadZone <= 0.9f)) return "TouchStick deadZone must be within 0..0.9";
    return std::nullopt;
}

std::optional<std::string> InputControl::validate() const {
    // An empty shortcut is valid: no key or gamepad action presses that button.
    if (shortcut.empty() || std::any_of(std::begin(input::kShortcuts), std::end(input::kShortcuts),
                                        [&](const char* name) { return shortcut == name; }))
        return std::nullopt;
    return "InputControl shortcut must be one of attack, tongue, run, walk, pause, back, confirm; got \"" + shortcut +
           "\"";
}

namespace input::detail {

namespace {
constexpr glm::vec4 kFocusLook{1.0f, 0.85f, 0.35f, 1.0f};

template <class T>
void trackIn(std::vector<Ref<T>>& list, T& c, bool live) {
    const Ref<T> ref(c.id());
    // Removing before adding keeps one entry per component however often it goes live, and puts
    // the newest last, an order that shortcutButton and moveFocus rely on.
    std::erase(list, ref);
    if (live) list.push_back(ref);
}

glm::vec2 screenOf(Engine& e) {
    const RenderSystem* r = e.system<RenderSystem>();
    return glm::vec2(r ? r->screenSize() : kDefaultScreenSize);
}
}  // namespace

TouchLayer::TouchLayer() { queue_.reserve(64); }

void TouchLayer::queue(const ActionEvent& ev) { queue_.push_back(ev); }

void TouchLayer::track(TouchControls& c, bool live) {
    trackIn(groups_, c, live);
    // A group that goes live after the player chose a side is flipped here. The flag check matters
    // because a second flip would undo the first.
    if (live && TouchControlsAccess::mirrored(c) != leftHanded_) mirror(c, leftHanded_);
}
void TouchLayer::track(TouchStick& c, bool live) { trackIn(sticks_, c, live); }
void TouchLayer::track(InputControl& c, bool live) { trackIn(controls_, c, live); }
void TouchLayer::track(UiPanel& c, bool live) { trackIn(panels_, c, live); }

// Null for a finger that holds no slot, such as one that landed while all were taken; handle then
// ignores its moves and lift.
TouchLayer::Finger* TouchLayer::finger(int id) {
    for (Finger& f : fingers_)
        if (f.used && f.id == id) return &f;
    return nullptr;
}

bool TouchLayer::controlsShown() const {
    return std::any_of(groups_.begin(), groups_.end(), [](const Ref<TouchControls>& g) { return g && g->shown(); });
}

Ref<TouchStick> TouchLayer::stick() const {
    for (const Ref<TouchStick>& s : sticks_)
        if (s && onShownCanvas(s->obj())) return s;
    return {};
}

// Where the button shows on the screen (world canvases too), as the hit test sees it.
static bool screenCentre(const wh::Button& b, glm::vec2& out) {
    ScreenQuad q;
    if (!screenQuad(b.obj(), q)) return false;
    out = (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) * 0.25f;
    return true;
}

// A button counts as shown only if the hit test at its centre finds that same button, so one
// covered there by something else can be neither focused nor pressed by a shortcut.
bool TouchLayer::isShown(const wh::Button& b) {
    glm::vec2 c;
    return b.interactable && screenCentre(b, c) && buttonAt(c) == Ref<wh::Button>(b.id());
}

Ref<wh::Button> TouchLayer::shortcutButton(std::string_view shortcut) const {
    // Newest first, so a panel opened later answers before an older element with the same
    // shortcut. Controls whose button cannot be pressed now are passed over, and an older one may
    // still answer.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const InputControl* c = it->get();
        if (!c || c->shortcut != shortcut) continue;
        const Ref<wh::Button> b = c->obj().getComponent<wh::Button>();
        if (b && isShown(*b)) return b;
    }
    return {};
}

// Runs first in the frame, so a panel that has just opened hides the controls before new fingers
// are handled.
void TouchLayer::updateShown() {
    // Elements of an unloaded scene read as none; drop them.
    std::erase_if(groups_, [](const Ref<TouchControls>& r) { return !r; });
    std::erase_if(sticks_, [](const Ref<TouchStick>& r) { return !r; });
    std::erase_if(controls_, [](const Ref<InputControl>& r) { return !r; });
    std::erase_if(panels_, [](const Ref<UiPanel>& r) { return !r; });
    const bool panelUp =
        std::any_of(panels_.begin(), panels_.end(), [](const Ref<UiPanel>& p) { return p && p->isActiveAndEnabled(); });
    bool hid = false;
    for (const Ref<TouchControls>& g : groups_) {
        if (!g) continue;
        bool& shown = TouchControlsAccess::shown(*g);
        // Only a change goes further, so the canvas is switched once per change and held fingers
        // are let go only at the moment of hiding.
        if (shown == !panelUp) continue;
        shown = !panelUp;
        hid = hid || !shown;
        if (const Ref<Canvas> canvas = g->obj().getComponent<Canvas>()) canvas->setEnabled(shown);
    }
    if (hid) releasePlayFingers();
}

// The fingers keep their slots but lose their role: later moves do nothing and the lift only frees
// the slot. A finger still on the glass must land again to hold something.
void TouchLayer::releasePlayFingers() {
    for (Finger& f : fingers_) {
        if (!f.used) continue;
        f.role = Role::None;
    }
    buttons_.releaseAll();
    keys_.releaseAll();
    sitHeld_ = false;
    stickValue_ = glm::vec2(0.0f);
    if (stickMoved_) stickMoved_->obj().setPosition(stickHome_);
    stickMoved_ = {};
}

void TouchLayer::handle(Engine& e, const PointerEvent& ev) {
    Finger* f = finger(ev.finger);
    switch (ev.phase) {
        case PointerEvent::Phase::Down:
            if (f) up(*f);  // a second landing of one finger: the first one lifted unseen
            down(e, ev.finger, ev.at);
            break;
        case PointerEvent::Phase::Move:
            if (f) move(*f, ev.at);
            break;
        case PointerEvent::Phase::Up:
            if (f) up(*f);
            break;
        case PointerEvent::Phase::Tap:
            break;  // a press and release in one: the UI takes it; no stick, drag or hold comes of it
    }
}

void TouchLayer::down(Engine& e, int id, glm::vec2 p) {
    // A free slot is found before anything is pressed, so each held control has a finger whose
    // lift can release it.
    auto slot = std::find_if(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.used; });
    if (slot == fingers_.end()) return;  // more fingers than a hand has: the extra ones do nothing
    Finger& f = *slot;
    f = Finger{true, id, Role::None, p, p, {}};
    // What the player sees under the finger has it first (the UI presses and clicks buttons itself).
    const UiHit hit = hitAt(p);
    // The stick is itself an element under the finger, so it is told apart here; otherwise it
    // would block its own use below.
    const bool onStick = hit.element && hit.element->getComponent<TouchStick>();
    if (hit.button) {
        f.role = Role::Button;
        f.button = hit.button;  // the UI draws it pressed while the finger stays on it
        // The names set here are read again from the same control in up, which switches them off.
        if (const Ref<InputControl> c = hit.button->obj().getComponent<InputControl>()) {
            if (!c->button.empty()) buttons_.set(c->button, true);
            if (!c->key.empty()) keys_.set(c->key, true);
        }
        return;
    }
    // Any other element swallows the finger, so a touch on it does not turn the camera. With the
    // controls hidden, free space does nothing either.
    if ((hit.element && !onStick) || !controlsShown()) return;
    const glm::vec2 screen = screenOf(e);
    // On a screen 1000 wide, x = 300 is the stick side for a right-handed player and x = 500 for a
    // left-handed one; the exact middle belongs to the right half.
    const bool stickSide = leftHanded_ ? p.x >= screen.x * 0.5f : p.x < screen.x * 0.5f;
    const Ref<TouchStick> s = stick();
    // One finger holds the stick at a time. A second one on that half, or any one there when no
    // stick is shown, drags the camera instead.
    if ((stickSide || onStick) && s && !stickMoved_) {
        f.role = Role::Stick;
        stickMoved_ = s;
        // The resting place must be read before the stick moves under the thumb; up and
        // releasePlayFingers put it back there.
        stickHome_ = s->obj().position();
        s->obj().setPosition(glm::vec3(p, stickHome_.z));
        stickValue_ = glm::vec2(0.0f);
        return;
    }
    f.role = Role::Look;
}

void TouchLayer::move(Finger& f, glm::vec2 p) {
    // Must come before last is overwritten. Several dragging fingers add up, and sample takes the
    // sum once a frame.
    if (f.role == Role::Look) look_ += p - f.last;
    f.last = p;
    if (f.role != Role::Stick || !stickMoved_) return;
    const Ref<UiRect> r = stickMoved_->obj().getComponent<UiRect>();
    // Half the element's width, or 100 without a rect; the floor of 1 keeps the divisions below
    // from meeting zero.
    const float radius = std::max(1.0f, (r ? r->rect().size().x : 200.0f) * 0.5f);
    glm::vec2 offset = p - f.origin;
    const float len = glm::length(offset);
    if (len > radius) {  // the stick follows a thumb dragged past its rim
        // Moves the origin by just the excess: with radius 100 and the thumb 150 to the right, it
        // shifts 50, leaving an offset of 100 and a full reading. Turning back then takes effect
        // at once.
        f.origin += offset * (1.0f - radius / len);
        offset = p - f.origin;
        stickMoved_->obj().setPosition(glm::vec3(f.origin, stickHome_.z));
    }
    const glm::vec2 v = offset / radius;
    const float m = glm::length(v);
    const float dz = stickMoved_->deadZone;
    // Rescales so the reading starts from 0 at the edge of the dead zone instead of jumping. With
    // a dead zone of 0.15, a length of 0.575 gives 0.425 / 0.85 = 0.5. Dividing by m keeps the
    // direction, and the first branch catches m = 0.
    stickValue_ = m <= dz ? glm::vec2(0.0f) : v * (std::min(1.0f, (m - dz) / (1.0f - dz)) / m);
}

void TouchLayer::up(Finger& f) {
    if (f.role == Role::Stick) {
        stickValue_ = glm::vec2(0.0f);
        if (stickMoved_) stickMoved_->obj().setPosition(stickHome_);
        stickMoved_ = {};
    } else if (f.role == Role::Button && f.button) {
        const Ref<InputControl> c = f.button->obj().getComponent<InputControl>();
        if (c && !c->button.empty()) buttons_.set(c->button, false);
        if (c && !c->key.empty()) keys_.set(c->key, false);
    }
    f = Finger{};
}

void TouchLayer::act(Action a, bool isDown) {
    // Tells whether a button took the click, which lets the cases below fall back to another one.
    auto click = [](Ref<wh::Button> b) { return b && b->click(); };
    switch (a) {
        case Action::Attack:
            if (isDown) click(shortcutButton("attack"));
            break;
        case Action::Tongue:
            if (isDown) click(shortcutButton("tongue"));
            break;
        case Action::Run:
            // Acts on both edges: the press clicks "run" and the release clicks "walk".
            click(shortcutButton(isDown ? "run" : "walk"));
            break;
        case Action::Escape:
            // "back" goes first, so an open panel closes before "pause" is tried; the Pause action
            // tries them the other way round.
            if (isDown && !click(shortcutButton("back"))) click(shortcutButton("pause"));
            break;
        case Action::Back:
            if (isDown && click(shortcutButton("back"))) break;
            if (isDown && controlsShown()) sitHeld_ = true;
            // Cleared on release whatever is shown, so a panel that opened during the hold cannot
            // leave it stuck.
            if (!isDown) sitHeld_ = false;
            break;
        case Action::Pause:
            if (isDown && !click(shortcutButton("pause"))) click(shortcutButton("back"));
            break;
        case Action::Confirm:
            if (!isDown || controlsShown()) break;
            if (focus_ && isShown(*focus_)) {
                focus_->click();
            } else if (!click(shortcutButton("confirm"))) {
                // With no shown focus and no "confirm" button, the press only places the focus on
                // a first button; the next press can click it.
                moveFocus(glm::vec2(0.0f));
            }
            break;
        case Action::FocusLeft:
        case Action::FocusRight:
        case Action::FocusUp:
        case Action::FocusDown: {
            if (!isDown || controlsShown()) break;
            // Indexed by distance from FocusLeft, so the order must match the enum: left, right,
            // up, down. Up is positive y.
            static constexpr glm::vec2 dirs[] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
            moveFocus(dirs[static_cast<int>(a) - static_cast<int>(Action::FocusLeft)]);
            break;
        }
    }
}

void TouchLayer::moveFocus(glm::vec2 dir) {
    const UiSystem* ui = uiSystem();
    if (!ui) return;
    // While a panel is up, the focus stays on its buttons.
    ObjectRef panel;
    // The loop does not stop at a match, so of several active panels the one that went live last
    // holds the focus.
    for (const Ref<UiPanel>& p : panels_)
        if (p && p->isActiveAndEnabled()) panel = p->object();
    auto inPanel = [&](const SceneObject& o) {
        if (!panel) return true;
        for (ObjectRef cur = o.self(); cur; cur = cur->parent())
            if (cur == panel) return true;
        return false;
    };
    // A focus that is hidden or outside the panel counts as none, and the search starts afresh
    // from the top left.
    const bool haveFocus = focus_ && isShown(*focus_) && inPanel(focus_->obj());
    glm::vec2 from(0.0f);
    if (haveFocus) screenCentre(*focus_, from);
    Ref<wh::Button> best;
    float bestScore = 0.0f;
    for (const Ref<wh::Button>& ref : ui->buttons()) {
        const wh::Button* b = ref.get();
        if (!b || !isShown(*b) || !inPanel(b->obj()) || (haveFocus && ref == focus_)) continue;
        glm::vec2 c;
        screenCentre(*b, c);
        float score = 0.0f;
        if (!haveFocus || dir == glm::vec2(0.0f)) {
            // The lowest score wins and height weighs four times as much as x: a button at (100,
            // 900) scores -3500 and beats one at (50, 500) with -1950.
            score = -c.y * 4.0f + c.x;  // no focus yet: the top-left button first
        } else {
            const glm::vec2 d = c - from;
            const float along = glm::dot(d, dir);
            // Skips buttons behind or level with the focus; if nothing lies ahead, the focus stays
            // where it is.
            if (along <= 1.0f) continue;
            // Distance ahead plus twice the distance sideways. Moving right, a button at (100, 0)
            // from the focus scores 100 and beats a nearer one at (60, 40) with 60 + 80 = 140.
            score = along + 2.0f * std::fabs(dir.x * d.y - dir.y * d.x);
        }
        if (!best || score < bestScore) {
            best = ref;
            bestScore = score;
        }
    }
    if (best) setFocus(best);
}

void TouchLayer::setFocus(Ref<wh::Button> b) {
    if (focus_ == b) return;
    // The old button gets its own colour back before the new one is tinted.
    tint(focusTint_, focus_, false, kFocusLook);
    focus_ = b;
    tint(focusTint_, focus_, true, kFocusLook);
}

// Each entry keeps an image's colour from before the tint, so switching off restores it exactly
// instead of dividing the factor out.
void TouchLayer::tint(std::array<Tint, 10>& list, Ref<wh::Button> b, bool on, glm::vec4 factor) {
    const Ref<Image> image = b ? b->obj().getComponent<Image>() : Ref<Image>{};
    if (!image) return;
    for (Tint& t : list)
        if (t.image == image) {
            if (!on) {
                image->color = t.original;
                t = Tint{};
            }
            // An image already tinted is left alone; multiplying again would darken it further.
            return;
        }
    if (!on) return;
    // Takes the first free entry; when none is free the image keeps its plain colour.
    for (Tint& t : list)
        if (!t.image) {
            t = Tint{image, image->color};
            image->color *= factor;
            return;
        }
}

void TouchLayer::setLeftHanded(bool on) {
    leftHanded_ = on;
    for (const Ref<TouchControls>& g : groups_)
        if (g && TouchControlsAccess::mirrored(*g) != on) mirror(*g, on);
}

void TouchLayer::mirror(TouchControls& c, bool on) {
    TouchControlsAccess::mirrored(c) = on;
    // Every element below the group, flipped left to right within its parent.
    std::vector<ObjectRef> todo(c.obj().children().begin(), c.obj().children().end());
    while (!todo.empty()) {
        const ObjectRef o = todo.back();
        todo.pop_back();
        if (!o) continue;
        if (const Ref<UiRect> r = o->getComponent<UiRect>()) {
            const glm::vec2 a = r->anchoredPosition(), mn = r->anchorMin(), mx = r->anchorMax(), pv = r->pivot();
            // Each new minimum comes from the old maximum, which keeps them in order: 0 to 0.25
            // becomes 0.75 to 1.
            r->setAnchors({1.0f - mx.x, mn.y}, {1.0f - mn.x, mx.y});
            r->setPivot({1.0f - pv.x, pv.y});
            r->setAnchoredPosition({-a.x, a.y});
        }
        // Children are visited even below an object without a UiRect.
        for (const ObjectRef& child : o->children()) todo.push_back(child);
    }
}

void TouchLayer::sample(Engine& e, Combined& out) {
    const float h = screenOf(e).y;
    out.axis("Horizontal", stickValue_.x);
    out.axis("Vertical", stickValue_.y);
    // Both axes are divided by the height, so equal drags turn equally either way: 108 pixels on a
    // screen 1080 high give 0.1.
    out.axis(kLookDragX, look_.x / h);
    out.axis(kLookDragY, look_.y / h);
    // Cleared once reported, so a finger at rest adds no further turn.
    look_ = glm::vec2(0.0f);
    buttons_.drain([&](std::string_view name, bool down) { out.button(name, down); });
    keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
    if (sitHeld_) out.key("c", true);
}

}  // namespace input::detail
}  // namespace wh
