// Private to the input kit: keyboard and gamepads through SDL. Exists only while SDL runs.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string_view>

#include "platform/input/detail/input_state.h"
#include "platform/input/input.h"

namespace wh::input::detail {

/// Where the SDL source hands fingers, the mouse and action keys (as screen pixels, origin bottom left).
struct SdlHooks {
    std::function<void(const PointerEvent&)> pointer;
    std::function<void(std::string_view action, bool down)> action;
    std::function<glm::vec2()> screen;  ///< the screen's size in pixels
};

/// True when SDL has a key position (scancode) / a gamepad button of this name, any case.
bool knowsKeyPosition(std::string_view name);
bool knowsPadButton(std::string_view name);

class SdlSource {
public:
    /// Null, with a warning, when SDL is not initialised.
    static std::unique_ptr<SdlSource> create(SdlHooks hooks);
    virtual ~SdlSource() = default;
    /// `event` is an SDL_Event*.
    virtual void handle(const void* event) = 0;
    virtual void sample(Combined& out) = 0;
    /// True when SDL has a key of this name.
    virtual bool knowsKey(std::string_view name) const = 0;
};

}  // namespace wh::input::detail
