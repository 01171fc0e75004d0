// The render service: screen size, the lists of live drawables, the main camera and effect lifetimes.
#include "platform/render/render.h"

#include "platform/render/effects.h"
#include "platform/render/models.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/checks.h"
#include "platform/core/log.h"

namespace wh {

// Ties drawable components to one render service, which is looked up through the current engine on
// every call, so without an engine or service callers get a null, an empty camera or the default
// screen size. A component's onLive hands it to the service's track as it comes and goes, and
// installRender picks up those already live. Values set in code pass through setters that refuse a
// bad one and keep the old. Scene values are written straight into the fields, so each onCreate
// must check them again before they are used.
RenderSystem* renderSystem() {
    Engine* e = Engine::currentOrNull();
    return e ? e->system<RenderSystem>() : nullptr;
}

glm::ivec2 screenSize() {
    const RenderSystem* r = renderSystem();
    return r ? r->screenSize() : kDefaultScreenSize;
}

Ref<Camera> mainCamera() {
    const RenderSystem* r = renderSystem();
    return r ? r->mainCamera() : Ref<Camera>{};
}

// The new size is stored before the listeners run, so one that asks the service for the size
// already sees it. An unchanged size succeeds without calling them. Sides of at least 1 also keep
// the divisions in Camera::worldToScreen away from zero.
bool RenderSystem::setScreenSize(glm::ivec2 size) {
    if (size.x < 1 || size.y < 1) {
        refuse("render", "screen size", std::to_string(size.x) + "x" + std::to_string(size.y),
               std::to_string(screen_.x) + "x" + std::to_string(screen_.y));
        return false;
    }
    const glm::ivec2 before = screen_;
    if (before == size) return true;
    screen_ = size;
    for (const ScreenListener& l : listeners_) l(before, size);
    return true;
}

bool RenderSystem::setPixelRatio(float ratio) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(ratio >= 0.25f && ratio <= 8.0f)) {
        refuse("render", "pixel ratio", std::to_string(ratio), std::to_string(pixelRatio_));
        return false;
    }
    if (ratio == pixelRatio_) return true;
    pixelRatio_ = ratio;
    // Equal sizes tell a listener that only the ratio changed, since setScreenSize never reports a
    // pair of equal sizes.
    for (const ScreenListener& l : listeners_) l(screen_, screen_);
    return true;
}

// The first match in list order wins when several cameras qualify. The flag and tag are read on
// each call, so changing them takes effect at once.
Ref<Camera> RenderSystem::mainCamera() const {
    for (const Ref<Camera>& c : cameras_) {
        const Camera* cam = c.get();
        if (!cam) continue;
        if (cam->main || cam->obj().compareTag("MainCamera")) return c;
    }
    return {};
}

void RenderSystem::afterRoutines(Engine& e) {
    if (expiries_.empty()) return;
    const double now = e.time().time;
    // An entry goes when its object is already gone or has just been destroyed here, so destroy is
    // asked for once per entry. The small margin absorbs rounding in summed frame times: an expiry
    // at 2.0 is met by a clock reading 1.9999999995.
    std::erase_if(expiries_, [&](const Expiry& x) {
        if (!x.object) return true;
        if (now + 1e-9 < x.at) return false;
        e.destroy(x.object);
        return true;
    });
}

namespace {
// A service component reports to the render service; without one it is simply not drawn.
RenderSystem* serviceFor(const Component& c) {
    RenderSystem* r = renderSystem();
    if (!r) Log::warning(c.typeName() + " on " + c.obj().name() + ": the render service is not installed");
    return r;
}

// Components that went live before the service existed found none in their onLive, so they are
// tracked here instead. Disabled ones are left to report when they go live.
template <class T>
void pickUpLive(Engine& e, RenderSystem& r) {
    for (const Ref<T>& c : e.findComponents<T>())
        if (c->isActiveAndEnabled()) r.track(*c, true);
}
}  // namespace

void installRender(Engine& e) {
    registerClass<Camera>("Camera");
    registerClass<ShapeRenderer>("ShapeRenderer");
    registerClass<ParticleEffect>("ParticleEffect");
    registerClass<LineRenderer>("LineRenderer");
    // A repeated call stops here, so an engine keeps its one service and nothing is tracked a
    // second time.
    if (e.system<RenderSystem>()) return;
    RenderSystem& r = e.addSystem(std::make_unique<RenderSystem>());
    pickUpLive<Camera>(e, r);
    pickUpLive<ShapeRenderer>(e, r);
    pickUpLive<ParticleEffect>(e, r);
    pickUpLive<LineRenderer>(e, r);
}

// Camera ---------------------------------------------------------------------------------------------

void Camera::describe(Describe<Camera>& d) {
    d.field("fieldOfView", &Camera::fov_)
        .field("near", &Camera::near_)
        .field("far", &Camera::far_)
        .field("main", &Camera::main);
}

// Both ends are excluded: at 0 the half-angle tangent that worldToScreen divides by is zero, and
// towards 180 it grows without bound.
void Camera::setFieldOfView(float degrees) {
    if (!finite(degrees) || degrees <= 0.0f || degrees >= 180.0f) {
        refuse(refuser(*this), "field of view", shown(degrees), shown(fov_));
        return;
    }
    fov_ = degrees;
}

// The planes are checked and stored as a pair, so a refusal changes neither and near stays below
// far.
void Camera::setClipPlanes(float n, float f) {
    if (!finite(n) || !finite(f) || n <= 0.0f || f <= n) {
        refuse(refuser(*this), "clip planes", shown(n) + ", " + shown(f), shown(near_) + ", " + shown(far_));
        return;
    }
    near_ = n;
    far_ = f;
}

void Camera::onCreate() {
    // Scene values arrive unchecked; bad ones fall back to the defaults with a line saying so.
    const float fov = fov_, n = near_, f = far_;
    // The defaults go in first because a refused setter leaves the field as it is. A scene near of
    // 5 with a far of 2 therefore ends as 0.3 and 1000, both replaced.
    fov_ = 60.0f;
    near_ = 0.3f;
    far_ = 1000.0f;
    setFieldOfView(fov);
    setClipPlanes(n, f);
}

void Camera::onLive(bool live) {
    if (RenderSystem* r = serviceFor(*this)) r->track(*this, live);
}

// Gives pixels with y growing upwards, and the distance along the camera's forward axis as z. With
// a 90 degree view on a 1000x500 screen, halfHeight is 1 and halfWidth 2, so a point at local (1,
// 0.5, 1) lands on (750, 375, 1). Points behind the camera come out mirrored with a negative z, so
// callers must look at z before using x and y.
glm::vec3 Camera::worldToScreen(glm::vec3 world) const {
    const SceneObject& o = obj();
    const glm::vec3 local = glm::inverse(o.rotation()) * (world - o.position());
    float depth = local.z;
    constexpr float kMinDepth = 1e-6f;
    // Keeps the divisions below finite for a point in the camera's own plane, on the side its sign
    // names. The z returned is still the unclamped value.
    if (std::abs(depth) < kMinDepth) depth = std::signbit(depth) ? -kMinDepth : kMinDepth;
    const glm::vec2 screen(wh::screenSize());
    const float halfHeight = std::tan(glm::radians(fov_) * 0.5f);
    const float halfWidth = halfHeight * screen.x / screen.y;
    const glm::vec2 ndc(local.x / (depth * halfWidth), local.y / (depth * halfHeight));
    return {(ndc.x + 1.0f) * 0.5f * screen.x, (ndc.y + 1.0f) * 0.5f * screen.y, local.z};
}

// Shapes ---------------------------------------------------------------------------------------------

namespace {
// Scene names are matched against this list, so a new shape must be added here as well as in
// shapeName. Count stays out because its name also reads "box".
constexpr Shape kShapes[] = {Shape::Box,  Shape::Sphere, Shape::Capsule, Shape::Cylinder,  Shape::Plane,
                             Shape::Cone, Shape::Wedge,  Shape::Torus,   Shape::RoundedBox};
}

std::string_view shapeName(Shape s) {
    switch (s) {
        case Shape::Box:
            return "box";
        case Shape::Sphere:
            return "sphere";
        case Shape::Capsule:
            return "capsule";
        case Shape::Cylinder:
            return "cylinder";
        case Shape::Plane:
            return "plane";
        case Shape::Cone:
            return "cone";
        case Shape::Wedge:
            return "wedge";
        case Shape::Torus:
            return "torus";
        case Shape::RoundedBox:
            return "roundedbox";
        case Shape::Count:
            break;
    }
    return "box";
}

void ShapeRenderer::describe(Describe<ShapeRenderer>& d) {
    d.field("shape", &ShapeRenderer::shapeName_)
        .field("color", &ShapeRenderer::color)
        .field("model", &ShapeRenderer::model_);
}

Shape ShapeRenderer::shape() const {
    for (Shape s : kShapes)
        if (shapeName(s) == shapeName_) return s;
    return Shape::Box;
}

// Models must be registered before this runs, or the name is cleared and the shape is drawn. The
// shape name is checked even when the model is known. Matching is exact, so "Box" counts as
// unknown.
void ShapeRenderer::onCreate() {
    if (!model_.empty() && !findModel(model_)) {
        Log::warning("ShapeRenderer on " + obj().name() + ": unknown model \"" + model_ + "\"; drawn as its shape");
        model_.clear();
    }
    for (Shape s : kShapes)
        if (shapeName(s) == shapeName_) return;
    Log::warning("ShapeRenderer on " + obj().name() + ": unknown shape \"" + shapeName_ +
                 "\" (box, sphere, capsule, cylinder, plane, cone, wedge, torus or roundedbox); drawn as a box");
    shapeName_ = "box";
}

void ShapeRenderer::onLive(bool live) {
    if (RenderSystem* r = serviceFor(*this)) r->track(*this, live);
}

// Particle effects -----------------------------------------------------------------------------------

ParticleEffect::ParticleEffect(const ParticleEffect& o)
    : Component(o),
      loop(o.loop),
      playOnAwake(o.playOnAwake),
      effect_(o.effect_),
      duration_(o.duration_),
      destroyAfter_(o.destroyAfter_),
      copy_(true) {}

void ParticleEffect::describe(Describe<ParticleEffect>& d) {
    d.field("effect", &ParticleEffect::effect_)
        .field("duration", &ParticleEffect::duration_)
        .field("loop", &ParticleEffect::loop)
        .field("playOnAwake", &ParticleEffect::playOnAwake)
        .field("destroyAfter", &ParticleEffect::destroyAfter_)
        .op("Play", &ParticleEffect::play)
        .op("Stop", &ParticleEffect::stop);
}

// Playing again restarts the effect from zero.
void ParticleEffect::play() {
    if (!isActiveAndEnabled()) return;
    playing_ = true;
    startedAt_ = Engine::current().time().time;
}

void ParticleEffect::stop() { playing_ = false; }

// A one-shot that has run out keeps its playing_ flag; its end is worked out from the clock. A
// duration of 0 without loop therefore never counts as playing.
bool ParticleEffect::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    const Engine* e = Engine::currentOrNull();
    return e && e->time().time - startedAt_ + 1e-9 < duration_;
}

// A looping effect's time keeps growing past its duration; it isn't wrapped here.
float ParticleEffect::elapsed() const {
    const Engine* e = Engine::currentOrNull();
    if (!isPlaying() || !e) return 0.0f;
    return static_cast<float>(e->time().time - startedAt_);
}

void ParticleEffect::setDuration(float s) {
    if (!finite(s) || s < 0.0f) {
        refuse(refuser(*this), "duration", shown(s), shown(duration_));
        return;
    }
    duration_ = s;
}

void ParticleEffect::setDestroyAfter(float s) {
    if (!finite(s) || s < 0.0f) {
        refuse(refuser(*this), "destroyAfter", shown(s), shown(destroyAfter_));
        return;
    }
    destroyAfter_ = s;
}

// An unknown effect name is only reported and stays. The durations must be settled before the
// expiry is computed from them. Only an object made through the copy constructor gets one: a
// destroyAfter of 3 on a copy created at time 10 expires at 13.
void ParticleEffect::onCreate() {
    if (!effect_.empty() && !findEffect(effect_))
        Log::warning("ParticleEffect on " + obj().name() + ": unknown effect \"" + effect_ + "\"; nothing is drawn");
    const float d = duration_, after = destroyAfter_;
    duration_ = 1.0f;
    destroyAfter_ = 0.0f;
    setDuration(d);
    setDestroyAfter(after);
    // The lifetime counts from the copy's first time in the world, whatever happens to it afterwards.
    if (copy_ && destroyAfter_ > 0.0f)
        if (RenderSystem* r = serviceFor(*this)) r->expireAt(object(), Engine::current().time().time + destroyAfter_);
}

// Going out of the world stops the effect, so coming back starts it from zero with playOnAwake and
// leaves it stopped without.
void ParticleEffect::onLive(bool live) {
    if (RenderSystem* r = serviceFor(*this)) r->track(*this, live);
    if (!live)
        stop();
    else if (playOnAwake)
        play();
}

// Lines ----------------------------------------------------------------------------------------------

void LineRenderer::describe(Describe<LineRenderer>& d) {
    d.field("positions", &LineRenderer::points_)
        .field("startWidth", &LineRenderer::startWidth_)
        .field("endWidth", &LineRenderer::endWidth_)
        .field("useWorldSpace", &LineRenderer::useWorldSpace)
        .field("color", &LineRenderer::color);
}

// Growing adds points at the origin to the end, and shrinking drops points from the end.
void LineRenderer::setPositionCount(int n) {
    if (n < 0) {
        refuse(refuser(*this), "position count", std::to_string(n), std::to_string(positionCount()));
        return;
    }
    points_.resize(static_cast<std::size_t>(n), glm::vec3(0.0f));
}

// The index is checked first because refusing a non-finite point reads the old point at that index
// for its message.
void LineRenderer::setPosition(int i, glm::vec3 p) {
    if (i < 0 || i >= positionCount()) {
        refuse(refuser(*this), "position " + std::to_string(i), "outside a line of " + std::to_string(positionCount()),
               "the line");
        return;
    }
    if (!finite(p)) {
        refuse(refuser(*this), "position " + std::to_string(i), shown(p), shown(points_[static_cast<std::size_t>(i)]));
        return;
    }
    points_[static_cast<std::size_t>(i)] = p;
}

glm::vec3 LineRenderer::getPosition(int i) const {
    if (i < 0 || i >= positionCount()) {
        Log::warning(refuser(*this) + ": position " + std::to_string(i) + " is outside a line of " +
                     std::to_string(positionCount()) + "; it reads (0, 0, 0)");
        return glm::vec3(0.0f);
    }
    return points_[static_cast<std::size_t>(i)];
}

// Every point is checked before any is stored, so one bad point leaves the whole line as it was.
void LineRenderer::setPositions(const std::vector<glm::vec3>& points) {
    for (const glm::vec3& p : points)
        if (!finite(p)) {
            refuse(refuser(*this), "positions", "a point " + shown(p), "the line");
            return;
        }
    points_ = points;
}

// In local space an index outside the line gives the object's own position, since getPosition's
// zero point is still transformed.
glm::vec3 LineRenderer::worldPosition(int i) const {
    const glm::vec3 p = getPosition(i);
    return useWorldSpace ? p : glm::vec3(obj().localToWorld() * glm::vec4(p, 1.0f));
}

void LineRenderer::setStartWidth(float w) {
    if (!finite(w) || w < 0.0f) {
        refuse(refuser(*this), "start width", shown(w), shown(startWidth_));
        return;
    }
    startWidth_ = w;
}

void LineRenderer::setEndWidth(float w) {
    if (!finite(w) || w < 0.0f) {
        refuse(refuser(*this), "end width", shown(w), shown(endWidth_));
        return;
    }
    endWidth_ = w;
}

// A bad width falls back to 0.1 by itself, but one bad point clears the whole line.
void LineRenderer::onCreate() {
    const float s = startWidth_, en = endWidth_;
    startWidth_ = endWidth_ = 0.1f;
    setStartWidth(s);
    setEndWidth(en);
    if (!std::all_of(points_.begin(), points_.end(), [](glm::vec3 p) { return finite(p); })) {
        Log::warning(refuser(*this) + ": non-finite positions in the scene; the line is cleared");
        points_.clear();
    }
}

void LineRenderer::onLive(bool live) {
    if (RenderSystem* r = serviceFor(*this)) r->track(*this, live);
}

}  // namespace wh
