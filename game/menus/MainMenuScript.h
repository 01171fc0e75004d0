// The main menu: one camera travelling between fixed viewpoints, the saved choices on the display
// models, the wardrobe screens switched on and reset, the tutorial hint, and the store and quit buttons
// (in a browser page the store buttons show a note instead and Quit is not there).
#pragma once
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/core.h"

namespace game {

class MainMenuScript : public wh::Behaviour {
public:
    wh::ObjectRef maincamera;  // every camera move changes its local position
    wh::ObjectRef AnimalSet;   // carries BuilderSelection
    wh::ObjectRef OwnerSet;    // carries OwnerSelection
    wh::ObjectRef FlagSet;     // carries FLAGSELECTION
    wh::ObjectRef CollerSet;   // carries CollerSelection
    wh::ObjectRef GlassesSet;  // carries GlassesSelection
    wh::ObjectRef handcanvas;  // the pointing-hand hint, on until the adventure panel was opened once
    std::string rateAddress;   // the game's page in the application store
    std::string moreAddress;   // the maker's page of other games
    wh::ObjectRef note;        // a toast with a Text, shown for a few seconds in place of a store page
    std::string rateNote;      // its text for Rate in a page
    std::string moreNote;      // its text for More games in a page
    wh::ObjectRef quitButton;  // hidden in a page, where the player closes the tab instead
    wh::ObjectRef rateButton;  // with More games, spread over the row that Quit leaves in a page
    wh::ObjectRef moreButton;

    void onFirstFrame() override;
    void onFrame() override;

    void Play();
    void ADVENTURE();
    void Animals();
    void Owner();
    void Flag();
    void Coller();
    void Glasses();
    void Hair();
    void Shirt();
    void Pent();
    void AnimalCamera();
    void CharacterCamera();
    void Freemode();
    void Levelmode();
    void stagemode();
    void Backtomain();
    void Backtocharacter();
    void Backtomode();
    void Backtochapter();
    void Backtolevel();
    void backtoADVENTURE();
    void Rate();
    void More();
    void Reward();
    void Quit();
    void gameplay();

    static void describe(wh::Describe<MainMenuScript>& d);

private:
    /// Starts the one-second move of the camera to `viewpoint`; returns at once.
    void moveCamera(glm::vec3 viewpoint);
    /// Opens the camera's field of view on screens narrower than 16:9 so each viewpoint's board fits.
    void fitView();
    /// Shows the saved owner, cat, flag, collar and glasses, in this order.
    static void showSavedItems();
    /// Shows the note with `text` for kNoteSeconds of real time (a later note takes its place).
    void showNote(const std::string& text);
    wh::Routine hideNote(int shown);

    int notesShown_ = 0;
};

}  // namespace game
