// Checks of outside input and the one form of a refusal. A setter that gets a value it cannot use
// keeps what it had and says so in one warning line: "WHO: WHAT refused: GOT; kept KEPT".
#pragma once
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

namespace wh {

class Component;

inline bool finite(float f) { return std::isfinite(f); }
inline bool finite(glm::vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool finite(glm::quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

/// Values as refusals show them: "%g" numbers, vectors as "(x, y, z)".
std::string shown(float f);
std::string shown(glm::vec2 v);
std::string shown(glm::vec3 v);
std::string shown(glm::quat q);  // as (w, x, y, z)

/// Who refused, for a component: "Type on 'Object'".
std::string refuser(const Component& c);

/// Writes the refusal line "WHO: WHAT refused: GOT; kept KEPT" (without "; kept ..." when `kept` is
/// empty, for a call that had nothing to keep).
void refuse(std::string_view who, std::string_view what, std::string_view got, std::string_view kept = {});

}  // namespace wh
