#include "game/menus/LoadingProgress.h"

#include <algorithm>

namespace game {

// The screen is switched on when a load starts: its first frame is the start of the wait.
void LoadingProgress::onFirstFrame() {
    shownAt_ = wh::gameTime().time;
    bar->setValue(bar->minValue());
}

void LoadingProgress::onFrame() {
    const double elapsed = wh::gameTime().time - shownAt_;
    const float t = seconds > 0.0f ? std::clamp(static_cast<float>(elapsed / seconds), 0.0f, 1.0f) : 1.0f;
    bar->setValue(bar->minValue() + t * (bar->maxValue() - bar->minValue()));
}

}  // namespace game
