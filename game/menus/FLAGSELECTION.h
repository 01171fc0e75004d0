// The flag wardrobe screen: browsing alone chooses the flag, stored at once under "Flag"; every flag
// is shown owned and nothing is bought.
#pragma once
#include <vector>

#include "game/menus/WardrobeScreen.h"
#include "game/state/ItemRecords.h"

namespace game {

class FLAGSELECTION : public WardrobeLayout {
public:
    static inline wh::Ref<FLAGSELECTION> instance;

    std::vector<FlagCustomization> FlagList;
    wh::ObjectRef FlagLeftButton;
    wh::ObjectRef FlagRightButton;
    int Flagcounter = 0;  // never changed: the lock display always shows the first flag's state

    void onCreate() override;
    void onFirstFrame() override;

    void RightClickMethod();
    void LeftClickMethod();
    void SelectButton();

    static const WardrobeNames<FLAGSELECTION, FlagCustomization> names;
    static void describe(wh::Describe<FLAGSELECTION>& d) { describeScreen(d, names); }

private:
    /// Hides or shows the flag at the stored index (nothing, with a warning, when it is outside).
    void showStored(int flag, bool shown);
};

}  // namespace game
