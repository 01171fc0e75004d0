// The celebration ribbon's look and motion: word and colour from the picture, a pop-in that overshoots,
// a wobble that dies away (wider and flatter, then narrower and taller) and sparkles that twinkle.
#include "game/level/CelebrationBanner.h"

#include <cmath>

#include "game/art/banners.h"
#include "platform/anim/anim.h"

namespace game {

namespace {
constexpr float kTau = 6.2831853f;

// Gathers the elements below `o`, parents first.
void elementsBelow(const wh::SceneObject& o, std::vector<wh::Ref<wh::UiRect>>& out) {
    for (const wh::ObjectRef& c : o.children()) {
        if (const wh::Ref<wh::UiRect> r = c->getComponent<wh::UiRect>()) out.push_back(r);
        elementsBelow(*c, out);
    }
}
}  // namespace

void CelebrationBanner::describe(wh::Describe<CelebrationBanner>& d) {
    d.field("words", &CelebrationBanner::words)
        .field("tinted", &CelebrationBanner::tinted)
        .field("sparkles", &CelebrationBanner::sparkles)
        .field("popSeconds", &CelebrationBanner::popSeconds);
}

void CelebrationBanner::onLive(bool live) {
    if (live) restart();
}

void CelebrationBanner::onAfterUpdates() {
    // A celebration that comes while one shows swaps the picture: the banner starts again with it.
    if (obj().getComponent<wh::Image>()->picture.name != shown_) restart();
    pose();
    age_ += wh::gameTime().deltaTime;
}

// The layout as the scene gives it, taken once, before the banner first moves anything.
void CelebrationBanner::capture() {
    if (captured_) return;
    captured_ = true;
    size_ = obj().getComponent<wh::UiRect>()->sizeDelta();
    std::vector<wh::Ref<wh::UiRect>> rects;
    elementsBelow(obj(), rects);
    for (const wh::Ref<wh::UiRect>& r : rects) {
        int sparkle = -1;
        for (std::size_t i = 0; i < sparkles.size(); ++i)
            if (sparkles[i] && sparkles[i]->getComponent<wh::UiRect>() == r) sparkle = static_cast<int>(i);
        parts_.push_back({r, r->sizeDelta(), r->anchoredPosition(), sparkle});
    }
    for (const wh::Ref<wh::Text>& t : words) fontSizes_.push_back(t->fontSize);
    for (const wh::Ref<wh::Image>& i : tinted) ownColours_.push_back(i->color);
}

void CelebrationBanner::restart() {
    capture();
    age_ = 0.0f;
    shown_ = obj().getComponent<wh::Image>()->picture.name;
    const art::BannerLook* look = art::bannerLook(shown_);
    if (!look) return;  // not a celebration picture: the parts keep what the scene gives them
    for (const wh::Ref<wh::Text>& t : words) t->text = std::string(look->word);
    for (std::size_t i = 0; i < tinted.size(); ++i) {
        const glm::vec4 own = ownColours_[i];
        tinted[i]->color = glm::vec4(glm::vec3(look->colour) * glm::vec3(own), own.a);
    }
}

void CelebrationBanner::pose() {
    capture();
    float sx = 1.0f, sy = 1.0f;
    if (age_ < popSeconds) {
        // Back-out: the mirror of back-in, so it overshoots full size just before it lands.
        const float k = age_ / popSeconds;
        sx = sy = 0.35f + 0.65f * (1.0f - wh::easeValue(wh::Ease::BackIn, 1.0f - k));
    } else {
        const float t = age_ - popSeconds;
        const float wobble = 0.07f * std::sin(kTau * 2.4f * t) * std::exp(-3.0f * t);
        const float breathe = 0.015f * std::sin(kTau * 1.1f * t);
        sx = 1.0f + wobble + breathe;
        sy = 1.0f - wobble + breathe;
    }
    const glm::vec2 scale(sx, sy);
    // Every element is sized and placed here, parents first, so none needs keeping where it was.
    const wh::Ref<wh::UiRect> own = obj().getComponent<wh::UiRect>();
    own->setSizeAndPlace(size_ * scale, own->anchoredPosition());
    for (const Part& p : parts_) {
        glm::vec2 size = p.size * scale;
        if (p.sparkle >= 0) {
            // Each in its own turn of the same beat, from a spark to a little over its size.
            const float beat = 0.5f + 0.5f * std::sin(kTau * 1.6f * age_ + 1.9f * static_cast<float>(p.sparkle));
            size *= 0.45f + 0.65f * beat;
        }
        p.rect->setSizeAndPlace(size, p.at * scale);
    }
    const float fontScale = std::min(sx, sy);
    for (std::size_t i = 0; i < words.size(); ++i)
        words[i]->fontSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(fontSizes_[i]) * fontScale)));
}

}  // namespace game
