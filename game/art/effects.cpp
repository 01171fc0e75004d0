// The game's particle effects: a burst of confetti (what a one-shot effect shows) and the warning glow
// (what a looping one shows).
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "game/art/kit.h"
#include "platform/render/effects.h"

namespace game::art {
namespace {

using wh::ParticleQuad;

// A deterministic value in 0..1 for particle `i` of an effect and channel `k`.
float hash01(std::uint32_t i, std::uint32_t k) {
    std::uint32_t h = i * 0x9E3779B1u ^ (k + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return static_cast<float>(h & 0xFFFFFFu) / static_cast<float>(0xFFFFFFu);
}

// Squares thrown up and out, falling back and fading at the end.
void confetti(glm::vec3 origin, float t, float duration, std::vector<ParticleQuad>& out) {
    static constexpr glm::vec4 kColours[] = {{0.95f, 0.25f, 0.3f, 1}, {0.2f, 0.6f, 0.95f, 1}, {1.0f, 0.85f, 0.2f, 1},
                                             {0.35f, 0.85f, 0.4f, 1}, {0.8f, 0.4f, 0.95f, 1}, {1.0f, 0.55f, 0.15f, 1}};
    constexpr std::uint32_t kCount = 48;
    const float fade = duration > 0.0f ? std::clamp((duration - t) / (0.3f * duration), 0.0f, 1.0f) : 1.0f;
    for (std::uint32_t i = 0; i < kCount; ++i) {
        const float a = hash01(i, 0) * 6.2831853f;
        const float out2 = 1.0f + 2.0f * hash01(i, 1);
        const glm::vec3 v(std::cos(a) * out2, 3.0f + 2.5f * hash01(i, 2), std::sin(a) * out2);
        const glm::vec3 p = origin + v * t + glm::vec3(0.0f, -4.0f * t * t, 0.0f);
        glm::vec4 c = kColours[i % 6];
        c.a *= fade;
        out.push_back({p, 0.07f + 0.05f * hash01(i, 3), c, false});
    }
}

// A few soft red-orange lights breathing around the object.
void glow(glm::vec3 origin, float t, float, std::vector<ParticleQuad>& out) {
    const float pulse = 0.5f + 0.5f * std::sin(t * 6.0f);
    out.push_back({origin, 1.1f + 0.3f * pulse, {1.0f, 0.3f, 0.1f, 0.25f + 0.2f * pulse}, true});
    out.push_back({origin, 0.55f + 0.15f * pulse, {1.0f, 0.75f, 0.3f, 0.35f + 0.25f * pulse}, true});
}

}  // namespace

void registerEffects() {
    wh::registerEffect("confetti", confetti, wh::EffectDefault::OneShot);
    wh::registerEffect("glow", glow, wh::EffectDefault::Looping);
}

}  // namespace game::art
