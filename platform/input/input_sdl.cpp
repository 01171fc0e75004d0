// Keyboard and gamepads through SDL: arrow keys / WASD and the left stick (or d-pad) feed the axes,
// space and the A button feed "Jump", and every key is also reported by its lowercase SDL name.
#include "platform/input/detail/input_sdl.h"

#include <SDL.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"

namespace wh::input::detail {

namespace {

// A press between two samples still reads as down for one frame.
struct Latch {
    bool held = false;
    bool pressed = false;
    // A press is remembered on the change from up to down, so a second down while held adds
    // nothing. Down followed by up before the next sample leaves held false and pressed true.
    void set(bool down) {
        if (down && !held) pressed = true;
        held = down;
    }
    // Reading uses up the press, so take each latch once per sample. After a quick tap the first
    // call gives true and the second false; a key still held keeps giving true.
    bool take() {
        const bool v = held || pressed;
        pressed = false;
        return v;
    }
};

// DirCount sizes the latch arrays, and NoDir shares its value, 4, one past their end. A table
// entry's dir must therefore be compared with NoDir before it is used as an index.
enum Dir { Left, Right, Up, Down, DirCount, NoDir = DirCount };

// What each key does, by position rather than letter, so the axes sit under the same fingers on every
// layout: a direction of the axes, "Jump", and the kit's own action.
struct KeyUse {
    SDL_Scancode code;
    Dir dir;
    bool jump;
    // Null when the key raises no built-in action, as for space.
    const char* action;
};
constexpr KeyUse kKeys[] = {
    {SDL_SCANCODE_LEFT, Left, false, "focus-left"},    {SDL_SCANCODE_A, Left, false, "focus-left"},
    {SDL_SCANCODE_RIGHT, Right, false, "focus-right"}, {SDL_SCANCODE_D, Right, false, "focus-right"},
    {SDL_SCANCODE_UP, Up, false, "focus-up"},          {SDL_SCANCODE_W, Up, false, "focus-up"},
    {SDL_SCANCODE_DOWN, Down, false, "focus-down"},    {SDL_SCANCODE_S, Down, false, "focus-down"},
    {SDL_SCANCODE_SPACE, NoDir, true, nullptr},        {SDL_SCANCODE_ESCAPE, NoDir, false, "escape"},
    {SDL_SCANCODE_AC_BACK, NoDir, false, "escape"},    {SDL_SCANCODE_RETURN, NoDir, false, "confirm"},
    {SDL_SCANCODE_KP_ENTER, NoDir, false, "confirm"},
};
// Gives null for a key without a table entry, so callers test the pointer first. The result points
// into the constant table and stays valid.
const KeyUse* keyUse(SDL_Scancode code) {
    for (const KeyUse& k : kKeys)
        if (k.code == code) return &k;
    return nullptr;
}

// The same for gamepad buttons: A jumps and confirms, Start pauses, the d-pad steers and moves the focus.
struct PadUse {
    SDL_GameControllerButton button;
    Dir dir;
    bool jump;
    const char* action;
};
constexpr PadUse kPadButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, NoDir, true, "confirm"},
    {SDL_CONTROLLER_BUTTON_START, NoDir, false, "pause"},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, Left, false, "focus-left"},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, Right, false, "focus-right"},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, Up, false, "focus-up"},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Down, false, "focus-down"},
};
const PadUse* padUse(Uint8 button) {
    for (const PadUse& p : kPadButtons)
        if (p.button == button) return &p;
    return nullptr;
}

constexpr float kStickDeadZone = 0.2f;  // worn sticks rest a little off centre

struct Pad {
    SDL_JoystickID id = -1;
    // Such a pad is one whose events reached pad() before open() stored a handle for it.
    SDL_GameController* handle = nullptr;  // null for a pad we only hear events from
    float x = 0.0f, y = 0.0f;              // left stick, SDL's sense (y down)
    float rx = 0.0f, ry = 0.0f;            // right stick (the camera)
    Latch a;
    Latch dpad[DirCount];
};

class SdlInput final : public SdlSource {
public:
    SdlInput(bool ownsPads, SdlHooks hooks) : ownsPads_(ownsPads), hooks_(std::move(hooks)) {
        // On failure SDL_NumJoysticks gives a negative number, and the loop then does not run.
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) open(i);
    }

    ~SdlInput() override {
        // The handles are closed while the gamepad subsystem still runs. It is shut down
        // afterwards, and only if create() was what started it.
        for (Pad& p : pads_)
            if (p.handle) SDL_GameControllerClose(p.handle);
        if (ownsPads_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }

    void handle(const void* event) override {
        if (!event) return;
        const SDL_Event& ev = *static_cast<const SDL_Event*>(event);
        switch (ev.type) {
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                // Auto-repeat is dropped here because keyAction has no latch of its own: each
                // repeat would reach the action hook as another down.
                if (ev.key.repeat) break;
                const bool down = ev.type == SDL_KEYDOWN;
                const KeyUse* use = keyUse(ev.key.keysym.scancode);
                // A direction or jump is fed even when a binding claims the same key; bindings
                // take precedence in keyAction alone.
                if (use && use->dir != NoDir) keyDir_[use->dir].set(down);
                if (use && use->jump) jumpKey_.set(down);
                // The name comes from the key code, which follows the layout, while the axes use
                // the scancode, which follows the position. On a French layout the key in the A
                // position steers left but is reported as "q".
                const char* name = SDL_GetKeyName(ev.key.keysym.sym);
                if (name && *name) keys_.set(name, down);
                keyAction(ev.key.keysym.scancode, use, down);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                if (ev.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // the mouse speaks for itself
                const glm::vec2 screen = hooks_.screen();
                // Only a landing finger may claim a slot. Moves and lifts of a finger that never
                // got one give -1 and are ignored.
                const int id = fingerSlot(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
                if (id < 0) break;
                const auto phase = ev.type == SDL_FINGERDOWN ? PointerEvent::Phase::Down
                                   : ev.type == SDL_FINGERUP ? PointerEvent::Phase::Up
                                                             : PointerEvent::Phase::Move;
                // SDL gives 0..1 from the top left; the screen's origin is the bottom left.
                pointer(id, phase, {ev.tfinger.x * screen.x, (1.0f - ev.tfinger.y) * screen.y});
                // The slot is freed after the Up has been sent, so the number still belongs to
                // this finger while the hook runs.
                if (ev.type == SDL_FINGERUP) fingers_[static_cast<std::size_t>(id)] = kFreeSlot;
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                // SDL can also report touches as mouse events. Those are skipped, since the finger
                // events above already carry them and a touch would otherwise count twice.
                if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT) break;
                mouseDown_ = ev.type == SDL_MOUSEBUTTONDOWN;
                pointer(kMouseFinger, mouseDown_ ? PointerEvent::Phase::Down : PointerEvent::Phase::Up,
                        mousePoint(ev.button.windowID, ev.button.x, ev.button.y));
                break;
            case SDL_MOUSEMOTION:
                // Movement counts only while the left button is down, so the mouse behaves like a
                // finger, which has no hover.
                if (ev.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
                pointer(kMouseFinger, PointerEvent::Phase::Move,
                        mousePoint(ev.motion.windowID, ev.motion.x, ev.motion.y));
                break;
            case SDL_CONTROLLERDEVICEADDED:
                // For an added device, which is a device index; for the removal below and for the
                // axis and button events it is the instance id. That is why this goes through
                // open() and the others compare ids.
                open(ev.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it =
                    std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == ev.cdevice.which; });
                if (it != pads_.end()) {
                    if (it->handle) SDL_GameControllerClose(it->handle);
                    // Dropping the record also drops its last stick and button state, so a pad
                    // unplugged with the stick pushed over does not go on steering.
                    pads_.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                Pad& p = pad(ev.caxis.which);
                // SDL's range is -32768 to 32767, so full left divides to slightly below -1 and
                // the clamp brings it back to -1.
                const float v = std::clamp(ev.caxis.value / 32767.0f, -1.0f, 1.0f);
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p.x = v;
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p.y = v;
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTX) p.rx = v;
                if (ev.caxis.axis == SDL_CONTROLLER_AXIS_RIGHTY) p.ry = v;
                break;
            }
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP: {
                Pad& p = pad(ev.cbutton.which);
                const bool down = ev.type == SDL_CONTROLLERBUTTONDOWN;
                const PadUse* use = padUse(ev.cbutton.button);
                padAction(ev.cbutton.button, use, down);
                if (use && use->dir != NoDir) p.dpad[use->dir].set(down);
                if (use && use->jump) p.a.set(down);
                break;
            }
            case SDL_WINDOWEVENT:
                // Only the keyboard is let go here; gamepads, fingers and the mouse keep their
                // state when the window loses focus.
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseKeys();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                releaseKeys();
                liftEverything();
                break;
            default:
                break;
        }
    }

    // Offers each source's value separately and lets Combined pick the strongest, so keys, stick
    // and d-pad do not add up. It uses up the latched presses, so a second call in the same frame
    // would miss quick taps.
    void sample(Combined& out) override {
        out.axis("Horizontal", dirAxis(keyDir_[Right], keyDir_[Left]));
        out.axis("Vertical", dirAxis(keyDir_[Up], keyDir_[Down]));
        bool jump = jumpKey_.take();
        for (Pad& p : pads_) {
            const glm::vec2 left = deadZoned(p.x, -p.y);  // the game's Vertical is up-positive
            out.axis("Horizontal", left.x);
            out.axis("Vertical", left.y);
            const glm::vec2 right = deadZoned(p.rx, -p.ry);
            out.axis(kLookX, right.x);
            out.axis(kLookY, right.y);
            out.axis("Horizontal", dirAxis(p.dpad[Right], p.dpad[Left]));
            out.axis("Vertical", dirAxis(p.dpad[Up], p.dpad[Down]));
            // The take comes first on purpose. Written the other way round, a jump already found
            // would skip it, and this pad's press would stay latched and show up as a jump in a
            // later frame.
            jump = p.a.take() || jump;
        }
        out.button("Jump", jump);
        keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
    }

    bool knowsKey(std::string_view name) const override {
        // SDL wants a terminated string and a string_view need not be one, so the name is copied.
        // The buffer takes up to 63 characters plus the terminator; longer names count as unknown.
        char buf[64];
        if (name.empty() || name.size() >= sizeof buf) return false;
        std::copy(name.begin(), name.end(), buf);
        buf[name.size()] = '\0';
        return SDL_GetKeyFromName(buf) != SDLK_UNKNOWN;
    }

private:
    static constexpr SDL_FingerID kFreeSlot = -1;

    void pointer(int finger, PointerEvent::Phase phase, glm::vec2 point) {
        PointerEvent p;
        p.finger = finger;
        p.phase = phase;
        p.at = point;
        // Without a pointer hook the event is simply dropped; action() does the same for its hook.
        if (hooks_.pointer) hooks_.pointer(p);
    }
    void action(std::string_view name, bool down) {
        if (hooks_.action) hooks_.action(name, down);
    }

    // Touch ids are large and device-made; the game's fingers are small numbers, reused once lifted.
    int fingerSlot(SDL_FingerID id, bool landing) {
        // A known id is looked for before a free slot, so a repeated landing keeps its number.
        // With all ten slots taken a new finger gets -1, and it stays ignored until it lands
        // again.
        for (std::size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] == id) return static_cast<int>(i);
        if (!landing) return -1;
        for (std::size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] == kFreeSlot) {
                fingers_[i] = id;
                return static_cast<int>(i);
            }
        return -1;
    }

    // The app leaves the screen: every finger lifts where nothing is, so nothing is pressed by it.
    void liftEverything() {
        const glm::vec2 nowhere(-1.0f, -1.0f);
        for (std::size_t i = 0; i < fingers_.size(); ++i)
            if (fingers_[i] != kFreeSlot) {
                pointer(static_cast<int>(i), PointerEvent::Phase::Up, nowhere);
                fingers_[i] = kFreeSlot;
            }
        if (mouseDown_) pointer(kMouseFinger, PointerEvent::Phase::Up, nowhere);
        mouseDown_ = false;
    }

    // Mouse events come in window points from the top left, which may differ from screen pixels.
    // With an 800x600 window on a 1600x1200 screen, (100, 50) becomes (200, 1200 - 100) = (200,
    // 1100).
    glm::vec2 mousePoint(Uint32 windowId, int x, int y) const {
        const glm::vec2 screen = hooks_.screen();
        glm::vec2 window = screen;  // no window (tests): the event's points are screen pixels
        if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(w, &ww, &wh);
            // A zero size keeps the fallback, which avoids dividing by zero below.
            if (ww > 0 && wh > 0) window = glm::vec2(static_cast<float>(ww), static_cast<float>(wh));
        }
        return {static_cast<float>(x) * screen.x / window.x, screen.y - static_cast<float>(y) * screen.y / window.y};
    }

    // The game's bindings come first, so a key it binds is its own; then the kit's navigation.
    void keyAction(SDL_Scancode code, const KeyUse* use, bool down) {
        // The first binding that names this key ends the search, so a later binding of the same
        // key gets nothing and neither does the built-in action. Names are matched by position, as
        // in kKeys.
        for (const Binding& b : bindings())
            for (const std::string& k : b.keys)
                if (SDL_GetScancodeFromName(k.c_str()) == code) return action(b.action, down);
        if (use && use->action) action(use->action, down);
    }

    void padAction(Uint8 button, const PadUse* use, bool down) {
        // Same order as keyAction: the first matching binding wins, and the built-in action is the
        // fallback.
        for (const Binding& b : bindings())
            for (const std::string& n : b.buttons)
                if (SDL_GameControllerGetButtonFromString(n.c_str()) == button) return action(b.action, down);
        if (use && use->action) action(use->action, down);
    }

    // Works on the stick's length, not on each axis, so the direction is kept. Travel beyond the
    // dead zone is stretched to 0..1: (0.6, 0) has length 0.6, giving (0.6 - 0.2) / 0.8 = 0.5. A
    // corner push of (1, 1) is cut to length 1, about (0.71, 0.71). At rest the first branch is
    // taken, so there is no division by a zero length.
    static glm::vec2 deadZoned(float x, float y) {
        const float m = std::sqrt(x * x + y * y);
        const float scale =
            m <= kStickDeadZone ? 0.0f : std::min(1.0f, (m - kStickDeadZone) / (1.0f - kStickDeadZone)) / m;
        return {x * scale, y * scale};
    }

    static float dirAxis(Latch& plus, Latch& minus) {
        // Both latches are read before subtracting, so opposite directions cancel to 0 and neither
        // press is left over for the next sample.
        const bool p = plus.take(), m = minus.take();
        return static_cast<float>(p) - static_cast<float>(m);
    }

    void open(int deviceIndex) {
        SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
        if (!c) {
            Log::warning(std::string("input: a gamepad could not be opened: ") + SDL_GetError());
            return;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        // This may find a record that earlier events created without a handle; the handle is then
        // filled in and the state kept.
        Pad& p = pad(id);
        if (p.handle)
            SDL_GameControllerClose(c);  // already open: SDL counts opens
        else
            p.handle = c;
    }

    // Finds the pad or adds a fresh one. The reference points into pads_, so it must not be kept
    // across another call that may add a pad or across an erase.
    Pad& pad(SDL_JoystickID id) {
        for (Pad& p : pads_)
            if (p.id == id) return p;
        pads_.push_back({});
        pads_.back().id = id;
        return pads_.back();
    }

    // Clears held but not pressed, so a tap made just before focus was lost still reads as down in
    // the next sample.
    void releaseKeys() {
        for (Latch& l : keyDir_) l.held = false;
        jumpKey_.held = false;
        keys_.releaseAll();
    }

    bool ownsPads_;
    SdlHooks hooks_;
    bool mouseDown_ = false;
    // Indexed by the game's finger number, holding SDL's id. The fill matters: zeroed entries
    // would not equal the free marker, and the slots would look taken.
    std::array<SDL_FingerID, 10> fingers_ = [] {
        std::array<SDL_FingerID, 10> a{};
        a.fill(kFreeSlot);
        return a;
    }();
    Latch keyDir_[DirCount];
    Latch jumpKey_;
    // The true makes these key names, stored in lowercase and matched without regard to case.
    Switches keys_{true};
    std::vector<Pad> pads_;
};

}  // namespace

bool knowsKeyPosition(std::string_view name) {
    // Looks the name up as a scancode, the way keyAction matches bindings, whereas knowsKey checks
    // key codes.
    return SDL_GetScancodeFromName(std::string(name).c_str()) != SDL_SCANCODE_UNKNOWN;
}
bool knowsPadButton(std::string_view name) {
    return SDL_GameControllerGetButtonFromString(std::string(name).c_str()) != SDL_CONTROLLER_BUTTON_INVALID;
}

std::unique_ptr<SdlSource> SdlSource::create(SdlHooks hooks) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        Log::warning("input: SDL is not running; keyboard and gamepads stay off");
        return nullptr;
    }
    // Stays false when the subsystem was already running, so the destructor leaves it up for
    // whoever started it.
    bool ownsPads = false;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        // A failure here costs only the gamepads: the source is still created and serves the
        // keyboard, mouse and touch.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            ownsPads = true;
        else
            Log::warning(std::string("input: gamepads are unavailable: ") + SDL_GetError());
    }
    return std::make_unique<SdlInput>(ownsPads, std::move(hooks));
}

}  // namespace wh::input::detail
