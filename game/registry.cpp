#include "game/registry.h"

#include "game/demo/Blinker.h"
#include "game/demo/Spinner.h"
#include "platform/core/core.h"

namespace game {

void registerGameClasses() {
    wh::registerClass<Spinner>("Spinner");
    wh::registerClass<Blinker>("Blinker");
}

}  // namespace game
