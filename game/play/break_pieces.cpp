// The shared steps of breaking an item: destroy sound, pieces, and the delayed hiding.
#include "game/play/break_pieces.h"

#include "game/state/AudioManagerScript.h"
#include "game/state/phone.h"

namespace game::pieces {
namespace {
bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }
}  // namespace

void playBreakSound(const std::string& name) {
    buzz(Buzz::Break);
    wh::Ref<wh::AudioSource> AudioManagerScript::*sound = nullptr;
    if (has(name, "Barrell")) {
        sound = &AudioManagerScript::BarrelDestroySound;
    } else if (has(name, "Bench") || has(name, "Pumpkin") || has(name, "yellow") || has(name, "green") ||
               has(name, "Ball")) {
        sound = &AudioManagerScript::PumpkinDestroySound;
    } else if (has(name, "Wood")) {
        sound = &AudioManagerScript::BoxDestroySound;
    }
    if (sound) ((*AudioManagerScript::instance).*sound)->play();
}

void reveal(wh::ObjectRef item) {
    // "Complete" parts and parts ending in "1" go, the rest show; benches and pumpkins hide every piece.
    const std::string& name = item->name();
    const bool hideAll = name.starts_with("Bench") || name.starts_with("Pumpkin");
    for (int i = 0; i < item->childCount(); ++i) {
        const wh::ObjectRef piece = item->child(i);
        piece->setActive(true);
        const std::string& part = piece->name();
        if (part.starts_with("Complete") || part.ends_with("Complete") || part.ends_with("1") || hideAll)
            piece->setActive(false);
    }
}

wh::Routine hideOneBrokenLater() {
    co_await wh::wait(2.0f);
    // One item still showing with the tag; items hidden before keep it but are not found.
    if (const wh::ObjectRef item = wh::findWithTag("break")) item->setActive(false);
}

}  // namespace game::pieces
