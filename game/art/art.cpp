// Registering the game's art with the engine, once: the models from their files in assets/models/,
// then the rigs, icons and effects.
#include "game/art/art.h"

#include "game/art/kit.h"
#include "platform/app/runner.h"
#include "platform/core/log.h"
#include "platform/render/model_gltf.h"

namespace game {

void registerArt(const std::string& assetsDir) {
    static bool done = false;
    if (done) return;
    done = true;
    // A refused file leaves its model out: the objects that name it draw their plain shape.
    for (const std::string& fault : wh::loadModelFolder((assetsDir.empty() ? wh::defaultAssetsDir() : assetsDir) + "/models")) wh::Log::warning(fault);
    art::registerRigs();
    art::registerIcons();
    art::registerEffects();
}

}  // namespace game
