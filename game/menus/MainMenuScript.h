// The main menu: one camera travelling between fixed viewpoints, the saved choices on the display
// models, the wardrobe screens switched on and reset, the tutorial hint, and the store and quit buttons.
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
};

}  // namespace game
