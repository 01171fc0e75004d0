// The ribbon shown when an objective or the level is done: it takes its word and colour from the
// picture it is shown with, pops in, wobbles as it lands and twinkles its sparkles while it shows.
#pragma once
#include <string>
#include <vector>

#include "platform/core/core.h"
#include "platform/ui/ui.h"

namespace game {

/// On the element whose Image is the banner's picture (a celebration picture of game/art/banners.h).
/// Its parts are elements below it anchored at its centre; the banner scales them all about it.
class CelebrationBanner : public wh::Behaviour {
public:
    std::vector<wh::Ref<wh::Text>> words;    // take the picture's word (the word and its shadow)
    std::vector<wh::Ref<wh::Image>> tinted;  // drawn in the picture's colour times their own (tails, folds)
    std::vector<wh::ObjectRef> sparkles;     // grow and shrink in turn
    float popSeconds = 0.3f;                 // from small to full size, overshooting a little

    void onLive(bool live) override;
    void onAfterUpdates() override;

    static void describe(wh::Describe<CelebrationBanner>& d);

private:
    struct Part {
        wh::Ref<wh::UiRect> rect;
        glm::vec2 size{0.0f}, at{0.0f};
        int sparkle = -1;  // its place in `sparkles`, if it is one
    };
    void capture();
    void restart();
    void pose();

    bool captured_ = false;
    glm::vec2 size_{0.0f};
    std::vector<Part> parts_;  // every element below the banner, as the scene lays it out
    std::vector<int> fontSizes_;
    std::vector<glm::vec4> ownColours_;
    std::string shown_;  // the picture the banner was last started for
    float age_ = 0.0f;
};

}  // namespace game
