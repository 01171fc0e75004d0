// Private to the input kit: keyboard and gamepads through SDL. Exists only while SDL runs.
#pragma once
#include <memory>
#include <string_view>

#include "platform/input/input_state.h"

namespace wh::input::detail {

class SdlSource {
public:
    /// Null, with a warning, when SDL is not initialised.
    static std::unique_ptr<SdlSource> create();
    virtual ~SdlSource() = default;
    /// `event` is an SDL_Event*.
    virtual void handle(const void* event) = 0;
    virtual void sample(Combined& out) = 0;
    /// True when SDL has a key of this name.
    virtual bool knowsKey(std::string_view name) const = 0;
};

}  // namespace wh::input::detail
