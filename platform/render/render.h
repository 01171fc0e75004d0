// What the renderer draws and how the world maps to the screen: cameras, shapes, particle effects and
// lines, plus the screen size everything lays out against. State only; drawing plugs in later.
#pragma once
#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/pose.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/shape.h"

namespace wh {

/// The screen size used when no render service is installed: a landscape phone.
inline constexpr glm::ivec2 kDefaultScreenSize{1280, 720};

/// A perspective camera (registered "Camera"). It looks along its object's +Z, with +X to the right of
/// the picture and +Y up. Scene fields: fieldOfView (vertical, degrees), near, far (metres), main.
class Camera : public Component {
public:
    static void describe(Describe<Camera>& d);

    /// Marks the main camera (with the tag "MainCamera" as the other way to mark it).
    bool main = false;

    float fieldOfView() const { return fov_; }
    /// Degrees, strictly between 0 and 180; anything else is refused with a warning.
    void setFieldOfView(float degrees);
    float nearClip() const { return near_; }
    float farClip() const { return far_; }
    /// 0 < near < far, both finite; anything else is refused with a warning.
    void setClipPlanes(float nearClip, float farClip);

    /// Projects a world point to the screen: x and y in pixels with the origin at the bottom left of a
    /// screen of the render service's size, z the depth in metres in front of the camera. A point
    /// behind the camera has a negative z (and mirrored x, y); one at depth 0 is treated as just in front.
    glm::vec3 worldToScreen(glm::vec3 world) const;

    void onCreate() override;
    void onLive(bool live) override;

private:
    float fov_ = 60.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
};

/// "box", "sphere", "capsule", "cylinder", "plane", "cone", "wedge", "torus", "roundedbox".
std::string_view shapeName(Shape s);

/// A plain coloured shape of unit size, scaled by its object (registered "ShapeRenderer"). Scene
/// fields: shape (one of the names above; an unknown one is reported at creation and drawn as a box),
/// color (rgba, 0..1), model (the name of a model built from parts, drawn in place of the shape and
/// posed by the object's animation controller; an unknown one is reported and the shape drawn).
/// Shown while enabled and on an active object.
class ShapeRenderer : public Component {
public:
    static void describe(Describe<ShapeRenderer>& d);

    glm::vec4 color{1.0f};

    Shape shape() const;
    void setShape(Shape s) { shapeName_ = shapeName(s); }
    /// "" for a plain shape.
    const std::string& model() const { return model_; }

    void onCreate() override;
    void onLive(bool live) override;

    /// The cross-fade between poses, kept by the drawer from frame to frame.
    struct PoseFade {
        std::string state;
        double since = -1.0;    ///< game time the state was first drawn
        Pose from{};            ///< the pose shown when it changed
        Pose shown{};           ///< the pose drawn last
        float cycle = 0.0f;     ///< a gait's phase, 0..1
        double cycleAt = -1.0;  ///< game time the pose was last drawn
    };
    mutable PoseFade fade;

private:
    std::string shapeName_ = "box";
    std::string model_;
};

/// A particle effect (registered "ParticleEffect"). Scene fields: effect (the name of a registered
/// effect, effects.h; without one it shows the effect registered for those that loop, or for those
/// that do not; an unknown one is reported at creation and nothing is drawn), duration (seconds of
/// game time), loop, playOnAwake (play each time it goes live; default on, so a copied burst starts
/// by itself), destroyAfter (seconds; see below). Operations "Play" and "Stop" can be bound.
///
/// A copy made with Engine::instantiate whose destroyAfter is above 0 removes its object that many
/// seconds of game time after it was first active; the template it came from stays. Leaving the live
/// world stops the effect.
class ParticleEffect : public Component {
public:
    ParticleEffect() = default;
    /// Copies the settings; the copy is not playing and counts as a copy for destroyAfter.
    ParticleEffect(const ParticleEffect& other);

    static void describe(Describe<ParticleEffect>& d);

    bool loop = false;
    bool playOnAwake = true;

    /// Starts from the beginning (also when playing). Ignored while the effect is not live.
    void play();
    void stop();
    /// False once `duration` seconds of game time have passed since play() unless looping.
    bool isPlaying() const;
    /// Seconds of game time since play() (what a drawer animates by); 0 when not playing.
    float elapsed() const;

    float duration() const { return duration_; }
    /// Seconds, finite and >= 0; anything else is refused with a warning.
    void setDuration(float seconds);
    float destroyAfter() const { return destroyAfter_; }
    /// Seconds, finite and >= 0 (0: a copy stays); anything else is refused with a warning.
    void setDestroyAfter(float seconds);
    /// True for a copy made from another effect (by Engine::instantiate).
    bool isCopy() const { return copy_; }
    /// The registered effect it shows; "" for the default one.
    const std::string& effect() const { return effect_; }

    void onCreate() override;
    void onLive(bool live) override;

private:
    std::string effect_;
    float duration_ = 1.0f;
    float destroyAfter_ = 0.0f;
    bool copy_ = false;
    bool playing_ = false;
    double startedAt_ = 0.0;  // game time
};

/// A polyline (registered "LineRenderer"). Scene fields: positions (list of points), startWidth,
/// endWidth (metres), useWorldSpace (points in world space; otherwise in the object's local space),
/// color (rgba 0..1).
/// Shown while enabled and on an active object.
class LineRenderer : public Component {
public:
    static void describe(Describe<LineRenderer>& d);

    bool useWorldSpace = true;
    glm::vec4 color{1.0f};

    int positionCount() const { return static_cast<int>(points_.size()); }
    /// Grows with points at the origin or drops points from the end; negative counts are refused.
    void setPositionCount(int n);
    /// Refused with a warning (the line unchanged) for an index outside 0..count-1 or a non-finite point.
    void setPosition(int index, glm::vec3 point);
    /// The point as set; outside the range a warning and the origin.
    glm::vec3 getPosition(int index) const;
    /// Replaces every point; refused as a whole if any is non-finite.
    void setPositions(const std::vector<glm::vec3>& points);
    const std::vector<glm::vec3>& positions() const { return points_; }
    /// The point in world space (converted through the object's transform when not in world space).
    glm::vec3 worldPosition(int index) const;

    float startWidth() const { return startWidth_; }
    float endWidth() const { return endWidth_; }
    /// Metres, finite and >= 0; anything else is refused with a warning.
    void setStartWidth(float w);
    void setEndWidth(float w);

    void onCreate() override;
    void onLive(bool live) override;

private:
    std::vector<glm::vec3> points_;
    float startWidth_ = 0.1f;
    float endWidth_ = 0.1f;
};

/// The render service: the screen size, the live cameras, shapes, effects and lines (what a drawer
/// walks), and the lifetime of effect copies, checked on game time after the frame's routines.
class RenderSystem final : public EngineSystem {
public:
    /// Called after the screen size changed, with the size before and after.
    using ScreenListener = std::function<void(glm::ivec2 before, glm::ivec2 after)>;

    glm::ivec2 screenSize() const { return screen_; }
    /// Pixels; both sides must be at least 1, otherwise refused with a warning (false).
    bool setScreenSize(glm::ivec2 size);
    /// Lets another service (the UI layout) follow the screen size. Lives as long as this system.
    void addScreenListener(ScreenListener listener) { listeners_.push_back(std::move(listener)); }
    /// Screen pixels per CSS pixel (1/96 inch): the page's devicePixelRatio, a desktop's high-density
    /// factor, 1 when unknown. The UI keeps its controls a finger's size with it. A change calls the
    /// screen listeners with the size unchanged.
    float pixelRatio() const { return pixelRatio_; }
    /// Refused with a warning (false) unless finite and within 0.25..8.
    bool setPixelRatio(float ratio);

    /// The first live camera marked main or tagged "MainCamera"; none when there is no such camera.
    Ref<Camera> mainCamera() const;
    /// Live components, in the order they went live.
    const std::vector<Ref<Camera>>& cameras() const { return cameras_; }
    const std::vector<Ref<ShapeRenderer>>& shapes() const { return shapes_; }
    const std::vector<Ref<ParticleEffect>>& effects() const { return effects_; }
    const std::vector<Ref<LineRenderer>>& lines() const { return lines_; }

    void afterRoutines(Engine& e) override;

    // Called by the components.
    void track(Camera& c, bool live) { track(cameras_, c, live); }
    void track(ShapeRenderer& c, bool live) { track(shapes_, c, live); }
    void track(ParticleEffect& c, bool live) { track(effects_, c, live); }
    void track(LineRenderer& c, bool live) { track(lines_, c, live); }
    /// Removes `object` once game time reaches `gameTime`.
    void expireAt(ObjectRef object, double gameTime) { expiries_.push_back({object, gameTime}); }

private:
    template <class T>
    static void track(std::vector<Ref<T>>& list, T& c, bool live);
    struct Expiry {
        ObjectRef object;
        double at;
    };

    glm::ivec2 screen_ = kDefaultScreenSize;
    float pixelRatio_ = 1.0f;
    std::vector<ScreenListener> listeners_;
    std::vector<Ref<Camera>> cameras_;
    std::vector<Ref<ShapeRenderer>> shapes_;
    std::vector<Ref<ParticleEffect>> effects_;
    std::vector<Ref<LineRenderer>> lines_;
    std::vector<Expiry> expiries_;
};

/// Adds the RenderSystem to the engine (once; components already live are picked up) and registers
/// Camera, ShapeRenderer, ParticleEffect and LineRenderer.
void installRender(Engine& e);

struct DrawFrame;

/// Fills `out` with what the engine's render service shows this frame: the main camera, the shapes
/// (models posed, effects painted), lines, particles and blob shadows. Keeps the UI lists as they are.
void collectScene(const Engine& e, DrawFrame& out);

/// The running engine's render service; null when there is no engine or it was not installed.
RenderSystem* renderSystem();
/// The screen size in pixels (kDefaultScreenSize without a render service).
glm::ivec2 screenSize();
/// The main camera of the running engine; none when there is none.
Ref<Camera> mainCamera();

template <class T>
void RenderSystem::track(std::vector<Ref<T>>& list, T& c, bool live) {
    const Ref<T> ref(c.id());
    // The engine reports each change of liveness once, so a component going live is never listed yet:
    // no search then, or building a scene of n objects would cost n * n. Leaving is searched from the
    // end, where the latest arrivals are.
    if (live) {
        list.push_back(ref);
        return;
    }
    if (const auto it = std::find(list.rbegin(), list.rend(), ref); it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace wh
