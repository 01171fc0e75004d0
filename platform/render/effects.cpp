// The registry of particle effects.
#include "platform/render/effects.h"

#include <deque>

namespace wh {
namespace {

struct Registered {
    std::string name;
    EffectPainter painter;
};

struct Registry {
    std::deque<Registered> effects;  // a deque: registering one more moves none of the others
    std::string looping, oneShot;    // the names shown by effects that name none
};

Registry& registry() {
    static Registry r;
    return r;
}

}  // namespace

void registerEffect(std::string name, EffectPainter painter, EffectDefault standsFor) {
    Registry& r = registry();
    if (standsFor == EffectDefault::Looping) r.looping = name;
    if (standsFor == EffectDefault::OneShot) r.oneShot = name;
    for (Registered& e : r.effects)
        if (e.name == name) {
            e.painter = std::move(painter);
            return;
        }
    r.effects.push_back({std::move(name), std::move(painter)});
}

const EffectPainter* findEffect(std::string_view name) {
    for (const Registered& e : registry().effects)
        if (e.name == name) return &e.painter;
    return nullptr;
}

const EffectPainter* defaultEffect(bool looping) {
    const std::string& name = looping ? registry().looping : registry().oneShot;
    return name.empty() ? nullptr : findEffect(name);
}

}  // namespace wh
