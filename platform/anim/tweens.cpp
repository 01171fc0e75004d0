// Tweens: objects moved to a point over game time with an easing curve, one completion each.
#include <tweeny/easing.h>
#include <algorithm>
#include <cmath>
#include <cstdint>  // tweeny's headers use the fixed-width types without including this

#include "platform/anim/anim.h"
#include "platform/core/checks.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

namespace wh {

float easeValue(Ease ease, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    switch (ease) {
        case Ease::Linear:
            return tweeny::easing::linear.run(t, 0.0f, 1.0f);
        case Ease::BackIn:
            return tweeny::easing::backIn.run(t, 0.0f, 1.0f);
        case Ease::Default:
            break;
    }
    return tweeny::easing::quadraticOut.run(t, 0.0f, 1.0f);
}

namespace {
constexpr float kSlack = 1e-5f;  // seconds

Tweens* tweens() {
    Tweens* t = Engine::current().system<Tweens>();
    if (!t) Log::warning("tweens are not installed (installAnim); the call does nothing");
    return t;
}
}  // namespace

Tweens::Tweens() { tweens_.reserve(64); }

void Tweens::land(SceneObject& o, const Tween& t) {
    if (t.local)
        o.setLocalPosition(t.to);
    else
        o.setPosition(t.to);
}

void Tweens::complete(std::function<void()>& onComplete) {
    if (!onComplete) return;
    // Moved out first: the call may start tweens, which can move the list under our feet.
    std::function<void()> f = std::move(onComplete);
    onComplete = nullptr;
    FailureLog& failures = EngineInternal::failures(Engine::current());
    try {
        f();
    } catch (const std::exception& e) {
        failures.failed({}, "", "tween completion", e);
        return;
    }
    failures.succeeded({}, "tween completion");
}

TweenId Tweens::move(ObjectRef object, glm::vec3 target, float duration, Ease ease, bool local,
                     std::function<void()> onComplete) {
    SceneObject& o = *object;  // none: MissingReference, the caller's step stops here
    if (!finite(target) || !finite(duration)) {
        refuse("tweens", "move of '" + o.name() + "'", "target " + shown(target) + ", duration " + shown(duration),
               "its position");
        return {};
    }
    Tween t;
    t.object = object;
    t.from = local ? o.localPosition() : o.position();
    t.to = target;
    t.duration = duration;
    t.ease = ease;
    t.local = local;
    t.onComplete = std::move(onComplete);
    if (duration <= 0.0f) {
        land(o, t);
        complete(t.onComplete);
        return {};
    }
    // Started inside a frame: it first advances in the next one. Between frames, the next frame
    // already has the current frame number.
    const long long frame = Engine::current().time().frameCount;
    t.startFrame = inFrame_ ? frame : frame - 1;
    t.id = TweenId{nextSerial_++};
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void Tweens::afterRoutines(Engine& e) {
    const float dt = e.time().deltaTime;
    const long long frame = e.time().frameCount;
    const std::size_t n = tweens_.size();  // tweens started by completions begin next frame
    for (std::size_t i = 0; i < n; ++i) {
        Tween& t = tweens_[i];
        if (t.done || t.startFrame >= frame) continue;
        SceneObject* o = t.object.get();
        if (!o) {
            t.done = true;
            continue;
        }
        if (dt <= 0.0f) continue;  // paused: no progress, and no transform writes
        t.elapsed += dt;
        // The slack absorbs float sums of frame times, so a 1 s tween ends on the 60th frame at 60 Hz.
        if (t.elapsed + kSlack < t.duration) {
            const glm::vec3 p = t.from + (t.to - t.from) * easeValue(t.ease, t.elapsed / t.duration);
            if (t.local)
                o->setLocalPosition(p);
            else
                o->setPosition(p);
            continue;
        }
        land(*o, t);
        t.done = true;
        complete(tweens_[i].onComplete);  // by index: `t` may dangle once the call starts tweens
    }
    std::erase_if(tweens_, [](const Tween& t) { return t.done; });  // also those cancelled since
}

void Tweens::cancel(TweenId id) {
    for (Tween& t : tweens_)
        if (!t.done && t.id == id) {
            t.done = true;
            t.onComplete = nullptr;
        }
}

int Tweens::cancel(ObjectRef object) {
    int n = 0;
    for (Tween& t : tweens_)
        if (!t.done && t.object == object) {
            t.done = true;
            t.onComplete = nullptr;
            ++n;
        }
    return n;
}

bool Tweens::running(TweenId id) const {
    if (id.isNone()) return false;
    for (const Tween& t : tweens_)
        if (!t.done && t.id == id) return t.object.valid();
    return false;
}

bool Tweens::running(ObjectRef object) const {
    for (const Tween& t : tweens_)
        if (!t.done && t.object == object && t.object.valid()) return true;
    return false;
}

int Tweens::count() const {
    return static_cast<int>(
        std::count_if(tweens_.begin(), tweens_.end(), [](const Tween& t) { return !t.done && t.object.valid(); }));
}

TweenId tweenMove(ObjectRef object, glm::vec3 target, float duration, Ease ease, std::function<void()> onComplete) {
    Tweens* t = tweens();
    return t ? t->move(object, target, duration, ease, false, std::move(onComplete)) : TweenId{};
}

TweenId tweenMoveLocal(ObjectRef object, glm::vec3 target, float duration, Ease ease,
                       std::function<void()> onComplete) {
    Tweens* t = tweens();
    return t ? t->move(object, target, duration, ease, true, std::move(onComplete)) : TweenId{};
}

void cancelTween(TweenId id) {
    if (Tweens* t = tweens()) t->cancel(id);
}

int cancelTweens(ObjectRef object) {
    Tweens* t = tweens();
    return t ? t->cancel(object) : 0;
}

bool isTweening(ObjectRef object) {
    Tweens* t = tweens();
    return t && t->running(object);
}

bool tweenRunning(TweenId id) {
    Tweens* t = tweens();
    return t && t->running(id);
}

}  // namespace wh
