// The on-screen play controls and what fingers, the mouse, keys and gamepad buttons do on the screen: a
// floating stick on one half, hold and action buttons on the other, a camera drag on the free rest, and
// a visible focus that the arrow keys and the d-pad move between the buttons of menus and panels.
//
// Scenes mark their elements with the components below; the input service finds them while they are
// live. Fingers reach buttons through the UI's hit test, so only what the player sees takes a press.
#pragma once
#include <glm/glm.hpp>
#include <string>

#include "platform/core/component.h"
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
///   shortcut     the keyboard and gamepad action that presses it: "attack", "tongue", "run", "walk",
///                "pause", "back" or "confirm"
///   pressOnDown  the click comes as the finger lands (play controls), not as it lifts (menus)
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

namespace input {

/// The finger id the mouse uses (touches take 0 up).
inline constexpr int kMouseFinger = 100;

/// What keys and gamepad buttons do beside the axes and "Jump" (the layer decides what each means
/// on the screen at that moment).
enum class Action {
    Attack,     ///< F, gamepad X: the "attack" button
    Tongue,     ///< E, gamepad Y: the "tongue" button
    Run,        ///< Shift, a shoulder: "run" while held, "walk" when let go
    Escape,     ///< Esc, the phone's back key: "back" if a panel offers it, else "pause"
    Back,       ///< gamepad B: "back" if shown, else sit while held
    Pause,      ///< gamepad Start: "pause", or "back" on the pause panel
    Confirm,    ///< Enter, gamepad A: in menus and panels, the focused button (else "confirm")
    FocusLeft,  ///< arrows, d-pad: in menus and panels, move the focus
    FocusRight,
    FocusUp,
    FocusDown,
};

/// "attack", "tongue", ... "focus-down"; and back (false for an unknown name).
const char* actionName(Action a);
bool actionFromName(std::string_view name, Action& out);

}  // namespace input
}  // namespace wh
