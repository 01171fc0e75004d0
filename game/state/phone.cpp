// The phone service: each frame it asks for the screen to stay on or to sleep (the engine passes on
// only a change), and after the game was away it pauses a running level before the frame goes on.
#include "game/state/phone.h"

#include <memory>

#include "game/play/Uiscripts.h"
#include "game/state/settings.h"
#include "platform/app/application.h"
#include "platform/core/core.h"

namespace game {

namespace {
int lengthOf(Buzz moment) {  // milliseconds: a tap for a coin, a knock for a break, a longer one for a win
    switch (moment) {
        case Buzz::Coin:
            return 15;
        case Buzz::Break:
            return 30;
        case Buzz::LevelWon:
            return 120;
    }
    return 0;
}

bool up(const wh::ObjectRef& panel) { return panel && panel->activeInHierarchy(); }

class PhoneService final : public wh::EngineSystem {
public:
    void beginFrame(wh::Engine& e) override {
        if (!pauseOnReturn_) return;
        pauseOnReturn_ = false;
        // As the pause button would: a fault in the HUD stops this call with a warning, not the frame.
        if (levelRunning()) {
            Uiscripts& hud = *Uiscripts::instance;
            e.invoke(hud, "PauseFunction", [&hud] { hud.PauseFunction(); });
        }
    }
    void endFrame(wh::Engine&) override { wh::keepScreenOn(levelRunning()); }

    bool pauseOnReturn_ = false;
};
}  // namespace

void buzz(Buzz moment) {
    if (currentSettings().vibration) wh::vibrate(lengthOf(moment));
}

bool levelRunning() {
    if (!Uiscripts::instance) return false;
    const wh::Engine* e = wh::Engine::currentOrNull();
    if (!e || e->time().timeScale <= 0.0f) return false;
    const Uiscripts& hud = *Uiscripts::instance;
    return !up(hud.Objectivepanel) && !up(hud.Pausepanel) && !up(hud.Completepanel) && !up(hud.Failedpanel) &&
           !up(hud.LowStaminapanel);
}

void installPhone(wh::Engine& e) {
    if (!e.system<PhoneService>()) e.addSystem(std::make_unique<PhoneService>());
}

void backOnScreen(wh::Engine& e) {
    if (PhoneService* s = e.system<PhoneService>()) s->pauseOnReturn_ = true;
}

}  // namespace game
