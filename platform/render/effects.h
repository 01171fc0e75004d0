// Particle effects by name: what a playing ParticleEffect looks like is drawn by code the game
// registers, a few camera-facing quads a frame.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/frame.h"

namespace wh {

/// Appends the quads of an effect at `origin`, `t` seconds of game time after it started playing;
/// `duration` is the effect's (seconds, of no meaning to one that loops).
using EffectPainter = std::function<void(glm::vec3 origin, float t, float duration, std::vector<ParticleQuad>& out)>;

/// The ParticleEffects that show an effect when they name none: none, those that loop, the others.
enum class EffectDefault { None, Looping, OneShot };

/// Registers `painter` as the effect `name` (a ParticleEffect's "effect" field), and as the one shown
/// by the effects that name none, by `standsFor`. One of a name already there takes its place.
void registerEffect(std::string name, EffectPainter painter, EffectDefault standsFor = EffectDefault::None);
/// The effect of that name; null when there is none.
const EffectPainter* findEffect(std::string_view name);
/// The effect shown by one that names none; null when none is registered for it.
const EffectPainter* defaultEffect(bool looping);

}  // namespace wh
