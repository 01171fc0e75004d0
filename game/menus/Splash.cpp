// The splash pause and the background load of "MyAds".
#include "game/menus/Splash.h"

namespace game {

void Splash::onCreate() { startRoutine(MoveToMenu()); }

wh::Routine Splash::MoveToMenu() {
    // Real time: launch must not stall when something left the game-time scale at 0.
    co_await wh::waitRealtime(5.0f);
    wh::scenes().loadBackground("MyAds");
}

}  // namespace game
