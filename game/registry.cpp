#include "game/registry.h"

#include "platform/core/core.h"

namespace game {
void registerGameClasses() {}
}  // namespace game
