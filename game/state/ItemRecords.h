// The item records of the wardrobe lists and of the play scenes' cat lists: one scene object each,
// whose name is the item's ownership key in the preferences store.
#pragma once
#include "platform/core/core.h"

namespace game {

/// A cat model placed on the player's rig.
struct CatCustomization {
    wh::ObjectRef Cat;
    static void describe(wh::Fields<CatCustomization>& f) { f.field("Cat", &CatCustomization::Cat); }
};

/// An owner model.
struct CharactersCustomization {
    wh::ObjectRef Player;
    static void describe(wh::Fields<CharactersCustomization>& f) {
        f.field("Player", &CharactersCustomization::Player);
    }
};

struct CollerCustomization {
    wh::ObjectRef Coller;
    static void describe(wh::Fields<CollerCustomization>& f) { f.field("Coller", &CollerCustomization::Coller); }
};

struct GlassesCustomization {
    wh::ObjectRef Glasses;
    static void describe(wh::Fields<GlassesCustomization>& f) { f.field("Glasses", &GlassesCustomization::Glasses); }
};

struct FlagCustomization {
    wh::ObjectRef Flag;
    static void describe(wh::Fields<FlagCustomization>& f) { f.field("Flag", &FlagCustomization::Flag); }
};

}  // namespace game
