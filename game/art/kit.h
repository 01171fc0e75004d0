// What the files of the game's art share: the engine's model kit at hand, the names of the rigs, and
// the function each file registers its part with; private to game/art.
#pragma once
#include <vector>

#include "platform/render/model_builder.h"

namespace game::art {

using wh::Builder;
using wh::Joint;
using wh::Shape;
using wh::Model;
using wh::ModelJoint;
using wh::ModelPart;
using wh::place;

// The rigs the models name (poses.cpp).
inline constexpr const char* kCatRig = "cat";
inline constexpr const char* kPersonRig = "person";
inline constexpr const char* kAnimalRig = "animal";
inline constexpr const char* kBirdRig = "bird";
inline constexpr const char* kSpinRig = "spin";  ///< turns about its up axis and bobs (coins)

/// Appends a new, named model to the list being built and hands it out.
struct ModelAdder {
    std::vector<Model>& out;
    Model& operator()(const char* name) const {
        out.emplace_back();
        out.back().name = name;
        return out.back();
    }
};

// Each family of models adds its own; they are registered in this order (the order of modelNames).
void buildLivingModels(const ModelAdder& add);  ///< models_living.cpp
void buildItemModels(const ModelAdder& add);    ///< models_items.cpp
void buildYardModels(const ModelAdder& add);    ///< models_yard.cpp
void buildFarmModels(const ModelAdder& add);    ///< models_farm.cpp
void buildMenuModels(const ModelAdder& add);    ///< models_menu.cpp

void registerRigs();     ///< poses.cpp
void registerIcons();    ///< icons.cpp: the icons and the other named pictures
void registerEffects();  ///< effects.cpp

}  // namespace game::art
