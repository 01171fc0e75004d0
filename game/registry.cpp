#include "game/registry.h"

#include "game/demo/Blinker.h"
#include "game/demo/Spinner.h"
#include "game/level/Gamemanager.h"
#include "game/level/ItemsBreak.h"
#include "game/level/TasksScript.h"
#include "game/level/Uiscripts.h"
#include "game/state/AudioManagerScript.h"
#include "platform/core/core.h"

namespace game {

void registerGameClasses() {
    wh::registerClass<Spinner>("Spinner");
    wh::registerClass<Blinker>("Blinker");
    wh::registerClass<AudioManagerScript>("AudioManagerScript");
    wh::registerClass<Gamemanager>("Gamemanager");
    wh::registerClass<ItemsBreak>("ItemsBreak");
    wh::registerClass<TasksScript>("TasksScript");
    wh::registerClass<Uiscripts>("Uiscripts");
}

}  // namespace game
