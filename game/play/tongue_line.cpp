// The tongue's shared steps: grab, hold (through the follower), release, and the line drawing.
#include "game/play/tongue_line.h"

#include <string>

#include "game/play/movescript.h"
#include "game/state/AudioManagerScript.h"
#include "game/state/Keys.h"
#include "platform/physics/physics.h"

namespace game::tongue {
namespace {

// A broken item (tagged "break" until it is hidden) or a hidden one is as good as removed: the tongue
// cannot hold what the player no longer sees whole.
bool present(wh::ObjectRef item) { return item && item->activeInHierarchy() && item->tag() != "break"; }

// The dragged item trails right behind the cat: it must not stop the cat that drags it.
void passThroughCat(wh::ObjectRef item, bool on) {
    if (wh::ObjectRef cat = wh::findWithTag("Player")) wh::physics().setContactsIgnored(item, cat, on);
}

// Lets go of an item that is gone from play, without a word: it stays where it broke or was hidden.
void dropGone(wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line) {
    if (held.id().isNone()) return;
    if (held) {
        movescript::removeFrom(held);
        passThroughCat(held, false);
    }
    line->setEnabled(false);
    held = {};
}

}  // namespace

void zuban(wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line, const std::function<wh::ObjectRef()>& ahead) {
    const std::string& say = getString(keys::Zuban);
    if (say == "haan") {
        if (present(held)) return;  // the first item stays held whatever the cat faces now
        dropGone(held, line);
        playSound(&AudioManagerScript::TongueSound);
        held = ahead();
        if (!held) return;
        if (movescript::attachTo(held)) line->setEnabled(true);
        passThroughCat(held, true);
        playSound(&AudioManagerScript::TongueCatchSound);
        wh::Log::plain("0300");
    } else if (say == "nai") {
        line->setEnabled(false);
        if (present(held)) {
            wh::Log::plain("9808");
            movescript::removeFrom(held);
            passThroughCat(held, false);
        }
        dropGone(held, line);
        wh::Log::plain("450");
        held = {};
    }
}

void redraw(wh::ObjectRef from, wh::ObjectRef& held, const wh::Ref<wh::LineRenderer>& line) {
    if (!present(held)) {
        dropGone(held, line);
        return;
    }
    wh::LineRenderer& l = *line;
    l.setPositions({from->position(), held->position()});
    l.setStartWidth(0.1f);
    l.setEndWidth(0.1f);
    l.useWorldSpace = true;
}

}  // namespace game::tongue
