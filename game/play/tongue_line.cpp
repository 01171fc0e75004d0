// The tongue's shared steps: grab, hold (through the follower), release, and the line drawing.
#include "game/play/tongue_line.h"

#include <string>

#include "game/play/movescript.h"
#include "game/state/Keys.h"

namespace game::tongue {

void zuban(wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line, const std::function<wh::ObjectRef()>& ahead) {
    const std::string& say = getString(keys::Zuban);
    if (say == "haan") {
        if (held) return;  // the first item stays held whatever the cat faces now
        held = ahead();
        if (!held) return;
        if (movescript::attachTo(held)) line->setEnabled(true);
        wh::Log::plain("0300");
    } else if (say == "nai") {
        line->setEnabled(false);
        if (held) {
            wh::Log::plain("9808");
            movescript::removeFrom(held);
        }
        wh::Log::plain("450");
        held = {};
    }
}

void redraw(wh::ObjectRef from, wh::ObjectRef held, const wh::Ref<wh::LineRenderer>& line) {
    if (!held) return;
    wh::LineRenderer& l = *line;
    l.setPositions({from->position(), held->position()});
    l.setStartWidth(0.1f);
    l.setEndWidth(0.1f);
    l.useWorldSpace = true;
}

}  // namespace game::tongue
