// Keyboard and gamepads through SDL: arrow keys / WASD and the left stick (or d-pad) feed the axes,
// space and the A button feed "Jump", and every key is also reported by its lowercase SDL name.
#include "platform/input/input_sdl.h"

#include <SDL.h>

#include <glm/glm.hpp>

#include <algorithm>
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
    void set(bool down) {
        if (down && !held) pressed = true;
        held = down;
    }
    bool take() {
        const bool v = held || pressed;
        pressed = false;
        return v;
    }
};

enum Dir { Left, Right, Up, Down, DirCount };

constexpr float kStickDeadZone = 0.2f;  // worn sticks rest a little off centre

struct Pad {
    SDL_JoystickID id = -1;
    SDL_GameController* handle = nullptr;  // null for a pad we only hear events from
    float x = 0.0f, y = 0.0f;              // left stick, SDL's sense (y down)
    float rx = 0.0f, ry = 0.0f;            // right stick (the camera)
    Latch a;
    Latch dpad[DirCount];
};

class SdlInput final : public SdlSource {
public:
    explicit SdlInput(bool ownsPads) : ownsPads_(ownsPads) {
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_IsGameController(i)) open(i);
    }

    ~SdlInput() override {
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
                if (ev.key.repeat) break;
                const bool down = ev.type == SDL_KEYDOWN;
                // Positions, not letters, so the axes sit under the same fingers on every layout.
                switch (ev.key.keysym.scancode) {
                    case SDL_SCANCODE_LEFT:
                    case SDL_SCANCODE_A:
                        keyDir_[Left].set(down);
                        break;
                    case SDL_SCANCODE_RIGHT:
                    case SDL_SCANCODE_D:
                        keyDir_[Right].set(down);
                        break;
                    case SDL_SCANCODE_UP:
                    case SDL_SCANCODE_W:
                        keyDir_[Up].set(down);
                        break;
                    case SDL_SCANCODE_DOWN:
                    case SDL_SCANCODE_S:
                        keyDir_[Down].set(down);
                        break;
                    case SDL_SCANCODE_SPACE:
                        jumpKey_.set(down);
                        break;
                    default:
                        break;
                }
                const char* name = SDL_GetKeyName(ev.key.keysym.sym);
                if (name && *name) keys_.set(name, down);
                break;
            }
            case SDL_CONTROLLERDEVICEADDED:
                open(ev.cdevice.which);
                break;
            case SDL_CONTROLLERDEVICEREMOVED: {
                auto it =
                    std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == ev.cdevice.which; });
                if (it != pads_.end()) {
                    if (it->handle) SDL_GameControllerClose(it->handle);
                    pads_.erase(it);
                }
                break;
            }
            case SDL_CONTROLLERAXISMOTION: {
                Pad& p = pad(ev.caxis.which);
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
                switch (ev.cbutton.button) {
                    case SDL_CONTROLLER_BUTTON_A:
                        p.a.set(down);
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
                        p.dpad[Left].set(down);
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
                        p.dpad[Right].set(down);
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_UP:
                        p.dpad[Up].set(down);
                        break;
                    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                        p.dpad[Down].set(down);
                        break;
                    default:
                        break;
                }
                break;
            }
            case SDL_WINDOWEVENT:
                if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) releaseKeys();
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                releaseKeys();
                break;
            default:
                break;
        }
    }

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
            jump = p.a.take() || jump;
        }
        out.button("Jump", jump);
        keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
    }

    bool knowsKey(std::string_view name) const override {
        char buf[64];
        if (name.empty() || name.size() >= sizeof buf) return false;
        std::copy(name.begin(), name.end(), buf);
        buf[name.size()] = '\0';
        return SDL_GetKeyFromName(buf) != SDLK_UNKNOWN;
    }

private:
    static glm::vec2 deadZoned(float x, float y) {
        const float m = std::sqrt(x * x + y * y);
        const float scale =
            m <= kStickDeadZone ? 0.0f : std::min(1.0f, (m - kStickDeadZone) / (1.0f - kStickDeadZone)) / m;
        return {x * scale, y * scale};
    }

    static float dirAxis(Latch& plus, Latch& minus) {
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
        Pad& p = pad(id);
        if (p.handle)
            SDL_GameControllerClose(c);  // already open: SDL counts opens
        else
            p.handle = c;
    }

    Pad& pad(SDL_JoystickID id) {
        for (Pad& p : pads_)
            if (p.id == id) return p;
        pads_.push_back({});
        pads_.back().id = id;
        return pads_.back();
    }

    void releaseKeys() {
        for (Latch& l : keyDir_) l.held = false;
        jumpKey_.held = false;
        keys_.releaseAll();
    }

    bool ownsPads_;
    Latch keyDir_[DirCount];
    Latch jumpKey_;
    Switches keys_{true};
    std::vector<Pad> pads_;
};

}  // namespace

std::unique_ptr<SdlSource> SdlSource::create() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) {
        Log::warning("input: SDL is not running; keyboard and gamepads stay off");
        return nullptr;
    }
    bool ownsPads = false;
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
            ownsPads = true;
        else
            Log::warning(std::string("input: gamepads are unavailable: ") + SDL_GetError());
    }
    return std::make_unique<SdlInput>(ownsPads);
}

}  // namespace wh::input::detail
