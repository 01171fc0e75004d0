// The glasses screen's names and log texts; the behaviour is the shared wardrobe screen's.
#include "game/menus/GlassesSelection.h"

namespace game {

const WardrobeNames<GlassesSelection, GlassesCustomization> GlassesSelection::names{
    .list = &GlassesSelection::GlassesList,
    .model = &GlassesCustomization::Glasses,
    .counter = &GlassesSelection::Glassescounter,
    .leftButton = &GlassesSelection::GlassesLeftButton,
    .rightButton = &GlassesSelection::GlassesRightButton,
    .listField = "GlassesList",
    .counterField = "Glassescounter",
    .leftField = "GlassesLeftButton",
    .rightField = "GlassesRightButton",
    .buyOp = "UnlockGlasses",
    .choiceKey = "Glasses",
    .screenLine = " Glassesselection ki script  ",
    .countLine = "  Glasses ki tadad",
    .logsPosition = false,
    .logsEveryStep = true,
    .resetLine = " Sahi Chal raha hai ?",
};

}  // namespace game
