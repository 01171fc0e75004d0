// Fading props in and out by their renderer's alpha; only the alpha is touched, so the colour a prop
// comes back with is its own.
#include "game/play/prop_fade.h"

#include <algorithm>
#include <cmath>

namespace game {

void PropFade::update(const std::vector<wh::Ref<wh::ShapeRenderer>>& inWay, float dt) {
    for (Faded& f : faded_) f.inWay = false;
    for (const wh::Ref<wh::ShapeRenderer>& shape : inWay) {
        const auto it = std::find_if(faded_.begin(), faded_.end(), [&](const Faded& f) { return f.shape == shape; });
        if (it != faded_.end()) {
            it->inWay = true;
        } else if (shape) {
            faded_.push_back({shape, shape->color.a, 1.0f, true});
        }
    }
    const float keep = fadeTime > 0.0f ? std::exp(-dt / fadeTime) : 0.0f;
    std::erase_if(faded_, [&](Faded& f) {
        if (!f.shape) return true;
        const float target = f.inWay ? seeThrough : 1.0f;
        f.shown = target + (f.shown - target) * keep;
        if (!f.inWay && f.shown > 0.99f) {
            f.shape->color.a = f.alpha;
            return true;
        }
        f.shape->color.a = f.alpha * f.shown;
        return false;
    });
}

void PropFade::restoreAll() {
    for (const Faded& f : faded_)
        if (f.shape) f.shape->color.a = f.alpha;
    faded_.clear();
}

}  // namespace game
