// The collar screen's names and log texts; the behaviour is the shared wardrobe screen's.
#include "game/menus/CollerSelection.h"

namespace game {

const WardrobeNames<CollerSelection, CollerCustomization> CollerSelection::names{
    .list = &CollerSelection::CollerList,
    .model = &CollerCustomization::Coller,
    .counter = &CollerSelection::Collercounter,
    .leftButton = &CollerSelection::CollerLeftButton,
    .rightButton = &CollerSelection::CollerRightButton,
    .listField = "CollerList",
    .counterField = "Collercounter",
    .leftField = "CollerLeftButton",
    .rightField = "CollerRightButton",
    .buyOp = "UnlockColler",
    .choiceKey = "Coller",
    .screenLine = " Collerselection ki script  ",
    .countLine = "  Coller ki tadad",
    .logsPosition = true,
    .logsEveryStep = true,
    .resetLine = " Sahi Chal raha hai ?",
};

}  // namespace game
