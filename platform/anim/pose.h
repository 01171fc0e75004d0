// The pose layer: parts of a visible model move by code for each state of its animation controller
// (rotations and offsets over the state's time), cross-faded when the state changes. Root motion is
// not touched: a pose only moves parts relative to their object.
#pragma once
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <string_view>

namespace wh {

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

/// How a rig moves: which set of state poses it reads.
/// Spin: the whole model turns about its up axis and bobs (coins); one turn per phase unit.
enum class Rig : std::uint8_t { None, Cat, Person, Animal, Bird, Spin };

struct JointPose {
    glm::vec3 angles{0.0f};  ///< degrees about X, Y, Z at the joint's pivot
    glm::vec3 offset{0.0f};  ///< metres in the parent's space
};
using Pose = std::array<JointPose, kJointCount>;

/// True when `rig` has a pose of its own for `state` (the other states show the rest pose).
bool hasPose(Rig rig, std::string_view state);

/// The pose of `rig` in `state`: `phase` is the state's normalised time (clip lengths since it was
/// entered), `speed` the controller's forward speed times its playback speed (0 still, 1 a full
/// walk, 2 a run); for a cat in the air ("Airborne") its upward speed in metres a second instead, and
/// for a person's "Fall" and "GetUp" the turn (degrees) towards what knocked them over.
void poseOf(Rig rig, std::string_view state, float phase, float speed, Pose& out);

/// `a` towards `b` by `t` (0..1).
void blendPose(const Pose& a, const Pose& b, float t, Pose& out);

/// The length of a cross-fade between two states, seconds.
inline constexpr float kPoseFade = 0.2f;
/// The cross-fade into `state`: shorter into a jump, whose crouch would be lost in a long one.
float poseFade(std::string_view state);

/// A person whose controller is switched off has been knocked over: the drawer poses it in the state
/// "Fall" (a flinch, the fall, then lying still), timed from the moment it went off, the phase
/// counting this many seconds as 1. "GetUp" is the controller's own state when it comes back.
inline constexpr float kFallSeconds = 1.0f;

/// Gait cycles a second at `speed` (the forward speed times the rig's playback speed: up to 1 a walk,
/// about 2 a run), so the feet keep step with the ground whatever the pace.
float gaitCadence(Rig rig, float speed);

}  // namespace wh
