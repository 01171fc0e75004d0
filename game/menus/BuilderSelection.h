// The cat wardrobe screen: browse, buy and choose the cat ("Cat").
#pragma once
#include <vector>

#include "game/menus/WardrobeScreen.h"
#include "game/state/ItemRecords.h"

namespace game {

class BuilderSelection : public WardrobeScreen<BuilderSelection> {
public:
    static inline wh::Ref<BuilderSelection> instance;

    std::vector<CatCustomization> CatList;
    wh::ObjectRef CatLeftButton;
    wh::ObjectRef CatRightButton;
    int catcounter = 0;  // browse position

    void UnlockCat() { Unlock(); }

    static const WardrobeNames<BuilderSelection, CatCustomization> names;
};

}  // namespace game
