// What action keys and gamepad buttons press on the screen: the shown button that carries the action as
// its shortcut, and in menus and panels a visible focus that the arrows and the d-pad move; with a dialog
// open, only the dialog's own buttons.
#include <algorithm>
#include <cmath>

#include "platform/touch/detail/touch_layer.h"

namespace wh::touch::detail {

namespace {
// The focused button is lit a little, and the UI rings it (UiSystem::setFocusRing).
constexpr glm::vec4 kFocusLook{1.18f, 1.18f, 1.18f, 1.0f};

// Where the button shows on the screen (world canvases too), as the hit test sees it.
bool screenCentre(const Button& b, glm::vec2& out) {
    ScreenQuad q;
    if (!screenQuad(b.obj(), q)) return false;
    out = (q.corners[0] + q.corners[1] + q.corners[2] + q.corners[3]) * 0.25f;
    return true;
}
}  // namespace

bool TouchLayer::isShown(const Button& b) {
    glm::vec2 c;
    return b.interactable && screenCentre(b, c) && buttonAt(c) == Ref<Button>(b.id());
}

ObjectRef TouchLayer::dialogOnTop() const {
    // The top-most Modal; a panel without one counts while no dialog is open.
    const UiSystem* ui = uiSystem();
    ObjectRef top = ui ? ui->topModal() : ObjectRef{};
    if (!top)
        for (const Ref<UiPanel>& p : panels_)
            if (p && p->isActiveAndEnabled()) top = p->object();
    return top;
}

bool TouchLayer::offered(const Button& b, const ObjectRef& top) {
    if (!top) return true;
    for (ObjectRef cur = b.obj().self(); cur; cur = cur->parent())
        if (cur == top) return true;
    return false;
}

Ref<Button> TouchLayer::shortcutButton(std::string_view shortcut) const {
    const ObjectRef top = dialogOnTop();
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        const InputControl* c = it->get();
        if (!c || c->shortcut != shortcut) continue;
        const Ref<Button> b = c->obj().getComponent<Button>();
        if (b && isShown(*b) && offered(*b, top)) return b;
    }
    return {};
}

void TouchLayer::act(const input::ActionEvent& a) {
    auto click = [](Ref<Button> b) { return b && b->click(); };
    const std::string_view name = a.action;
    const bool isDown = a.down;
    if (name == input::kEscape) {
        if (isDown && !click(shortcutButton("back"))) click(shortcutButton("pause"));
    } else if (name == input::kPause) {
        if (isDown && !click(shortcutButton("pause"))) click(shortcutButton("back"));
    } else if (name == input::kConfirm) {
        if (!isDown || controlsShown()) return;
        if (focus_ && isShown(*focus_) && offered(*focus_, dialogOnTop())) {
            focus_->click();
        } else if (!click(shortcutButton("confirm"))) {
            moveFocus(glm::vec2(0.0f));
        }
    } else if (name == input::kFocusLeft || name == input::kFocusRight || name == input::kFocusUp ||
               name == input::kFocusDown) {
        if (!isDown || controlsShown()) return;
        moveFocus(name == input::kFocusLeft    ? glm::vec2(-1, 0)
                  : name == input::kFocusRight ? glm::vec2(1, 0)
                  : name == input::kFocusUp    ? glm::vec2(0, 1)
                                               : glm::vec2(0, -1));
    } else if (const input::Binding* b = input::binding(name)) {
        // The game's action: its button; else, on the play screen, the key it holds.
        if (isDown) {
            if (!click(shortcutButton(b->action)) && !b->holds.empty() && controlsShown() &&
                std::find(heldKeys_.begin(), heldKeys_.end(), b->holds) == heldKeys_.end())
                heldKeys_.push_back(b->holds);
        } else {
            if (!b->released.empty()) click(shortcutButton(b->released));
            if (!b->holds.empty()) std::erase(heldKeys_, b->holds);
        }
    }
}

void TouchLayer::moveFocus(glm::vec2 dir) {
    const UiSystem* ui = uiSystem();
    if (!ui) return;
    // While a dialog or panel is up, the focus stays on its buttons.
    const ObjectRef top = dialogOnTop();
    const bool haveFocus = focus_ && isShown(*focus_) && offered(*focus_, top);
    glm::vec2 from(0.0f);
    if (haveFocus) screenCentre(*focus_, from);
    Ref<Button> best;
    float bestScore = 0.0f;
    for (const Ref<Button>& ref : ui->buttons()) {
        const Button* b = ref.get();
        if (!b || !isShown(*b) || !offered(*b, top) || (haveFocus && ref == focus_)) continue;
        glm::vec2 c;
        screenCentre(*b, c);
        float score = 0.0f;
        if (!haveFocus || dir == glm::vec2(0.0f)) {
            score = -c.y * 4.0f + c.x;  // no focus yet: the top-left button first
        } else {
            const glm::vec2 d = c - from;
            const float along = glm::dot(d, dir);
            if (along <= 1.0f) continue;
            score = along + 2.0f * std::fabs(dir.x * d.y - dir.y * d.x);
        }
        if (!best || score < bestScore) {
            best = ref;
            bestScore = score;
        }
    }
    if (best) setFocus(best);
}

void TouchLayer::setFocus(Ref<Button> b) {
    if (focus_ == b) return;
    tint(focusTint_, focus_, false, kFocusLook);
    focus_ = b;
    tint(focusTint_, focus_, true, kFocusLook);
    if (UiSystem* ui = uiSystem()) ui->setFocusRing(focus_);
}

void TouchLayer::tint(std::array<Tint, 10>& list, Ref<Button> b, bool on, glm::vec4 factor) {
    const Ref<Image> image = b ? b->obj().getComponent<Image>() : Ref<Image>{};
    if (!image) return;
    for (Tint& t : list)
        if (t.image == image) {
            if (!on) {
                image->color = t.original;
                t = Tint{};
            }
            return;
        }
    if (!on) return;
    for (Tint& t : list)
        if (!t.image) {
            t = Tint{image, image->color};
            image->color *= factor;
            return;
        }
}

}  // namespace wh::touch::detail
