// Private to the touch service: the layer the input service hands each frame's fingers and actions to.
// The fingers live in the UI's finger table; this layer gives each its owner and keeps what it holds.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/input/input.h"
#include "platform/touch/touch.h"
#include "platform/ui/ui.h"

namespace wh::touch::detail {

/// Named switches with a press latch: a press and release between two frames still reads as down once.
class Switches {
public:
    void set(std::string_view name, bool down);
    void releaseAll();
    /// Calls f(name, downThisFrame) for every switch and clears the latches.
    template <class F>
    void drain(F&& f) {
        for (Entry& s : list_) {
            f(std::string_view(s.name), s.held || s.pressed);
            s.pressed = false;
        }
    }

private:
    struct Entry {
        std::string name;
        bool held = false;
        bool pressed = false;
    };
    std::vector<Entry> list_;
};

class TouchLayer final : public input::Layer {
public:
    /// Hides or shows the play controls, takes the fingers through the UI (roles from its hit test),
    /// does the actions, and adds the stick, the camera drag and the held controls to `out`.
    void frame(Engine& e, const std::vector<input::PointerEvent>& pointers,
               const std::vector<input::ActionEvent>& actions, input::Sample& out) override;
    void setLeftHanded(bool on);
    bool leftHanded() const { return leftHanded_; }
    Ref<Button> focused() const { return focus_; }

    // Called by the components as they go live or leave.
    void track(TouchControls& c, bool live);
    void track(TouchStick& c, bool live);
    void track(InputControl& c, bool live);
    void track(UiPanel& c, bool live);
    void track(ShownInPlay& c, bool live);
    /// Hides the play controls (and what is shown only in play) while a panel is up, shows them again
    /// when none is, and lets go of the focus once its button is no longer offered. At the start of the
    /// input frame and again at the end of the frame, before it is drawn.
    void updateShown(UiSystem& ui);

    /// True for a button inside a TouchControls group (the play controls).
    static bool inPlayControls(const Button& b);

private:
    // A finger's owner, kept in UiFinger::role: the stick (landed on it, or the stick came to it), the
    // camera drag, a held button.
    enum Role { None = 0, Stick, StickCame, Look, Held };
    struct Tint {
        Ref<Image> image;
        glm::vec4 original{1.0f};
    };

    void finger(Engine& e, UiSystem& ui, const input::PointerEvent& ev, UiFinger& f);
    void down(Engine& e, UiSystem& ui, UiFinger& f);
    void move(UiFinger& f, glm::vec2 p);
    void up(UiFinger& f);
    void act(const input::ActionEvent& a);
    void sample(Engine& e, input::Sample& out);
    void releasePlayFingers(UiSystem& ui);
    void mirror(TouchControls& c, bool on);

    bool controlsShown() const;
    /// The open dialog on top (the top-most Modal, else the last panel shown); none when none is open.
    ObjectRef dialogOnTop() const;
    /// True for a button of the dialog `top` (dialogOnTop), or any button when `top` is none: keys and
    /// the focus reach nothing under (or beside) the top-most dialog.
    static bool offered(const Button& b, const ObjectRef& top);
    void hide(ShownInPlay& s, bool hidden);
    Ref<TouchStick> stick() const;
    /// The shown, interactable button that carries `shortcut`, top-most first; none if there is none.
    Ref<Button> shortcutButton(std::string_view shortcut) const;
    static bool isShown(const Button& b);
    void moveFocus(glm::vec2 dir);
    void setFocus(Ref<Button> b);
    static void tint(std::array<Tint, 10>& list, Ref<Button> b, bool on, glm::vec4 factor);

    std::vector<Ref<TouchControls>> groups_;
    std::vector<Ref<TouchStick>> sticks_;
    std::vector<Ref<InputControl>> controls_;
    std::vector<Ref<UiPanel>> panels_;
    std::vector<Ref<ShownInPlay>> playOnly_;
    Switches buttons_, keys_;
    std::vector<std::string> heldKeys_;  // keys a binding holds (Binding::holds)
    glm::vec2 stickValue_{0.0f};
    glm::vec2 look_{0.0f};  // pixels dragged since the last frame
    glm::vec3 stickHome_{0.0f};
    Ref<TouchStick> stickMoved_;
    bool leftHanded_ = false;
    Ref<Button> focus_;
    std::array<Tint, 10> focusTint_{};
};

}  // namespace wh::touch::detail
