// The cat screen's names and log texts; the behaviour is the shared wardrobe screen's.
#include "game/menus/BuilderSelection.h"

namespace game {

const WardrobeNames<BuilderSelection, CatCustomization> BuilderSelection::names{
    .list = &BuilderSelection::CatList,
    .model = &CatCustomization::Cat,
    .counter = &BuilderSelection::catcounter,
    .leftButton = &BuilderSelection::CatLeftButton,
    .rightButton = &BuilderSelection::CatRightButton,
    .listField = "CatList",
    .counterField = "catcounter",
    .leftField = "CatLeftButton",
    .rightField = "CatRightButton",
    .buyOp = "UnlockCat",
    .choiceKey = "Cat",
    .screenLine = " Catselection ki script  ",
    .countLine = "",
    .logsPosition = true,
    .logsEveryStep = false,
    .resetLine = "",
};

}  // namespace game
