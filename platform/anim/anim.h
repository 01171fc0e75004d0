// Animation controllers (parameters, named states per layer, root motion) and tweens that move
// objects over game time with an easing curve.
#pragma once
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

/// Adds the animation and tween systems (idempotent) and registers the class "Animator".
void installAnim(Engine& e);

// Animation controllers ------------------------------------------------------------------------------
//
// A controller is data of the scene: parameters with defaults, and layers of named states. Each
// frame (game time, after the routines) every live Animator
//   1. applies its layers' transition rules: the first rule that holds names the state to be in
//      (entered at normalised time 0 unless it is already the current state); no rule holding
//      keeps the current state;
//   2. advances the current state of every layer by frame time x playback speed x state speed /
//      state length; a looping state counts on past 1 (1.25 = a quarter into the second loop), a
//      one-shot state stops at 1 and then moves to its `next` state, if it names one;
//   3. if it applies root motion, reports this frame's displacement and turn to the other
//      components of its object (Component::onRootMotion): the float parameter `forwardParam`
//      drives a move along the object's forward axis (`rootMotionSpeed` metres per second at 1),
//      `turnParam` a turn about the world's up axis (`rootTurnSpeed` degrees per second at 1), both
//      scaled by playback speed and frame time. While the bool `groundedParam` is false the
//      displacement is zero (the turn still counts). A parameter name the controller lacks
//      contributes nothing (forward 0, turn 0, grounded).
//
// The parameter and layer lists are read when the controller first runs (or is first called);
// problems in them (a rule naming an unknown state or parameter, an unknown test, a clip length that
// is not positive) are reported then, one warning line each, and the faulty rule is left out (the
// faulty length counts as 1). The root-motion speeds are read every frame. Calls naming an unknown parameter, state or
// layer write one warning line and change nothing.
//
// Scene file example (the cat rig):
//   { "type": "Animator", "applyRootMotion": true, "rootMotionSpeed": 1.5, "rootTurnSpeed": 200,
//     "floats": [ {"name": "Forward"}, {"name": "Turn"}, {"name": "Jump"}, {"name": "JumpLeg"} ],
//     "bools":  [ {"name": "OnGround", "value": true}, {"name": "Crouch"} ],
//     "layers": [ { "name": "Base", "entry": "Grounded",
//                   "states": [ {"name": "Grounded", "length": 1.0}, {"name": "Airborne", "length": 0.8},
//                               {"name": "Crouching", "length": 1.2} ],
//                   "rules":  [ {"state": "Airborne", "param": "OnGround", "test": "false"},
//                               {"state": "Crouching", "param": "Crouch", "test": "true"},
//                               {"state": "Grounded", "param": "OnGround", "test": "true"} ] } ] }

/// A float parameter and its starting value.
struct AnimFloat {
    std::string name;
    float value = 0.0f;
    static void describe(Fields<AnimFloat>& f) { f.field("name", &AnimFloat::name).field("value", &AnimFloat::value); }
};

/// A bool parameter and its starting value.
struct AnimBool {
    std::string name;
    bool value = false;
    static void describe(Fields<AnimBool>& f) { f.field("name", &AnimBool::name).field("value", &AnimBool::value); }
};

/// A named state of a layer (an animation clip and how it plays).
struct AnimState {
    std::string name;
    float length = 1.0f;  ///< clip length in seconds at speed 1; normalised time 1 = one clip
    float speed = 1.0f;   ///< the state's own factor on playback speed
    bool loop = true;     ///< false: a one-shot clip that stops at normalised time 1
    std::string next;     ///< one-shot only: the state entered when the clip ends ("" stays)
    static void describe(Fields<AnimState>& f) {
        f.field("name", &AnimState::name)
            .field("length", &AnimState::length)
            .field("speed", &AnimState::speed)
            .field("loop", &AnimState::loop)
            .field("next", &AnimState::next);
    }
};

/// "Be in `state` when parameter `param` passes `test`", optionally only from the state `from`.
/// Tests: "true" / "false" for bool parameters; ">", "<", ">=", "<=", "==", "!=" against `value` for
/// float parameters.
struct AnimRule {
    std::string state;
    std::string param;
    std::string test = "true";
    float value = 0.0f;
    std::string from;  ///< "" = from any state
    static void describe(Fields<AnimRule>& f) {
        f.field("state", &AnimRule::state)
            .field("param", &AnimRule::param)
            .field("test", &AnimRule::test)
            .field("value", &AnimRule::value)
            .field("from", &AnimRule::from);
    }
};

/// A layer: its states, the state it starts in (`entry`; "" = the first) and its ordered rules.
struct AnimLayer {
    std::string name;
    std::string entry;
    std::vector<AnimState> states;
    std::vector<AnimRule> rules;
    static void describe(Fields<AnimLayer>& f) {
        f.field("name", &AnimLayer::name)
            .field("entry", &AnimLayer::entry)
            .field("states", &AnimLayer::states)
            .field("rules", &AnimLayer::rules);
    }
};

/// An animation controller on a scene object (class "Animator").
class Animator : public Component {
public:
    Animator() = default;
    /// Copies the controller's data and settings; the copy starts from the parameter defaults.
    Animator(const Animator& other);

    // The controller's data (scene settings).
    std::vector<AnimFloat> floats;
    std::vector<AnimBool> bools;
    std::vector<AnimLayer> layers;
    float rootMotionSpeed = 1.0f;  ///< metres per second of displacement at forward 1 and speed 1
    float rootTurnSpeed = 90.0f;   ///< degrees per second of turn at turn 1 and speed 1
    std::string forwardParam = "Forward";
    std::string turnParam = "Turn";
    std::string groundedParam = "OnGround";

    static void describe(Describe<Animator>& d);

    // Parameters. A name of the wrong kind counts as unknown; non-finite values are refused.
    void setFloat(std::string_view name, float value);
    /// Moves the parameter towards `value` like a critically damped spring that covers most of the
    /// distance in about `dampTime` seconds; call once a step with that step's `deltaTime`.
    /// dampTime <= 0 sets the value at once.
    void setFloat(std::string_view name, float value, float dampTime, float deltaTime);
    /// 0 for an unknown name.
    float getFloat(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    /// false for an unknown name.
    bool getBool(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    // States, by layer index (0 = the first layer).
    /// Enters the state from its start, also when it is the current one; layer -1 = the first
    /// layer that has the state.
    void play(std::string_view state, int layer = -1);
    bool isInState(std::string_view state, int layer = 0) const;
    /// Whether any layer has the state (asks quietly: no warning for a missing one).
    bool hasState(std::string_view state) const;
    /// The current state's name; "" for an unknown layer or a layer without states.
    const std::string& currentState(int layer = 0) const;
    /// Clip lengths played in the current state since it was entered (see the frame order above).
    float normalizedTime(int layer = 0) const;
    int layerCount() const;

    /// Playback speed, a factor on every state and on root motion (>= 0; 1 = as authored).
    float speed() const { return speed_; }
    void setSpeed(float speed);
    bool applyRootMotion() const { return applyRootMotion_; }
    void setApplyRootMotion(bool on) { applyRootMotion_ = on; }

    /// Game time (seconds) at which the controller last stopped running (switched off, or its object
    /// went inactive); below 0 if it never ran. A drawer times what happens while it is off from it.
    double offSince() const { return offSince_; }

    void onLive(bool live) override;

private:
    friend class AnimatorSystem;
    struct Rule {
        int target = -1;
        int from = -1;
        int param = -1;  // a float or bool index, by `isBool`
        bool isBool = false;
        int op = 0;
        float value = 0.0f;
    };
    struct StateRun {
        std::string name;
        float rate = 1.0f;  // normalised time per second at playback speed 1
        bool loop = true;
        int next = -1;
    };
    struct LayerRun {
        std::vector<StateRun> states;
        std::vector<Rule> rules;
        int state = -1;
        float time = 0.0f;  // normalised
    };
    // The controller as it runs: built once from the data above, so edits to the data later are
    // not seen, and a frame needs no name lookups.
    struct Run {
        bool built = false;
        std::vector<std::string> floatNames, boolNames;
        std::vector<float> floats;
        std::vector<float> velocity;  // damping state per float parameter
        std::vector<char> bools;
        std::vector<LayerRun> layers;
        int forward = -1, turn = -1, grounded = -1;
    };

    /// One frame: rules, state time, root motion.
    void step(Engine& e, float deltaTime);
    void build() const;
    void buildLayer(std::size_t index, const AnimLayer& data, LayerRun& out) const;
    int floatIndex(std::string_view name) const;
    int boolIndex(std::string_view name) const;
    int stateIndex(int layer, std::string_view name) const;
    bool layerOk(int layer, std::string_view call) const;
    void enter(int layer, int state) const;
    void warn(const std::string& text) const;

    float speed_ = 1.0f;
    double offSince_ = -1.0;
    bool applyRootMotion_ = false;
    mutable Run run_;  // built on first use, also from const queries
};

// Tweens ---------------------------------------------------------------------------------------------

/// Easing curves (from tweeny).
enum class Ease {
    Default,  ///< the facility's default: ease out quad (fast start, gentle landing)
    Linear,
    BackIn,  ///< standard back-in, overshoot 1.70158: first pulls away from the goal, then rushes in
};

/// The eased fraction at `t` in 0..1 (t is clamped).
float easeValue(Ease ease, float t);

/// Names a started tween; none (0) for one that landed at once or was refused.
struct TweenId {
    std::uint64_t serial = 0;
    bool isNone() const { return serial == 0; }
    bool operator==(const TweenId&) const = default;
};

/// Moves an object's world position (`tweenMove`) or local position (`tweenMoveLocal`) from where it
/// is at the call to `target` over `duration` seconds of game time (still while the time scale is
/// 0), then sets it exactly to `target` and calls `onComplete` once. A duration of 0 or less lands
/// and completes inside the call. The object none throws MissingReference (the caller's step stops
/// there); a non-finite target or duration is refused with a warning. A tween advances from the
/// frame after the one in which it started (between frames counts as before the next frame).
///
/// Several tweens on one object run side by side, each from where the object was when it started;
/// every frame they write in the order they were started, so the latest one started wins while it
/// runs, and an earlier one that is still running takes over when it ends.
///
/// A tween whose object is gone ends silently, without its completion. A completion that throws
/// (MissingReference or another exception) stops with one warning line naming "tween completion".
TweenId tweenMove(ObjectRef object, glm::vec3 target, float duration, Ease ease = Ease::Default,
                  std::function<void()> onComplete = {});
TweenId tweenMoveLocal(ObjectRef object, glm::vec3 target, float duration, Ease ease = Ease::Default,
                       std::function<void()> onComplete = {});
/// Stops a tween where it is, without its completion.
void cancelTween(TweenId id);
/// Stops every tween of the object where it is, without completions; returns how many.
int cancelTweens(ObjectRef object);
bool isTweening(ObjectRef object);
bool tweenRunning(TweenId id);

/// The tween system (installAnim adds it); the free functions above use the current engine's.
class Tweens : public EngineSystem {
public:
    Tweens();
    TweenId move(ObjectRef object, glm::vec3 target, float duration, Ease ease, bool local,
                 std::function<void()> onComplete);
    void cancel(TweenId id);
    int cancel(ObjectRef object);
    bool running(TweenId id) const;
    bool running(ObjectRef object) const;
    /// Tweens still running.
    int count() const;

    void beginFrame(Engine&) override { inFrame_ = true; }
    void afterRoutines(Engine& e) override;
    void endFrame(Engine&) override { inFrame_ = false; }

private:
    struct Tween {
        TweenId id;
        ObjectRef object;
        glm::vec3 from{0.0f}, to{0.0f};
        float duration = 0.0f;
        float elapsed = 0.0f;
        long long startFrame = 0;
        Ease ease = Ease::Default;
        bool local = false;
        bool done = false;
        std::function<void()> onComplete;
    };
    static void land(SceneObject& o, const Tween& t);
    static void complete(std::function<void()>& onComplete);

    std::vector<Tween> tweens_;
    std::uint64_t nextSerial_ = 1;
    bool inFrame_ = false;
};

}  // namespace wh
