// The game handed to the engine: classes, art, verbs and services, in that order.
#include "game/game.h"

#include "game/art/art.h"
#include "game/play/bindings.h"
#include "game/registry.h"
#include "game/state/services.h"

namespace game {

void registerGame(const std::string& assetsDir) {
    registerGameClasses();
    registerArt(assetsDir);
    registerBindings();
    registerServices();
}

}  // namespace game
