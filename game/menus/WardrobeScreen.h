// The shared design of the wardrobe screens: the layout every screen has (lock display, dialogues,
// coin text, back button) and one browse/buy/select/reset screen parameterised by its names.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

/// The names and log texts that tell one screen from another. `Self` is the screen class, `Record`
/// the entry type of its list.
template <class Self, class Record>
struct WardrobeNames {
    std::vector<Record> Self::*list;
    wh::ObjectRef Record::*model;
    int Self::*counter;
    wh::ObjectRef Self::*leftButton;
    wh::ObjectRef Self::*rightButton;
    const char* listField;
    const char* counterField;
    const char* leftField;
    const char* rightField;
    const char* buyOp;            // nullptr: the screen has no buy operation
    std::string_view choiceKey;   // written by SelectButton
    std::string_view screenLine;  // first frame: position + this
    std::string_view countLine;   // first frame: count + this ("" for none)
    bool logsPosition;            // first frame: the bare position line first
    bool logsEveryStep;           // browse: right logs after, left before and after (else left after only)
    std::string_view resetLine;   // reset: one line per item ("" for none)
};

/// True when the stored index `value` of key `key` names an entry of a list of `size`; otherwise one
/// warning line, and the caller's step shows nothing (a store written by another version of the game).
bool storedIndexFits(std::string_view key, int value, std::size_t size);

/// What every wardrobe screen has in common (the flag screen included).
class WardrobeLayout : public wh::Behaviour {
public:
    std::vector<int> UnlockPrice;  // coin price of the item at the same position
    wh::ObjectRef LockImg;
    wh::Ref<wh::Text> LockInfo;  // the displayed item's price
    wh::ObjectRef NextBtn;       // offered for an owned item
    wh::ObjectRef BuyBtn;        // offered for a locked item
    wh::ObjectRef BuySprite;     // hidden whenever an owned item is displayed
    wh::ObjectRef PurchasedDailogue;
    wh::ObjectRef InsufficientCashDialogue;
    wh::Ref<wh::Text> CoinText;  // the wallet
    wh::ObjectRef ChosenMark;    // optional: shown while the displayed item is the one in use
    int LastListelement = 0;     // number of items, counted on the first frame (and by the reset)

    void onFrame() override;

    /// Hides `dialogue` (the dialogues' OK buttons pass their dialogue).
    void ok(wh::ObjectRef dialogue);
    /// Loads the scene one build position before the current one.
    void BackBtn();

protected:
    /// Owned when the ownership key named after `model` is non-zero; the first item is always owned.
    static bool owns(int position, wh::ObjectRef model);
    /// The lock display of the item at `position`.
    void showLock(int position, wh::ObjectRef model);
    template <class Self, class Record>
    static void describeScreen(wh::Describe<Self>& d, const WardrobeNames<Self, Record>& n);
};

/// Browse, buy, select and reset over one list (cats, owners, collars, glasses). `Self` carries the
/// fields named in `Self::names` and sets `Self::instance` on creation.
template <class Self>
class WardrobeScreen : public WardrobeLayout {
public:
    void onCreate() override;
    void onFirstFrame() override;

    void RightClickMethod();
    void LeftClickMethod();
    void SelectButton();
    /// The reset: hides every item, back to the first, left button hidden, the first item's lock display.
    void Endfunction();
    /// Buys the displayed item (bound under the screen's own buy name).
    void Unlock();

    static void describe(wh::Describe<Self>& d) { describeScreen(d, Self::names); }

private:
    Self& self() { return static_cast<Self&>(*this); }
    auto& list() { return self().*Self::names.list; }
    int& position() { return self().*Self::names.counter; }
    wh::ObjectRef model(int i) { return wh::at(list(), i).*Self::names.model; }
    void browse(int step);
    /// The first item's lock display and price, left arrow hidden, right arrow up when there is more.
    void showFirst();
    /// The in-use mark, when the scene gives one: up while the displayed item is the chosen one, so a
    /// press of Select shows that it took.
    void showChosen();
};

template <class Self, class Record>
void WardrobeLayout::describeScreen(wh::Describe<Self>& d, const WardrobeNames<Self, Record>& n) {
    d.field(n.listField, n.list)
        .field("UnlockPrice", &Self::UnlockPrice)
        .field("LockImg", &Self::LockImg)
        .field("LockInfo", &Self::LockInfo)
        .field("NextBtn", &Self::NextBtn)
        .field("BuyBtn", &Self::BuyBtn)
        .field(n.leftField, n.leftButton)
        .field(n.rightField, n.rightButton)
        .field("BuySprite", &Self::BuySprite)
        .field("PurchasedDailogue", &Self::PurchasedDailogue)
        .field("InsufficientCashDialogue", &Self::InsufficientCashDialogue)
        .field("CoinText", &Self::CoinText)
        .field("ChosenMark", &Self::ChosenMark)
        .field(n.counterField, n.counter)
        .field("LastListelement", &Self::LastListelement)
        .op("RightClickMethod", &Self::RightClickMethod)
        .op("LeftClickMethod", &Self::LeftClickMethod)
        .op("SelectButton", &Self::SelectButton)
        .op("ok", &Self::ok)
        .op("BackBtn", &Self::BackBtn);
    if constexpr (requires { &Self::Endfunction; }) d.op("Endfunction", &Self::Endfunction);
    if (n.buyOp) {
        if constexpr (requires { &Self::Unlock; }) d.op(n.buyOp, &Self::Unlock);
    }
}

}  // namespace game
