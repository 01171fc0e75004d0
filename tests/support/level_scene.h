// The hand-built level scene that the level tests and the level benchmark share: the HUD, the sound
// registry, five stages with their objective targets, start points, the cat rig with its look-ahead
// points, cats, collars, glasses, the hunger glow, the attack button and the manager. Its prefabs are
// "coin" and "confetti". The options are what its users differ in.
#pragma once
#include <glm/glm.hpp>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

/// The fields of the twelve objective kinds' targets, in declaration order.
inline constexpr const char* kTargetNames[12] = {"touchbarrel",  "touchpot",    "touchbench",     "touchball",
                                                 "touchpumpkin", "touchbox",    "destroybarrel",  "destroypot",
                                                 "destroybench", "destroyball", "destroypumpkin", "destroybox"};

/// "[x, y, z]" as the scene files write a vector.
std::string jsonVec(glm::vec3 v);

struct LevelScene {
    /// Objects added after the manager, each written with a leading comma.
    std::string extra;
    /// Each stage's target of each kind (by the index in kTargetNames). By default they differ per
    /// stage, so a label shows which stage's script it read.
    std::function<int(int stage, int kind)> target = [](int stage, int kind) { return 20 * stage + kind; };
    /// A wide ground box whose top is at y = 0.
    bool ground = false;
    /// The rig carries the cat's capsule and rigid body; without them it is a bare object.
    bool catBody = false;
    glm::vec3 catAt{0.0f};
    /// Where point1..3 sit on the rig; point2 and point3 are turned 30 degrees right and left.
    glm::vec3 lookFrom{0.0f, 0.5f, 0.0f};
    std::vector<glm::vec3> startPoints{{10, 0, 40}, {20, 0, 40}, {30, 0, 40}, {40, 0, 40}, {50, 0, 40}, {60, 0, 40}};

    /// The scene file's text.
    std::string json() const;
};

}  // namespace testsupport
