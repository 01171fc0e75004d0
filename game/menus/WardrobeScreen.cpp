// The wardrobe screens' shared behaviour: lock display, dialogues, coin text, back button, and the
// browse/buy/select/reset screen made once for the cat, owner, collar and glasses screens.
#include "game/menus/WardrobeScreen.h"

#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/OwnerSelection.h"
#include "game/state/Keys.h"

namespace game {

bool storedIndexFits(std::string_view key, int value, std::size_t size) {
    if (value >= 0 && static_cast<std::size_t>(value) < size) return true;
    wh::Log::warning("\"" + std::string(key) + "\" holds " + std::to_string(value) + ", outside a list of " +
                     std::to_string(size) + ": nothing shown");
    return false;
}

void WardrobeLayout::onFrame() { CoinText->text = std::to_string(getInt(keys::Coin)); }

void WardrobeLayout::ok(wh::ObjectRef dialogue) { dialogue->setActive(false); }

void WardrobeLayout::BackBtn() {
    wh::SceneManager& scenes = wh::scenes();
    scenes.load(scenes.activeBuildIndex() - 1);
}

// The first item is what a fresh installation uses, yet nothing ever writes its key: reading it as
// owned keeps the store as the player left it (no invented key that a same-named item would share).
bool WardrobeLayout::owns(int position, wh::ObjectRef model) { return position == 0 || getInt(model->name()) != 0; }

void WardrobeLayout::showLock(int position, wh::ObjectRef model) {
    if (owns(position, model)) {
        LockImg->setActive(false);
        BuySprite->setActive(false);
        NextBtn->setActive(true);
        BuyBtn->setActive(false);
    } else {
        LockImg->setActive(true);
        BuyBtn->setActive(true);
        NextBtn->setActive(false);
    }
}

template <class Self>
void WardrobeScreen<Self>::onCreate() {
    Self::instance = wh::Ref<Self>(id());
}

template <class Self>
void WardrobeScreen<Self>::onFirstFrame() {
    const auto& n = Self::names;
    wh::engine().setTimeScale(1.0f);
    const std::string pos = std::to_string(position());
    if (n.logsPosition) wh::Log::plain(pos);
    wh::Log::plain(pos + std::string(n.screenLine));
    LastListelement = 0;
    for (auto& item : list()) {
        (item.*n.model)->setActive(false);
        ++LastListelement;
    }
    if (!n.countLine.empty()) wh::Log::plain(std::to_string(LastListelement) + std::string(n.countLine));
    model(0)->setActive(true);
    // An arrow pressed before this first frame moved the position: come back to the first item with
    // its own lock display, price and arrows, so what is shown is what a press acts on.
    if (position() != 0) {
        position() = 0;
        showFirst();
    }
    showChosen();
}

template <class Self>
void WardrobeScreen<Self>::showChosen() {
    if (ChosenMark) ChosenMark->setActive(getInt(Self::names.choiceKey) == position());
}

template <class Self>
void WardrobeScreen<Self>::showFirst() {
    const auto& n = Self::names;
    (self().*n.leftButton)->setActive(false);
    if (list().size() > 1) (self().*n.rightButton)->setActive(true);
    if (!list().empty()) {
        showLock(0, model(0));
        if (!UnlockPrice.empty()) LockInfo->text = std::to_string(UnlockPrice.front());
    }
}

template <class Self>
void WardrobeScreen<Self>::browse(int step) {
    const auto& n = Self::names;
    const bool right = step > 0;
    int& pos = position();
    // The browse position is always an index of the list: at an end the arrow (hidden there) does nothing.
    const int last = static_cast<int>(list().size()) - 1;
    if (right ? pos >= last : pos <= 0) return;
    if (!right && n.logsEveryStep) wh::Log::plain(std::to_string(pos));
    model(pos)->setActive(false);
    pos += step;
    model(pos)->setActive(true);
    LockInfo->text = std::to_string(wh::at(UnlockPrice, pos));
    showLock(pos, model(pos));
    (self().*(right ? n.leftButton : n.rightButton))->setActive(true);
    if (right ? pos == last : pos == 0) (self().*(right ? n.rightButton : n.leftButton))->setActive(false);
    if (!right || n.logsEveryStep) wh::Log::plain(std::to_string(pos));
    showChosen();
}

template <class Self>
void WardrobeScreen<Self>::RightClickMethod() {
    browse(1);
}

template <class Self>
void WardrobeScreen<Self>::LeftClickMethod() {
    browse(-1);
}

template <class Self>
void WardrobeScreen<Self>::Unlock() {
    const int coins = getInt(keys::Coin);
    const int price = wh::at(UnlockPrice, position());
    if (coins < price) {
        InsufficientCashDialogue->setActive(true);
        return;
    }
    PurchasedDailogue->setActive(true);
    setInt(keys::Coin, saturatingAdd(coins, -static_cast<long long>(price)));
    setInt(model(position())->name(), 1);
    LockImg->setActive(false);
    NextBtn->setActive(true);
    BuyBtn->setActive(false);
}

template <class Self>
void WardrobeScreen<Self>::SelectButton() {
    const auto key = Self::names.choiceKey;
    setInt(key, position());
    wh::Log::plain(std::to_string(getInt(key)));
    showChosen();
}

template <class Self>
void WardrobeScreen<Self>::Endfunction() {
    const auto& n = Self::names;
    LastListelement = 0;
    for (auto& item : list()) {
        (item.*n.model)->setActive(false);
        position() = 0;
        (self().*n.leftButton)->setActive(false);
        ++LastListelement;
        if (!n.resetLine.empty()) wh::Log::plain(n.resetLine);
    }
    // Back on the first item there is somewhere to go right again, even if the screen was left on the last.
    // The first frame does not run again on the next visit: without this the first item would come back
    // under the lock, price and buy button of the item the screen was left on, with no way to choose it.
    showFirst();
    showChosen();
}

template class WardrobeScreen<BuilderSelection>;
template class WardrobeScreen<OwnerSelection>;
template class WardrobeScreen<CollerSelection>;
template class WardrobeScreen<GlassesSelection>;

}  // namespace game
