// The on-screen play controls and what fingers, the mouse, keys and gamepad buttons do on the screen: a
// floating stick on one half, hold and action buttons on the other, a camera drag on the free rest, and
// a visible focus that the arrow keys and the d-pad move between the buttons of menus and panels.
//
// Scenes mark their elements with the components below; the touch service finds them while they are
// live. It sits above the UI and input: each finger gets its owner from the UI's one hit test, and the
// actions of keys and gamepad buttons come from the input service by name.
#pragma once
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/core/reflect.h"

namespace wh {

/// A HUD's group of play controls (registered "TouchControls"). It needs a Canvas on the same object,
/// which it switches off while a panel is shown, so the controls are neither drawn nor pressed then.
/// Left-handed, its elements are mirrored left to right.
class TouchControls : public Component {
public:
    static void describe(Describe<TouchControls>&) {}
    void onLive(bool live) override;
    /// True while the group is live and no panel is shown.
    bool shown() const { return shown_; }

private:
    friend struct TouchControlsAccess;
    bool shown_ = true;
    bool mirrored_ = false;
};

/// The floating stick (registered "TouchStick"), an element inside a TouchControls group. A thumb that
/// lands on the stick's half of the screen (left; right when left-handed) and on no button puts the
/// stick under it; dragging past the rim pulls the stick along. Its radius is half the element's width.
/// Its first child element with a picture, when it has one, is its knob: it follows the thumb up to
/// the rim and goes back to the centre when the thumb lifts.
/// Scene field: deadZone, 0..0.9 of the radius (default 0.15), inside which the stick reads 0.
class TouchStick : public Component {
public:
    static void describe(Describe<TouchStick>& d) { d.field("deadZone", &TouchStick::deadZone); }
    float deadZone = 0.15f;
    std::optional<std::string> validate() const override;
    void onLive(bool live) override;
};

/// What a UI button also stands for (registered "InputControl"), on an object with a Button.
/// Scene fields:
///   button       an input button held while a finger is on it ("Jump")
///   key          a key held while a finger is on it ("c")
///   shortcut     the keyboard and gamepad action that presses it: "pause", "back", "confirm", or an
///                action (or the `released` shortcut) of the game's bindings (input::setBindings). It
///                presses it while it is shown and, with a dialog open (Modal), only if it is the
///                dialog's own: what lies under or beside the top-most dialog is never reached.
class InputControl : public Component {
public:
    static void describe(Describe<InputControl>& d) {
        d.field("button", &InputControl::button)
            .field("key", &InputControl::key)
            .field("shortcut", &InputControl::shortcut);
    }
    std::string button;
    std::string key;
    std::string shortcut;
    std::optional<std::string> validate() const override;
    void onLive(bool live) override;
};

/// A panel (registered "UiPanel"): while one is active, the play controls hide.
class UiPanel : public Component {
public:
    static void describe(Describe<UiPanel>&) {}
    void onLive(bool live) override;
};

/// An element outside the play controls' group that hides with them while a panel is shown (registered
/// "ShownInPlay"; the HUD's pause button): its pictures, texts and buttons, and those of the elements
/// below it, are switched off then, so nothing drawn over the game looks pressable and is not. They
/// hide in the frame the panel opens, before it is drawn.
class ShownInPlay : public Component {
public:
    static void describe(Describe<ShownInPlay>&) {}
    void onLive(bool live) override;
    /// False while a panel hides it.
    bool shown() const { return !hidden_; }

private:
    friend struct TouchControlsAccess;
    bool hidden_ = false;
    std::vector<ComponentRef> switchedOff_;  // what hiding switched off, switched on again when shown
};

class Button;

namespace touch::detail {
class TouchLayer;
}

/// The touch service: the play controls' fingers (stick, camera drag, held buttons), what action keys
/// and gamepad buttons press on the screen, and the menu focus. It runs inside the input service's
/// frame step (input::Layer), before every other service's, so a press lands where it always has.
/// Added by installTouch.
class TouchSystem final : public EngineSystem {
public:
    TouchSystem();
    ~TouchSystem() override;

    /// Stick on the right half and the play controls mirrored (the left-handed layout).
    void setLeftHanded(bool on);
    bool leftHanded() const;
    /// The button the keyboard or d-pad focus is on in menus and panels; none when there is none.
    Ref<Button> focused() const;

    touch::detail::TouchLayer& layer() { return *layer_; }

    /// Last in the frame, before it is drawn: a panel opened in this frame hides the play controls now.
    void endFrame(Engine& e) override;

private:
    std::unique_ptr<touch::detail::TouchLayer> layer_;
};

/// Adds the touch service to `e` (idempotent), after the UI (installUi, which brings input), and
/// registers TouchControls, TouchStick, InputControl, UiPanel and ShownInPlay.
void installTouch(Engine& e);

/// The running engine's touch service; null when there is none.
TouchSystem* touchSystem();

}  // namespace wh
