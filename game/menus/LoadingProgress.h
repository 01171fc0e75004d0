// The loading screen's bar: fills over the level selection's wait, so the player sees the load going on.
#pragma once
#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

class LoadingProgress : public wh::Behaviour {
public:
    wh::Ref<wh::Bar> bar;  // filled from its minimum to its maximum
    float seconds = 6.0f;  // game time from the screen's showing to the load

    void onFirstFrame() override;
    void onFrame() override;

    static void describe(wh::Describe<LoadingProgress>& d) {
        d.field("bar", &LoadingProgress::bar).field("seconds", &LoadingProgress::seconds);
    }

private:
    double shownAt_ = 0.0;
};

}  // namespace game
