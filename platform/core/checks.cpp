// The one form of a refusal line.
#include "platform/core/checks.h"

#include <cstdio>

#include "platform/core/component.h"
#include "platform/core/log.h"

namespace wh {

std::string shown(float f) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    return buf;
}

std::string shown(glm::vec2 v) { return "(" + shown(v.x) + ", " + shown(v.y) + ")"; }
std::string shown(glm::vec3 v) { return "(" + shown(v.x) + ", " + shown(v.y) + ", " + shown(v.z) + ")"; }
std::string shown(glm::quat q) {
    return "(" + shown(q.w) + ", " + shown(q.x) + ", " + shown(q.y) + ", " + shown(q.z) + ")";
}

// An owner that does not resolve shows as '?' instead of being dereferenced.
std::string refuser(const Component& c) {
    const SceneObject* o = c.object().get();
    return c.typeName() + " on '" + (o ? o->name() : std::string("?")) + "'";
}

void refuse(std::string_view who, std::string_view what, std::string_view got, std::string_view kept) {
    std::string line;
    // The fixed pieces take 2 + 10 + 7 = 19 characters, so 24 spare avoids regrowth.
    line.reserve(who.size() + what.size() + got.size() + kept.size() + 24);
    line.append(who).append(": ").append(what).append(" refused: ").append(got);
    if (!kept.empty()) line.append("; kept ").append(kept);
    Log::warning(line);
}

}  // namespace wh
