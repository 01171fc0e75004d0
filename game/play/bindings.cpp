// The cat's verbs on keys and gamepad buttons. Each action presses the play button whose shortcut it
// names; Shift and the shoulders run while held and walk when let go; gamepad B backs out of a panel and
// otherwise sits while held (the crouch key "c").
#include "game/play/bindings.h"

#include "platform/input/input.h"

namespace game {

void registerBindings() {
    wh::input::setBindings({
        {.action = "attack", .keys = {"F"}, .buttons = {"x"}, .released = "", .holds = ""},
        {.action = "tongue", .keys = {"E"}, .buttons = {"y"}, .released = "", .holds = ""},
        {.action = "run",
         .keys = {"Left Shift", "Right Shift"},
         .buttons = {"leftshoulder", "rightshoulder"},
         .released = "walk",
         .holds = ""},
        {.action = "back", .keys = {}, .buttons = {"b"}, .released = "", .holds = "c"},
    });
}

}  // namespace game
