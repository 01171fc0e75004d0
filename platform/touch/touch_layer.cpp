// The touch layer: who each finger of the UI's table belongs to (the stick, the camera drag or a
// button), the play controls shown or hidden, the left-handed mirror, and what they add to the input.
#include "platform/touch/detail/touch_layer.h"

#include <algorithm>

#include "platform/render/render.h"

namespace wh {

struct TouchControlsAccess {
    static bool& shown(TouchControls& c) { return c.shown_; }
    static bool& mirrored(TouchControls& c) { return c.mirrored_; }
    static bool& hidden(ShownInPlay& s) { return s.hidden_; }
    static std::vector<ComponentRef>& switchedOff(ShownInPlay& s) { return s.switchedOff_; }
};

namespace touch::detail {

namespace {
template <class T>
void trackIn(std::vector<Ref<T>>& list, T& c, bool live) {
    const Ref<T> ref(c.id());
    std::erase(list, ref);
    if (live) list.push_back(ref);
}

glm::vec2 screenOf(Engine& e) {
    const RenderSystem* r = e.system<RenderSystem>();
    return glm::vec2(r ? r->screenSize() : kDefaultScreenSize);
}

constexpr std::size_t kHand = 10;  // fingers past this many do nothing

// The stick's knob: its first child element that shows a picture; none when it has none.
ObjectRef knobOf(const TouchStick& s) {
    for (const ObjectRef& c : s.obj().children())
        if (c && c->getComponent<UiRect>() && c->getComponent<Image>()) return c;
    return {};
}

// The knob at `offset` pixels from the stick's centre, kept inside the ring.
void placeKnob(const TouchStick& s, glm::vec2 offset, float radius) {
    const ObjectRef knob = knobOf(s);
    if (!knob) return;
    const Ref<UiRect> r = knob->getComponent<UiRect>();
    const float reach = std::max(0.0f, radius - r->rect().size().x * 0.25f);
    const float len = glm::length(offset);
    if (len > reach) offset *= reach / len;
    const glm::vec3 centre = s.obj().position();
    knob->setPosition(glm::vec3(glm::vec2(centre) + offset, knob->position().z));
}
}  // namespace

void Switches::set(std::string_view name, bool down) {
    auto it = std::find_if(list_.begin(), list_.end(), [&](const Entry& s) { return s.name == name; });
    if (it == list_.end()) it = list_.insert(list_.end(), Entry{std::string(name)});
    if (down && !it->held) it->pressed = true;
    it->held = down;
}

void Switches::releaseAll() {
    for (Entry& s : list_) s.held = false;
}

void TouchLayer::frame(Engine& e, const std::vector<input::PointerEvent>& pointers,
                       const std::vector<input::ActionEvent>& actions, input::Sample& out) {
    UiSystem* ui = e.system<UiSystem>();
    if (ui) updateShown(*ui);
    // The actions first, so the fingers land on what they left on the screen, as the UI's presses do.
    for (const input::ActionEvent& a : actions) act(a);
    if (ui) ui->takeFingers(pointers, [&](const input::PointerEvent& ev, UiFinger& f) { finger(e, *ui, ev, f); });
    sample(e, out);
}

void TouchLayer::track(TouchControls& c, bool live) {
    trackIn(groups_, c, live);
    if (live && TouchControlsAccess::mirrored(c) != leftHanded_) mirror(c, leftHanded_);
}
void TouchLayer::track(TouchStick& c, bool live) { trackIn(sticks_, c, live); }
void TouchLayer::track(InputControl& c, bool live) { trackIn(controls_, c, live); }
void TouchLayer::track(UiPanel& c, bool live) { trackIn(panels_, c, live); }
void TouchLayer::track(ShownInPlay& c, bool live) { trackIn(playOnly_, c, live); }

bool TouchLayer::inPlayControls(const Button& b) {
    for (const SceneObject* cur = &b.obj(); cur; cur = cur->parent().get())
        if (cur->getComponent<TouchControls>()) return true;
    return false;
}

bool TouchLayer::controlsShown() const {
    return std::any_of(groups_.begin(), groups_.end(), [](const Ref<TouchControls>& g) { return g && g->shown(); });
}

Ref<TouchStick> TouchLayer::stick() const {
    for (const Ref<TouchStick>& s : sticks_)
        if (s && onShownCanvas(s->obj())) return s;
    return {};
}

void TouchLayer::updateShown(UiSystem& ui) {
    // Elements of an unloaded scene read as none; drop them.
    std::erase_if(groups_, [](const Ref<TouchControls>& r) { return !r; });
    std::erase_if(sticks_, [](const Ref<TouchStick>& r) { return !r; });
    std::erase_if(controls_, [](const Ref<InputControl>& r) { return !r; });
    std::erase_if(panels_, [](const Ref<UiPanel>& r) { return !r; });
    std::erase_if(playOnly_, [](const Ref<ShownInPlay>& r) { return !r; });
    const bool panelUp =
        std::any_of(panels_.begin(), panels_.end(), [](const Ref<UiPanel>& p) { return p && p->isActiveAndEnabled(); });
    for (const Ref<ShownInPlay>& s : playOnly_)
        if (ShownInPlay* p = s.get()) hide(*p, panelUp);
    // A focus left on a button that a dialog now covers (or that went) would ring what keys cannot reach.
    if (focus_ && !(isShown(*focus_) && offered(*focus_, dialogOnTop()))) setFocus({});
    bool hid = false;
    for (const Ref<TouchControls>& g : groups_) {
        if (!g) continue;
        bool& shown = TouchControlsAccess::shown(*g);
        if (shown == !panelUp) continue;
        shown = !panelUp;
        hid = hid || !shown;
        if (const Ref<Canvas> canvas = g->obj().getComponent<Canvas>()) canvas->setEnabled(shown);
    }
    if (hid) releasePlayFingers(ui);
}

void TouchLayer::hide(ShownInPlay& s, bool hidden) {
    bool& flag = TouchControlsAccess::hidden(s);
    std::vector<ComponentRef>& off = TouchControlsAccess::switchedOff(s);
    if (flag == hidden) return;
    flag = hidden;
    if (!hidden) {
        for (const ComponentRef& c : off)
            if (Component* k = c.get()) k->setEnabled(true);
        off.clear();
        return;
    }
    // Only what was on goes off, so showing it again leaves a script's own switches as they were.
    auto switchOff = [&off](const auto& list) {
        for (const auto& c : list)
            if (c && c->enabled()) {
                c->setEnabled(false);
                off.emplace_back(c.id());
            }
    };
    std::vector<ObjectRef> todo{s.object()};
    while (!todo.empty()) {
        const ObjectRef o = todo.back();
        todo.pop_back();
        if (!o) continue;
        switchOff(o->getComponents<Image>());
        switchOff(o->getComponents<Text>());
        switchOff(o->getComponents<Button>());
        for (const ObjectRef& child : o->children()) todo.push_back(child);
    }
}

void TouchLayer::releasePlayFingers(UiSystem& ui) {
    for (UiFinger& f : ui.fingers()) f.role = None;
    buttons_.releaseAll();
    keys_.releaseAll();
    heldKeys_.clear();
    stickValue_ = glm::vec2(0.0f);
    if (stickMoved_) {
        stickMoved_->obj().setPosition(stickHome_);
        placeKnob(*stickMoved_, glm::vec2(0.0f), 0.0f);
    }
    stickMoved_ = {};
}

void TouchLayer::finger(Engine& e, UiSystem& ui, const input::PointerEvent& ev, UiFinger& f) {
    switch (ev.phase) {
        case input::PointerEvent::Phase::Down:
            down(e, ui, f);
            break;
        case input::PointerEvent::Phase::Move:
            move(f, ev.at);
            break;
        case input::PointerEvent::Phase::Up:
            up(f);
            break;
        case input::PointerEvent::Phase::Tap:
            break;  // a press and release in one: the UI takes it; no stick, drag or hold comes of it
    }
}

void TouchLayer::down(Engine& e, UiSystem& ui, UiFinger& f) {
    if (ui.fingers().size() > kHand) return;  // more fingers than a hand has: the extra ones do nothing
    const glm::vec2 p = f.at;
    f.anchor = p;
    // What the player sees under the finger has it first (the UI presses and clicks buttons itself).
    const UiHit& hit = f.on;
    const bool onStick = hit.element && hit.element->getComponent<TouchStick>();
    if (hit.button) {
        f.role = Held;  // the UI draws it pressed while the finger stays on it
        if (const Ref<InputControl> c = hit.button->obj().getComponent<InputControl>()) {
            if (!c->button.empty()) buttons_.set(c->button, true);
            if (!c->key.empty()) keys_.set(c->key, true);
        }
        return;
    }
    if ((hit.element && !onStick) || !controlsShown()) return;
    const glm::vec2 screen = screenOf(e);
    const bool stickSide = leftHanded_ ? p.x >= screen.x * 0.5f : p.x < screen.x * 0.5f;
    const Ref<TouchStick> s = stick();
    if ((stickSide || onStick) && s && !stickMoved_) {
        f.role = onStick ? Stick : StickCame;
        f.on.element = s->object();  // the stick comes to the thumb: the finger rests on it
        stickMoved_ = s;
        stickHome_ = s->obj().position();
        s->obj().setPosition(glm::vec3(p, stickHome_.z));
        placeKnob(*s, glm::vec2(0.0f), 0.0f);
        stickValue_ = glm::vec2(0.0f);
        return;
    }
    f.role = Look;
}

void TouchLayer::move(UiFinger& f, glm::vec2 p) {
    if (f.role == Look) look_ += p - f.at;
    if ((f.role != Stick && f.role != StickCame) || !stickMoved_) return;
    const Ref<UiRect> r = stickMoved_->obj().getComponent<UiRect>();
    const float radius = std::max(1.0f, (r ? r->rect().size().x : 200.0f) * 0.5f);
    glm::vec2 offset = p - f.anchor;
    const float len = glm::length(offset);
    if (len > radius) {  // the stick follows a thumb dragged past its rim
        f.anchor += offset * (1.0f - radius / len);
        offset = p - f.anchor;
        stickMoved_->obj().setPosition(glm::vec3(f.anchor, stickHome_.z));
    }
    placeKnob(*stickMoved_, offset, radius);  // under the thumb, up to the rim
    const glm::vec2 v = offset / radius;
    const float m = glm::length(v);
    const float dz = stickMoved_->deadZone;
    stickValue_ = m <= dz ? glm::vec2(0.0f) : v * (std::min(1.0f, (m - dz) / (1.0f - dz)) / m);
}

void TouchLayer::up(UiFinger& f) {
    if (f.role == Stick || f.role == StickCame) {
        stickValue_ = glm::vec2(0.0f);
        if (stickMoved_) {
            stickMoved_->obj().setPosition(stickHome_);
            placeKnob(*stickMoved_, glm::vec2(0.0f), 0.0f);
        }
        stickMoved_ = {};
        if (f.role == StickCame) f.on.element = {};  // the stick went home from under the finger
    } else if (f.role == Held && f.on.button) {
        const Ref<InputControl> c = f.on.button->obj().getComponent<InputControl>();
        if (c && !c->button.empty()) buttons_.set(c->button, false);
        if (c && !c->key.empty()) keys_.set(c->key, false);
    }
    f.role = None;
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
            r->setAnchors({1.0f - mx.x, mn.y}, {1.0f - mn.x, mx.y});
            r->setPivot({1.0f - pv.x, pv.y});
            r->setAnchoredPosition({-a.x, a.y});
        }
        for (const ObjectRef& child : o->children()) todo.push_back(child);
    }
}

void TouchLayer::sample(Engine& e, input::Sample& out) {
    const float h = screenOf(e).y;
    out.axis("Horizontal", stickValue_.x);
    out.axis("Vertical", stickValue_.y);
    out.axis(input::kLookDragX, look_.x / h);
    out.axis(input::kLookDragY, look_.y / h);
    look_ = glm::vec2(0.0f);
    buttons_.drain([&](std::string_view name, bool down) { out.button(name, down); });
    keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
    for (const std::string& k : heldKeys_) out.key(k, true);
}

}  // namespace touch::detail
}  // namespace wh
