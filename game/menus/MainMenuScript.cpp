// The main menu's viewpoints, its operations and the display of the saved wardrobe choices.
#include "game/menus/MainMenuScript.h"

#include <cmath>

#include "game/menus/BuilderSelection.h"
#include "game/menus/CollerSelection.h"
#include "game/menus/FLAGSELECTION.h"
#include "game/menus/GlassesSelection.h"
#include "game/menus/OwnerSelection.h"
#include "game/state/Keys.h"
#include "platform/ads/ads.h"
#include "platform/anim/anim.h"
#include "platform/app/application.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

namespace {
// Local positions of the menu camera.
constexpr glm::vec3 kMainView{-1.68f, 5.77f, 13.07f};
// Shared by Play, Backtocharacter and backtoADVENTURE, so a change here moves all three.
constexpr glm::vec3 kCharacterView{-2.23f, 3.04f, 28.83f};
// Six operations end here: ADVENTURE, AnimalCamera, CharacterCamera, Backtomode, Backtochapter
// and, through none of its own constants, no other board, so these share one view.
constexpr glm::vec3 kModeView{-16.7f, 7.03f, 52.1f};
constexpr glm::vec3 kLevelView{16.62f, 7.03f, 66.06f};
constexpr glm::vec3 kStageView{-87.62f, 7.03f, 66.6f};
constexpr glm::vec3 kCatCloseUp{-3.0f, 1.92f, 31.85f};
constexpr glm::vec3 kOwnerCloseUp{-0.53f, 2.83f, 30.23f};
constexpr glm::vec3 kFlagCloseUp{-5.6f, 3.99f, 32.07f};
constexpr glm::vec3 kCollerCloseUp{-3.0f, 1.61f, 32.43f};
constexpr glm::vec3 kGlassesCloseUp{-3.0f, 1.57f, 32.48f};
constexpr glm::vec3 kHairCloseUp{-0.8f, 2.72f, 31.46f};
constexpr glm::vec3 kShirtCloseUp{-0.81f, 2.17f, 31.45f};
constexpr glm::vec3 kTrousersCloseUp{-0.74f, 1.15f, 31.45f};

constexpr float kMoveSeconds = 1.0f;
constexpr float kNoteSeconds = 2.5f;
// Horizontal offsets in the row's own anchored coordinates: Rate goes to -130 and More games to
// +130.
constexpr float kRowSpread = 130.0f;  // Rate and More games either side of the middle, without Quit

// Each viewpoint's board (a 1280 x 720 world canvas) fills the view at this vertical field of view on
// a 16:9 screen.
constexpr float kBoardFov = 60.0f;
constexpr float kBoardAspect = 16.0f / 9.0f;

// The vertical field of view that keeps the whole board on a screen of `aspect`: as made on 16:9 and
// wider (the board fills the height), opened up on narrower ones so it fills the width instead.
float boardFov(float aspect) {
    // The negated test also catches NaN, which 0 / 0 gives while the screen has no size. A zero
    // height with a real width gives infinity, which counts as wide. Both fall back to 60 degrees.
    if (!(aspect > 0.0f) || aspect >= kBoardAspect) return kBoardFov;
    // The half-width seen at a given distance is tan(fov / 2) * aspect, so holding it constant
    // means scaling the tangent, not the angle. On 4:3, 0.577 * 1.778 / 1.333 = 0.770, whose
    // arctangent is about 37.6 degrees, giving a field of view of about 75.2.
    const float halfTan = std::tan(glm::radians(kBoardFov * 0.5f)) * kBoardAspect / aspect;
    return glm::degrees(2.0f * std::atan(halfTan));
}

// A stored index outside its list shows nothing, with one warning line (storedIndexFits).
template <class Record>
void showStored(std::string_view key, std::vector<Record>& list, wh::ObjectRef Record::*model) {
    const int stored = getInt(key);
    // This only switches a model on and leaves the others alone, so whatever was displayed before
    // has to be hidden first. The cast is reached only after the range check, so a negative index
    // never wraps to a huge one.
    if (storedIndexFits(key, stored, list.size())) (list[static_cast<std::size_t>(stored)].*model)->setActive(true);
}

// The stored item is hidden once for every entry after the first: with a single entry nothing is hidden.
template <class Record>
void hideStored(std::string_view key, std::vector<Record>& list, wh::ObjectRef Record::*model,
                std::string_view lineBeforeEach = {}) {
    // Leaving before the key is read means that a list of one or none gives no range warning
    // either.
    if (list.size() < 2) return;
    const int stored = getInt(key);
    if (!storedIndexFits(key, stored, list.size())) return;
    // Every pass hides the same stored model, so only the first changes the display; the count
    // matters for the log. With four entries the line is written three times.
    for (std::size_t i = 1; i < list.size(); ++i) {
        if (!lineBeforeEach.empty()) wh::Log::plain(lineBeforeEach);
        (list[static_cast<std::size_t>(stored)].*model)->setActive(false);
    }
}

template <class Record>
void showFirst(std::vector<Record>& list, wh::ObjectRef Record::*model) {
    (wh::at(list, 0).*model)->setActive(true);
}

template <class Screen>
void switchOn(wh::ObjectRef set) {
    // The component is enabled, not the object that carries it. Screen has to be named at the call
    // because the argument does not reveal it.
    set->getComponent<Screen>()->setEnabled(true);
}
}  // namespace

// The registered strings are independent of the C++ names: renaming a member leaves its string as
// it was, and anything that looks it up by name depends on that string.
void MainMenuScript::describe(wh::Describe<MainMenuScript>& d) {
    d.field("maincamera", &MainMenuScript::maincamera)
        .field("AnimalSet", &MainMenuScript::AnimalSet)
        .field("OwnerSet", &MainMenuScript::OwnerSet)
        .field("FlagSet", &MainMenuScript::FlagSet)
        .field("CollerSet", &MainMenuScript::CollerSet)
        .field("GlassesSet", &MainMenuScript::GlassesSet)
        .field("handcanvas", &MainMenuScript::handcanvas)
        .field("rateAddress", &MainMenuScript::rateAddress)
        .field("moreAddress", &MainMenuScript::moreAddress)
        .field("note", &MainMenuScript::note)
        .field("rateNote", &MainMenuScript::rateNote)
        .field("moreNote", &MainMenuScript::moreNote)
        .field("quitButton", &MainMenuScript::quitButton)
        .field("rateButton", &MainMenuScript::rateButton)
        .field("moreButton", &MainMenuScript::moreButton)
        .op("Play", &MainMenuScript::Play)
        .op("ADVENTURE", &MainMenuScript::ADVENTURE)
        .op("Animals", &MainMenuScript::Animals)
        .op("Owner", &MainMenuScript::Owner)
        .op("Flag", &MainMenuScript::Flag)
        .op("Coller", &MainMenuScript::Coller)
        .op("Glasses", &MainMenuScript::Glasses)
        .op("Hair", &MainMenuScript::Hair)
        .op("Shirt", &MainMenuScript::Shirt)
        .op("Pent", &MainMenuScript::Pent)
        .op("AnimalCamera", &MainMenuScript::AnimalCamera)
        .op("CharacterCamera", &MainMenuScript::CharacterCamera)
        .op("Freemode", &MainMenuScript::Freemode)
        .op("Levelmode", &MainMenuScript::Levelmode)
        .op("stagemode", &MainMenuScript::stagemode)
        .op("Backtomain", &MainMenuScript::Backtomain)
        .op("Backtocharacter", &MainMenuScript::Backtocharacter)
        .op("Backtomode", &MainMenuScript::Backtomode)
        .op("Backtochapter", &MainMenuScript::Backtochapter)
        .op("Backtolevel", &MainMenuScript::Backtolevel)
        .op("backtoADVENTURE", &MainMenuScript::backtoADVENTURE)
        .op("Rate", &MainMenuScript::Rate)
        .op("More", &MainMenuScript::More)
        .op("Reward", &MainMenuScript::Reward)
        .op("Quit", &MainMenuScript::Quit)
        .op("gameplay", &MainMenuScript::gameplay);
}

void MainMenuScript::onFirstFrame() {
    // Fitted here as well as in onFrame, so the view is set up before the rest of the first
    // frame's work.
    fitView();
    wh::Log::plain("owner " + std::to_string(getInt(keys::Owner)));
    wh::Log::plain("cat " + std::to_string(getInt(keys::Cat)));
    wh::Log::plain("flag " + std::to_string(getInt(keys::Flag)));
    wh::Log::plain("coller " + std::to_string(getInt(keys::Coller)));
    wh::Log::plain("glasses " + std::to_string(getInt(keys::Glasses)));
    showSavedItems();
    if (wh::inPage()) {
        quitButton->setActive(false);
        // Only x is replaced; each button keeps the height it was laid out at.
        const auto spread = [](const wh::ObjectRef& button, float x) {
            const wh::Ref<wh::UiRect> r = button->getComponent<wh::UiRect>();
            r->setAnchoredPosition({x, r->anchoredPosition().y});
        };
        spread(rateButton, -kRowSpread);
        spread(moreButton, kRowSpread);
    }
    wh::ads()->showBanner();
    wh::ads()->hideRectangle();
}

void MainMenuScript::fitView() {
    // Converting to a float vector first keeps the aspect below from being an integer division.
    const glm::vec2 screen(wh::screenSize());
    if (const wh::Ref<wh::Camera> cam = maincamera->getComponent<wh::Camera>()) {
        const float fov = boardFov(screen.x / screen.y);
        // The tolerance avoids writing an unchanged value each frame, while a resized or rotated
        // screen is still picked up on the next one.
        if (std::abs(cam->fieldOfView() - fov) > 1e-3f) cam->setFieldOfView(fov);
    }
}

void MainMenuScript::onFrame() {
    fitView();
    // ADVENTURE stores the 1 that this polls for, so the hint goes without a direct call between
    // them. Only the Canvas is disabled; the object stays active, and nothing in this class
    // enables it again.
    if (getInt(keys::tutorial) == 1) handcanvas->getComponent<wh::Canvas>()->setEnabled(false);
}

void MainMenuScript::showSavedItems() {
    // Each screen is reached through its static instance, which the shared wardrobe screen sets in
    // onCreate; calling this before the screens are created would find no lists.
    showStored(keys::Owner, OwnerSelection::instance->ownerList, &CharactersCustomization::Player);
    showStored(keys::Cat, BuilderSelection::instance->CatList, &CatCustomization::Cat);
    showStored(keys::Flag, FLAGSELECTION::instance->FlagList, &FlagCustomization::Flag);
    showStored(keys::Coller, CollerSelection::instance->CollerList, &CollerCustomization::Coller);
    showStored(keys::Glasses, GlassesSelection::instance->GlassesList, &GlassesCustomization::Glasses);
}

void MainMenuScript::moveCamera(glm::vec3 viewpoint) {
    // Only the local position is tweened. The rotation is untouched, so every viewpoint looks the
    // same way, and the coordinates are relative to the camera's parent.
    wh::tweenMoveLocal(maincamera, viewpoint, kMoveSeconds, wh::Ease::Default);
}

void MainMenuScript::Play() {
    moveCamera(kCharacterView);
    wh::ads()->hideRectangle();
}

void MainMenuScript::ADVENTURE() {
    moveCamera(kModeView);
    setInt(keys::tutorial, 1);
}

void MainMenuScript::Animals() {
    moveCamera(kCatCloseUp);
    switchOn<BuilderSelection>(AnimalSet);
    auto& cats = BuilderSelection::instance->CatList;
    // Hiding has to come before showing: when the stored index is 0 both calls act on the same
    // model, and the reverse order would leave no cat on display.
    hideStored(keys::Cat, cats, &CatCustomization::Cat);
    showFirst(cats, &CatCustomization::Cat);
}

void MainMenuScript::Owner() {
    switchOn<OwnerSelection>(OwnerSet);
    moveCamera(kOwnerCloseUp);
    auto& owners = OwnerSelection::instance->ownerList;
    // The text is logged once per pass of the hiding loop, so three owners give two lines.
    hideStored(keys::Owner, owners, &CharactersCustomization::Player, "2.2");
    showFirst(owners, &CharactersCustomization::Player);
}

void MainMenuScript::Flag() {
    // Unlike the other wardrobe close-ups, no model is swapped here: the flag already on display
    // stays.
    switchOn<FLAGSELECTION>(FlagSet);
    moveCamera(kFlagCloseUp);
}

// The collar and glasses close-ups also show the first item: the screen's browse position stands there.
void MainMenuScript::Coller() {
    switchOn<CollerSelection>(CollerSet);
    moveCamera(kCollerCloseUp);
    auto& collers = CollerSelection::instance->CollerList;
    hideStored(keys::Coller, collers, &CollerCustomization::Coller);
    showFirst(collers, &CollerCustomization::Coller);
}

void MainMenuScript::Glasses() {
    switchOn<GlassesSelection>(GlassesSet);
    moveCamera(kGlassesCloseUp);
    auto& glasses = GlassesSelection::instance->GlassesList;
    hideStored(keys::Glasses, glasses, &GlassesCustomization::Glasses);
    showFirst(glasses, &GlassesCustomization::Glasses);
}

// Hair, Shirt and Pent only move the camera; they neither switch a screen on nor change which
// owner is shown.
void MainMenuScript::Hair() { moveCamera(kHairCloseUp); }
void MainMenuScript::Shirt() { moveCamera(kShirtCloseUp); }
void MainMenuScript::Pent() { moveCamera(kTrousersCloseUp); }
// Goes to the same place as ADVENTURE but does not store the tutorial key, so the hint is not
// dismissed by it.
void MainMenuScript::AnimalCamera() { moveCamera(kModeView); }
void MainMenuScript::CharacterCamera() { moveCamera(kModeView); }
void MainMenuScript::Freemode() { moveCamera(kLevelView); }
void MainMenuScript::Levelmode() { moveCamera(kLevelView); }
void MainMenuScript::stagemode() { moveCamera(kStageView); }
void MainMenuScript::Backtomain() { moveCamera(kMainView); }
void MainMenuScript::Backtocharacter() { moveCamera(kCharacterView); }
void MainMenuScript::Backtomode() { moveCamera(kModeView); }
void MainMenuScript::Backtochapter() { moveCamera(kModeView); }
void MainMenuScript::Backtolevel() { moveCamera(kLevelView); }

// The flag screen has no reset: it stores every flag it browses to, so the saved flag is on display.
void MainMenuScript::backtoADVENTURE() {
    // The resets come before showSavedItems because Endfunction hides every model in its list and
    // puts none back. If cat 2 is saved and the player browsed to 3, the reset hides both and
    // returns the position to 0, then showSavedItems lights 2. Swapped round, the saved models
    // would be hidden again.
    OwnerSelection::instance->Endfunction();
    BuilderSelection::instance->Endfunction();
    CollerSelection::instance->Endfunction();
    GlassesSelection::instance->Endfunction();
    moveCamera(kCharacterView);
    showSavedItems();
}

// A page has no store app to send the player to, and a placeholder address in a new tab helps no one.
void MainMenuScript::Rate() {
    if (wh::inPage())
        showNote(rateNote);
    else
        wh::openUrl(rateAddress);
}
void MainMenuScript::More() {
    if (wh::inPage())
        showNote(moreNote);
    else
        wh::openUrl(moreAddress);
}

void MainMenuScript::showNote(const std::string& text) {
    note->getComponent<wh::Text>()->text = text;
    note->setActive(true);
    wh::Log::plain("note: " + text);
    // Each note takes the next number and passes it to its own timer, which lets hideNote tell
    // whether a newer one has appeared since.
    startRoutine(hideNote(++notesShown_));
}

wh::Routine MainMenuScript::hideNote(int shown) {
    // Real time keeps the note from sticking when the game-time scale is 0.
    co_await wh::waitRealtime(kNoteSeconds);
    // An earlier timer must not cut a later note short. With note 1 at 0 s and note 2 at 1 s, the
    // first timer wakes at 2.5 s, finds 1 against 2 and does nothing; the second hides the note at
    // 3.5 s.
    if (shown == notesShown_) note->setActive(false);
}
void MainMenuScript::Reward() { wh::Log::plain("REWARD"); }
void MainMenuScript::Quit() { wh::quit(); }
void MainMenuScript::gameplay() {}

}  // namespace game
