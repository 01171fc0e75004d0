// Registering the game's art with the engine, once: the models from their files in assets/models/,
// then the rigs, icons and effects.
#include "game/art/art.h"

#include <filesystem>
#include <system_error>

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
    // A folder of its own scenes without models (a test's fixtures, a mod) borrows the shipped ones.
    std::error_code ec;
    const std::string own = assetsDir + "/models";
    const std::string models = !assetsDir.empty() && std::filesystem::is_directory(own, ec)
                                   ? own
                                   : wh::defaultAssetsDir() + "/models";
    for (const std::string& fault : wh::loadModelFolder(models)) wh::Log::warning(fault);
    art::registerRigs();
    art::registerIcons();
    art::registerEffects();
}

}  // namespace game
