// The glasses wardrobe screen: browse, buy and choose the glasses ("Glasses").
#pragma once
#include <vector>

#include "game/menus/WardrobeScreen.h"
#include "game/state/ItemRecords.h"

namespace game {

class GlassesSelection : public WardrobeScreen<GlassesSelection> {
public:
    static inline wh::Ref<GlassesSelection> instance;

    std::vector<GlassesCustomization> GlassesList;
    wh::ObjectRef GlassesLeftButton;
    wh::ObjectRef GlassesRightButton;
    int Glassescounter = 0;  // browse position

    void UnlockGlasses() { Unlock(); }

    static const WardrobeNames<GlassesSelection, GlassesCustomization> names;
};

}  // namespace game
