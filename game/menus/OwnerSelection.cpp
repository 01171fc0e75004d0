// The owner screen's names and log texts; the behaviour is the shared wardrobe screen's.
#include "game/menus/OwnerSelection.h"

namespace game {

const WardrobeNames<OwnerSelection, CharactersCustomization> OwnerSelection::names{
    .list = &OwnerSelection::ownerList,
    .model = &CharactersCustomization::Player,
    .counter = &OwnerSelection::ownercounter,
    .leftButton = &OwnerSelection::OwnerLeftButton,
    .rightButton = &OwnerSelection::OwnerRightButton,
    .listField = "ownerList",
    .counterField = "ownercounter",
    .leftField = "OwnerLeftButton",
    .rightField = "OwnerRightButton",
    .buyOp = "Unlockowner",
    .choiceKey = "Owner",
    .screenLine = " ownerselection ki script  ",
    .countLine = "  owners ki tadad",
    .logsPosition = true,
    .logsEveryStep = true,
    .resetLine = " Sahi Chal raha hai ?",
};

}  // namespace game
