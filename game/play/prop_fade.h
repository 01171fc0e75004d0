// Small props standing between the follow camera and the cat are drawn see-through rather than pulling
// the camera in; each gets its own alpha back, exactly, once the way is clear.
#pragma once
#include <vector>

#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game {

class PropFade {
public:
    float seeThrough = 0.3f;  ///< the share of its own alpha a prop in the way keeps
    float fadeTime = 0.12f;   ///< seconds: how quickly a prop fades out and back in

    /// Fades `inWay` towards see-through and the props no longer in it back to their own colour.
    void update(const std::vector<wh::Ref<wh::ShapeRenderer>>& inWay, float dt);
    /// Gives every faded prop its own alpha back at once.
    void restoreAll();
    /// How many props are faded or fading back.
    std::size_t fading() const { return faded_.size(); }

private:
    struct Faded {
        wh::Ref<wh::ShapeRenderer> shape;
        float alpha = 1.0f;  // the prop's own
        float shown = 1.0f;  // the share of it drawn now
        bool inWay = false;
    };
    std::vector<Faded> faded_;
};

}  // namespace game
