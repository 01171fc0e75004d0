// Private to the input kit: the touch layer. Fingers, the mouse and action keys are queued as they
// arrive and handled at the start of a frame, so a live run and its replay see them at the same moment.
#pragma once
#include <array>
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/handle.h"
#include "platform/input/input.h"
#include "platform/input/input_state.h"
#include "platform/input/touch.h"
#include "platform/ui/ui.h"

namespace wh::input::detail {

/// One queued action of a key or gamepad button.
struct ActionEvent {
    Action action = Action::Attack;
    bool down = false;
};

class TouchLayer {
public:
    TouchLayer();
    void queue(const ActionEvent& ev);
    /// Takes this frame's fingers (`pointers`, as the UI will take them too) and the queued actions
    /// (calling `seen` for each action, in order), and writes the stick, the camera drag and the held
    /// controls into `out`.
    template <class F>
    void frame(Engine& e, Combined& out, const std::vector<PointerEvent>& pointers, F&& seen) {
        updateShown();
        for (const PointerEvent& p : pointers) handle(e, p);
        for (std::size_t i = 0; i < queue_.size(); ++i) {
            seen(queue_[i]);
            act(queue_[i].action, queue_[i].down);
        }
        queue_.clear();
        sample(e, out);
    }
    void setLeftHanded(bool on);
    bool leftHanded() const { return leftHanded_; }
    Ref<Button> focused() const { return focus_; }

    // Called by the components as they go live or leave.
    void track(TouchControls& c, bool live);
    void track(TouchStick& c, bool live);
    void track(InputControl& c, bool live);
    void track(UiPanel& c, bool live);

private:
    enum class Role { None, Stick, Look, Button };
    struct Finger {
        bool used = false;
        int id = 0;
        Role role = Role::None;
        glm::vec2 origin{0.0f}, last{0.0f};
        Ref<wh::Button> button;
    };
    struct Tint {
        Ref<Image> image;
        glm::vec4 original{1.0f};
    };

    void updateShown();
    void handle(Engine& e, const PointerEvent& ev);
    void down(Engine& e, int id, glm::vec2 p);
    void move(Finger& f, glm::vec2 p);
    void up(Finger& f);
    void act(Action a, bool down);
    void sample(Engine& e, Combined& out);
    void releasePlayFingers();
    void mirror(TouchControls& c, bool on);

    bool controlsShown() const;
    Ref<TouchStick> stick() const;
    /// The shown, interactable button that carries `shortcut`, top-most first; none if there is none.
    Ref<wh::Button> shortcutButton(std::string_view shortcut) const;
    static bool isShown(const wh::Button& b);
    void moveFocus(glm::vec2 dir);
    void setFocus(Ref<wh::Button> b);
    static void tint(std::array<Tint, 10>& list, Ref<wh::Button> b, bool on, glm::vec4 factor);
    Finger* finger(int id);

    std::vector<ActionEvent> queue_;
    std::array<Finger, 10> fingers_{};
    std::vector<Ref<TouchControls>> groups_;
    std::vector<Ref<TouchStick>> sticks_;
    std::vector<Ref<InputControl>> controls_;
    std::vector<Ref<UiPanel>> panels_;
    Switches buttons_{false}, keys_{true};
    glm::vec2 stickValue_{0.0f};
    glm::vec2 look_{0.0f};  // pixels dragged since the last frame
    glm::vec3 stickHome_{0.0f};
    Ref<TouchStick> stickMoved_;
    bool leftHanded_ = false;
    bool sitHeld_ = false;  // gamepad B held as sit
    Ref<wh::Button> focus_;
    std::array<Tint, 10> focusTint_{};
};

/// The running engine's touch layer; null without an input service.
TouchLayer* touchLayer();

}  // namespace wh::input::detail
