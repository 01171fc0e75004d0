// The flag screen: the stored "Flag" is the browse position, the first flag's state is the lock display.
#include "game/menus/FLAGSELECTION.h"

#include "game/state/Keys.h"

namespace game {

// Steps through a row of flag models with the saved index as the only browse position.
// onFirstFrame shows the saved flag, records the list length in LastListelement and sets the
// arrows; RightClickMethod relies on that length later to notice the last flag, so the first frame
// has to come before any click. A click that moves hides the old model, saves the new index and
// shows the new model, in that order, which keeps the display and the saved value in step.
const WardrobeNames<FLAGSELECTION, FlagCustomization> FLAGSELECTION::names{
    .list = &FLAGSELECTION::FlagList,
    .model = &FlagCustomization::Flag,
    .counter = &FLAGSELECTION::Flagcounter,
    .leftButton = &FLAGSELECTION::FlagLeftButton,
    .rightButton = &FLAGSELECTION::FlagRightButton,
    .listField = "FlagList",
    .counterField = "Flagcounter",
    .leftField = "FlagLeftButton",
    .rightField = "FlagRightButton",
    .buyOp = nullptr,
    .choiceKey = "Flag",
    .screenLine = "      Flag Level    ",
    .countLine = "  flags ki tadad",
    .logsPosition = false,
    .logsEveryStep = true,
    .resetLine = "",
};

void FLAGSELECTION::onCreate() { instance = wh::Ref<FLAGSELECTION>(id()); }

void FLAGSELECTION::showStored(int flag, bool shown) {
    if (storedIndexFits(keys::Flag, flag, FlagList.size()))
        FlagList[static_cast<std::size_t>(flag)].Flag->setActive(shown);
}

void FLAGSELECTION::onFirstFrame() {
    const wh::ObjectRef first = wh::at(FlagList, Flagcounter).Flag;
    // The object's own name is the save key here, so renaming the first flag's object in the scene
    // starts a new key.
    setInt(first->name(), 1);
    wh::engine().setTimeScale(1.0f);
    const int flag = getInt(keys::Flag);
    wh::Log::plain(std::to_string(flag) + std::string(names.screenLine));
    LastListelement = static_cast<int>(FlagList.size());
    wh::Log::plain(std::to_string(LastListelement) + std::string(names.countLine));
    showStored(flag, true);
    if (flag == 0) {
        FlagLeftButton->setActive(false);
    } else if (flag == LastListelement - 1) {
        FlagRightButton->setActive(false);
        // The scene saves the left button hidden (as for the first flag): left so, the last flag could
        // never be browsed away from again.
        FlagLeftButton->setActive(true);
    } else {
        // A saved index outside the list also lands here: with 5 flags and 9 saved, no model
        // shows, the right arrow does nothing, and left steps down until 4 fits and appears.
        FlagRightButton->setActive(true);
        FlagLeftButton->setActive(true);
    }
    wh::Log::plain(std::to_string(getInt(first->name())));
}

void FLAGSELECTION::RightClickMethod() {
    // The size becomes an int before 1 is taken off, so an empty list gives -1 instead of wrapping
    // round, and a stored 0 returns at once.
    const int stored = getInt(keys::Flag);
    // The stored flag only moves within the list: at the last flag the (hidden) arrow does nothing.
    if (stored >= static_cast<int>(FlagList.size()) - 1) return;
    const int flag = saturatingAdd(stored, 1);
    showStored(stored, false);
    setInt(keys::Flag, flag);
    showStored(flag, true);
    const FlagCustomization& first = wh::at(FlagList, Flagcounter);
    LockInfo->text = std::to_string(wh::at(UnlockPrice, Flagcounter));
    showLock(Flagcounter, first.Flag);
    FlagLeftButton->setActive(true);
    // With 5 flags and 3 saved, a click saves 4, which equals 5 - 1, so the arrow goes off.
    if (flag == LastListelement - 1) FlagRightButton->setActive(false);
    wh::Log::plain(std::to_string(getInt(keys::Flag)));
}

void FLAGSELECTION::LeftClickMethod() {
    const int stored = getInt(keys::Flag);
    if (stored <= 0) return;
    wh::Log::plain(std::to_string(Flagcounter));
    const int flag = saturatingAdd(stored, -1);
    showStored(stored, false);
    setInt(keys::Flag, flag);
    showStored(flag, true);
    // Prices are a separate list that may be shorter than the flags; without an entry the old text
    // stays.
    if (storedIndexFits(keys::Flag, flag, UnlockPrice.size()))
        LockInfo->text = std::to_string(UnlockPrice[static_cast<std::size_t>(flag)]);
    showLock(Flagcounter, wh::at(FlagList, Flagcounter).Flag);
    FlagRightButton->setActive(true);
    if (flag == 0) FlagLeftButton->setActive(false);
    wh::Log::plain(std::to_string(getInt(keys::Flag)));
}

void FLAGSELECTION::SelectButton() {
    wh::Log::plain("Select Btn");
    setInt(keys::Flag, getInt(keys::Flag));
    wh::Log::plain(std::to_string(getInt(keys::Flag)));
}

}  // namespace game
