// The owner wardrobe screen: browse, buy and choose the owner ("Owner").
#pragma once
#include <vector>

#include "game/menus/WardrobeScreen.h"
#include "game/state/ItemRecords.h"

namespace game {

class OwnerSelection : public WardrobeScreen<OwnerSelection> {
public:
    static inline wh::Ref<OwnerSelection> instance;

    std::vector<CharactersCustomization> ownerList;
    wh::ObjectRef OwnerLeftButton;
    wh::ObjectRef OwnerRightButton;
    int ownercounter = 0;  // browse position

    void Unlockowner() { Unlock(); }

    static const WardrobeNames<OwnerSelection, CharactersCustomization> names;
};

}  // namespace game
