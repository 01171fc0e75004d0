// The input kit: named axes (-1..1), buttons and keys, read by scripts once per frame from every source
// combined: keyboard and gamepads (through SDL, when a window runs), the on-screen controls and a scripted
// timeline (tests, the headless runner); raw fingers and named actions for the layer above.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"

namespace wh {

class Input;
namespace input::detail {
class Combined;
}  // namespace input::detail

namespace input {

/// The finger id the mouse uses (touches take 0 up).
inline constexpr int kMouseFinger = 100;

/// The camera's axes: the right stick as a turn rate (-1..1), and a drag on the free part of the screen
/// as this frame's movement in shares of the screen's height (right and up positive).
inline constexpr std::string_view kLookX = "LookHorizontal";
inline constexpr std::string_view kLookY = "LookVertical";
inline constexpr std::string_view kLookDragX = "LookDragHorizontal";
inline constexpr std::string_view kLookDragY = "LookDragVertical";

/// What a scripted event changes: a named control, or a finger on the screen.
enum class Control { Axis, Button, Key, Pointer, Action };

/// A finger on the screen (a touch, a scripted tap, a mouse press), in pixels with the origin at the
/// bottom left of the screen. The UI service takes each one through its hit test.
struct PointerEvent {
    enum class Phase { Down, Move, Up, Tap };
    Phase phase = Phase::Tap;
    int finger = 0;  ///< touch id; a tap uses no finger of its own
    glm::vec2 at{0.0f};
    /// A tap aimed at the centre of the element of this name as the screen shows it now (resolved by
    /// the UI when the tap lands, then hit-tested like any other tap); empty for a tap at `at`.
    std::string onName;
};

/// When a scripted event takes effect: at an engine frame number (Time::frameCount) or at the first
/// frame whose real time (Time::realtime, seconds) has reached `time` (exact on the engine's virtual
/// clock; with an outside clock up to one frame late, never early).
struct When {
    bool byTime = false;
    long long frame = 0;
    double time = 0.0;
};
inline When atFrame(long long frame) { return {false, frame, 0.0}; }
inline When atTime(double seconds) { return {true, 0, seconds}; }

/// One change of a scripted timeline. Values hold until a later event changes them.
struct ScriptEvent {
    When when;
    Control control = Control::Axis;
    std::string name;      ///< axis or button name as the game reads it; key names are lowercase ("c");
                           ///< an action's name ("attack", "confirm")
    float value = 0.0f;    ///< axis: the new value, clamped to -1..1 (NaN reads 0, with a warning)
    bool down = false;     ///< button, key: held from now on, or released
    bool tap = false;      ///< button, key: down for this one frame, then up
    PointerEvent pointer;  ///< Control::Pointer: the finger
};

/// A scripted timeline built in code (tests). Events due in the same frame apply in the order given.
struct Script {
    std::vector<ScriptEvent> events;

    Script& axis(When when, std::string name, float value);
    Script& button(When when, std::string name, bool down);
    Script& tapButton(When when, std::string name);
    Script& key(When when, std::string name, bool down);
    Script& tapKey(When when, std::string name);
    /// A press and release at a screen point (pixels, origin bottom left).
    Script& tap(When when, glm::vec2 at);
    /// A tap at the centre of the named element's on-screen rectangle, through the same hit test.
    Script& tapOn(When when, std::string name);
    /// A held or dragged finger.
    Script& touch(When when, int finger, PointerEvent::Phase phase, glm::vec2 at);
    /// What an action key or gamepad button does, going down or up.
    Script& action(When when, std::string name, bool down);
};

/// The actions the kit binds itself: moving about menus and panels. Esc and the phone's back key give
/// "escape", gamepad Start "pause", Enter and gamepad A "confirm", the arrows, WASD and the d-pad the
/// focus moves. The game's bindings (setBindings) add the rest.
inline constexpr std::string_view kEscape = "escape";
inline constexpr std::string_view kPause = "pause";
inline constexpr std::string_view kConfirm = "confirm";
inline constexpr std::string_view kFocusLeft = "focus-left";
inline constexpr std::string_view kFocusRight = "focus-right";
inline constexpr std::string_view kFocusUp = "focus-up";
inline constexpr std::string_view kFocusDown = "focus-down";

/// An action the game binds to keys and gamepad buttons. The kit turns the keys into the action's name;
/// the layer above it (the on-screen controls) decides what the name does on the screen: it presses the
/// shown button whose shortcut is `action`, `released` when it lets go, and without such a button,
/// while the play controls are shown, holds the key `holds`.
struct Binding {
    std::string action;                ///< its name in timelines and recordings ("attack")
    std::vector<std::string> keys;     ///< keys by position, named as SDL names scancodes, any case ("F")
    std::vector<std::string> buttons;  ///< gamepad buttons as SDL names them ("x", "leftshoulder")
    std::string released;              ///< the shortcut pressed when it lets go ("walk"); empty: none
    std::string holds;                 ///< a key held while it is down and no button took it ("c")
};

/// Replaces the game's bindings (process-wide, like the class registry; they may be set before any
/// engine runs). A key or button name SDL does not know is left out with one warning.
void setBindings(std::vector<Binding> bindings);
const std::vector<Binding>& bindings();
/// The binding of this action name; null for a name the game did not bind.
const Binding* binding(std::string_view action);
/// True for the kit's own actions and the game's bound ones.
bool knowsAction(std::string_view action);

/// An action key or gamepad button that went down or up.
struct ActionEvent {
    std::string action;
    bool down = false;
};

/// Where the layer above the kit adds this frame's values (see Input::setLayer). Axes combine by the
/// largest magnitude, buttons and keys are down when any source holds them.
class Sample {
public:
    void axis(std::string_view name, float value);
    void button(std::string_view name, bool down);
    void key(std::string_view name, bool down);

private:
    friend class wh::Input;
    explicit Sample(detail::Combined& c) : c_(&c) {}
    detail::Combined* c_;
};

/// The layer above the kit that turns fingers and actions into presses (the on-screen controls).
class Layer {
public:
    virtual ~Layer() = default;
    /// Called once a frame inside Input::beginFrame, after the timeline and the on-screen values are
    /// sampled and before the keyboard and gamepads are: the frame's fingers and actions in the order
    /// they happened, and where to add what the layer holds. What it presses happens there, before any
    /// later service's frame step.
    virtual void frame(Engine& e, const std::vector<PointerEvent>& pointers, const std::vector<ActionEvent>& actions,
                       Sample& out) = 0;
};

/// The state the on-screen controls (virtual joystick, buttons) write; drawn by the UI, usable headless.
/// Writes take effect at the next frame; a press and release between two frames still reads as down
/// for one frame. Values are clamped to -1..1; NaN is refused (one warning per axis) and reads 0.
class OnScreenControls {
public:
    OnScreenControls();
    ~OnScreenControls();
    OnScreenControls(const OnScreenControls&) = delete;
    OnScreenControls& operator=(const OnScreenControls&) = delete;

    /// The virtual joystick: x feeds "Horizontal", y (up positive) feeds "Vertical".
    void setStick(float x, float y);
    void setAxis(std::string_view name, float value);
    void setButton(std::string_view name, bool down);
    /// A control that stands for a keyboard key (the crouch toggle is key "c").
    void setKey(std::string_view name, bool down);
    /// Stick centred, every button and key up (the controls are hidden, the app left the foreground).
    void releaseAll();

    float axis(std::string_view name) const;
    bool button(std::string_view name) const;
    bool key(std::string_view name) const;

private:
    friend class wh::Input;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace input

/// The input service: samples every source at the start of each frame (beginFrame), so every script
/// sees one state for the whole frame, its fixed steps included. Added by installInput.
///
/// Sources combine: for an axis the value of largest magnitude wins; buttons and keys are down when any
/// source holds them. A name no source knows reads neutral, with one warning per name.
class Input final : public EngineSystem {
public:
    Input();
    ~Input() override;

    void beginFrame(Engine& e) override;
    void endFrame(Engine& e) override;

    /// -1..1; 0 for an unknown name.
    float axis(std::string_view name) const;
    /// Went down in this frame / is down / went up in this frame.
    bool buttonDown(std::string_view name) const;
    bool buttonHeld(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    /// Keys by their lowercase name as SDL gives it ("c", "space", "left shift"); any case is accepted.
    bool keyDown(std::string_view name) const;
    bool keyHeld(std::string_view name) const;
    bool keyUp(std::string_view name) const;

    input::OnScreenControls& onScreen();

    /// The fingers that landed, moved or lifted this frame, in the order they happened (the scripted
    /// timeline's first). The UI service takes them through its hit test at the start of the frame.
    const std::vector<input::PointerEvent>& pointerEvents() const;
    /// The actions of this frame, in the order they happened (the keyboard's and gamepads' first).
    const std::vector<input::ActionEvent>& actionEvents() const;
    /// The layer that takes each frame's fingers and actions first (see input::Layer); null takes it
    /// off. It must outlive the service or be taken off first.
    void setLayer(input::Layer* layer);
    /// A source outside the kit (the window's touch and mouse events) adds a finger event; it is
    /// delivered in the next frame.
    void pushPointer(const input::PointerEvent& event);

    /// Replaces the scripted timeline with one parsed from JSON:
    ///   {"events": [{"frame": 10, "axis": "Vertical", "value": 1},
    ///               {"time": 2.5, "button": "Jump", "down": true},
    ///               {"frame": 30, "key": "c", "tap": true},
    ///               {"frame": 40, "tap": [640, 360]},
    ///               {"frame": 50, "tapOn": "PlayButton"},
    ///               {"frame": 60, "touch": {"id": 0, "phase": "down", "at": [200, 150]}}]}
    /// Each event has "frame" (engine frame number) or "time" (real seconds); "axis" with "value", or
    /// "button" / "key" with "down" (true, false) or "tap" (true: down for one frame); or a finger:
    /// "tap" [x, y] (pixels, origin bottom left), "tapOn" an element's name, "touch" with "id" (>= 0),
    /// "phase" ("down", "move", "up") and "at" [x, y]. Frames and times
    /// are the engine's own, not counted from the load; events already past apply at the next frame.
    /// Returns "" on success, else "LABEL: POINTER: what was expected"; a rejected text leaves the
    /// current timeline as it was.
    std::string loadScript(std::string_view json, const std::string& label = "input script");
    /// The same from a file; errors name the file.
    std::string loadScriptFile(const std::string& path);
    /// Replaces the scripted timeline (its values restart neutral).
    void setScript(input::Script script);
    void clearScript();
    /// True when every event of the timeline has taken effect (or there is none).
    bool scriptDone() const;

    /// Starts the keyboard and gamepad source; call once SDL runs (a window is up). False, with a
    /// warning, when SDL is not initialised: headless there is no such source.
    bool attachSdl();
    /// Before SDL shuts down: closes the gamepads and drops the source.
    void detachSdl();
    bool sdlAttached() const;
    /// The app loop passes every SDL_Event* it polls (as const void*, to keep SDL out of this header).
    /// Ignored while no SDL source is attached.
    void handleSdlEvent(const void* sdlEvent);

    /// An action key or gamepad button went down or up (keyboard and gamepad do this through SDL).
    /// Queued, and handed on at the start of the next frame in the order given.
    void action(std::string_view name, bool down);

    /// Hears, at the start of each frame, what came in that frame as timeline events (the session
    /// recorder): the fingers and the actions, the timeline's and the outside ones, and every change of
    /// an axis, button or key that the timeline and the keyboard and gamepads held together. Played back
    /// as a timeline, they give the same frame.
    struct FrameListener {
        virtual ~FrameListener() = default;
        virtual void events(long long frame, const std::vector<input::ScriptEvent>& events) = 0;
    };
    /// Null stops listening; the listener must outlive the service or be taken off first.
    void setFrameListener(FrameListener* listener);

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

/// Adds the input service to `e` (idempotent).
void installInput(Engine& e);

namespace input {

// Scripts' shorthands, on the running engine. Without an engine or an input service they read neutral.
float axis(std::string_view name);
bool buttonDown(std::string_view name);
bool buttonHeld(std::string_view name);
bool buttonUp(std::string_view name);
bool keyDown(std::string_view name);
bool keyHeld(std::string_view name);
bool keyUp(std::string_view name);

/// The running engine's on-screen controls. Without an input service: a detached stand-in (one warning).
OnScreenControls& onScreen();
/// Input::loadScript / loadScriptFile / setScript on the running engine; an error when none runs.
std::string loadScript(std::string_view json, const std::string& label = "input script");
std::string loadScriptFile(const std::string& path);
void setScript(Script script);
/// Input::handleSdlEvent on the running engine (the app loop's hook).
void handleSdlEvent(const void* sdlEvent);

}  // namespace input
}  // namespace wh
