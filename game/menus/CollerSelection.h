// The collar wardrobe screen: browse, buy and choose the collar ("Coller").
#pragma once
#include <vector>

#include "game/menus/WardrobeScreen.h"
#include "game/state/ItemRecords.h"

namespace game {

class CollerSelection : public WardrobeScreen<CollerSelection> {
public:
    static inline wh::Ref<CollerSelection> instance;

    std::vector<CollerCustomization> CollerList;
    wh::ObjectRef CollerLeftButton;
    wh::ObjectRef CollerRightButton;
    int Collercounter = 0;  // browse position

    void UnlockColler() { Unlock(); }

    static const WardrobeNames<CollerSelection, CollerCustomization> names;
};

}  // namespace game
