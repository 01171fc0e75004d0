// Registering the game's art with the engine, once.
#include "game/art/art.h"

#include <utility>

#include "game/art/kit.h"
#include "platform/render/models.h"

namespace game {

void registerArt() {
    static bool done = false;
    if (done) return;
    done = true;
    std::vector<wh::Model> models;
    const art::ModelAdder add{models};
    art::buildLivingModels(add);
    art::buildItemModels(add);
    art::buildYardModels(add);
    art::buildFarmModels(add);
    art::buildMenuModels(add);
    for (wh::Model& m : models) wh::registerModel(std::move(m));
    art::registerRigs();
    art::registerIcons();
    art::registerEffects();
}

}  // namespace game
