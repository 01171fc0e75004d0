// The splash scene's script: after a fixed pause of real time it leaves for the advertising service's
// start scene "MyAds", which sets the service up and opens the menu.
#pragma once
#include "platform/core/core.h"

namespace game {

class Splash : public wh::Behaviour {
public:
    void onCreate() override;

    static void describe(wh::Describe<Splash>&) {}

private:
    wh::Routine MoveToMenu();
};

}  // namespace game
