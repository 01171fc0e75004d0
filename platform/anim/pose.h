// The pose layer: parts of a visible model move by code for each state of its animation controller
// (rotations and offsets over the state's time), cross-faded when the state changes. Root motion is
// not touched: a pose only moves parts relative to their object. The poses are rigs the game registers.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace wh {

class Animator;

/// The joints a model's parts hang from. A rig uses the ones it has; the rest stay at rest.
enum class Joint : std::uint8_t {
    Root,  ///< the whole model (breathing, crouching, bobbing)
    Body,
    Head,
    LegFL,  ///< front left leg (a person's left leg)
    LegFR,
    LegBL,
    LegBR,
    ArmL,  ///< a person's arms, a bird's wings
    ArmR,
    Tail1,  ///< tail segments from the base out, each hanging from the one before
    Tail2,
    Tail3,
    Tail4,
    Count
};
inline constexpr std::size_t kJointCount = static_cast<std::size_t>(Joint::Count);

struct JointPose {
    glm::vec3 angles{0.0f};  ///< degrees about X, Y, Z at the joint's pivot
    glm::vec3 offset{0.0f};  ///< metres in the parent's space
};
using Pose = std::array<JointPose, kJointCount>;

/// What a rig is posed from: the state, its normalised time (clip lengths since it was entered) and
/// the pace (the controller's forward speed times its playback speed: 0 still, 1 a full walk, 2 a run).
/// A rig may read other things into `speed` for states of its own (how fast it rises, say).
struct PoseInput {
    std::string_view state = "Idle";
    float phase = 0.0f;
    float speed = 0.0f;
};

/// What the drawer knows of a posed object: its controller and its parent's (either may be null, and
/// either may be switched off) and the game time, seconds.
struct PoseContext {
    const Animator* own = nullptr;
    const Animator* parent = nullptr;
    double now = 0.0;
};

/// A way of moving that models name (Model::rig): the game registers its rigs by name.
struct RigDef {
    std::string name;
    /// The states it has a pose of its own for; the others show its idle.
    std::vector<std::string> states{};
    /// The pose in `in` (`out` starts at rest).
    std::function<void(const PoseInput& in, Pose& out)> pose{};
    /// Turns what the controllers show into what to pose; `in` arrives as the own controller shows
    /// it (state, normalised time, its forward parameter times its playback speed). Called only for an
    /// object with a controller. Empty: posed as it arrives.
    std::function<void(const PoseContext& ctx, PoseInput& in)> input{};
    /// Gait cycles a second in `state` at `speed`, so the feet keep step with the ground whatever the
    /// pace; 0 for a state that is no gait (its phase is the controller's). Empty: no gaits.
    std::function<float(std::string_view state, float speed)> cadence{};
    /// The cross-fade into `state`, seconds. Empty: kPoseFade.
    std::function<float(std::string_view state)> fade{};
};

/// The length of a cross-fade between two states, seconds, unless the rig says otherwise.
inline constexpr float kPoseFade = 0.2f;

/// Registers `rig`; one of a name already there takes its place.
void registerRig(RigDef rig);
/// The registered rig of that name; null when there is none (and for an empty name).
const RigDef* findRig(std::string_view name);

/// True when the rig of that name has a pose of its own for `state`.
bool hasPose(std::string_view rig, std::string_view state);

/// The pose of `rig` for `in`.
void poseOf(const RigDef& rig, const PoseInput& in, Pose& out);

/// `a` towards `b` by `t` (0..1).
void blendPose(const Pose& a, const Pose& b, float t, Pose& out);

/// The cross-fade of `rig` into `state`, seconds.
float poseFade(const RigDef& rig, std::string_view state);

/// Gait cycles a second of `rig` in `state` at `speed`; 0 when the state is no gait.
float gaitCadence(const RigDef& rig, std::string_view state, float speed);

}  // namespace wh
