// The play area's safety net: a cat or item that fell below the world is put back where it started,
// with one log line. The scenes are closed so that this never happens; it keeps a run playable (and
// the level's progress) if it does.
#pragma once
#include <vector>

#include "platform/core/core.h"

namespace game {

class SafetyNet : public wh::Behaviour {
public:
    float belowY = -10.0f;  // world height under which an object counts as fallen, metres

    /// Remembers where the cat (tag "Player"), every item and every body stand; by then the level
    /// set-up has put the cat at its start point.
    void onFirstFrame() override;
    void onFixedStep() override;

    /// Objects watched (tests).
    int watched() const { return static_cast<int>(watched_.size()); }

    static void describe(wh::Describe<SafetyNet>& d) { d.field("belowY", &SafetyNet::belowY); }

private:
    struct Watched {
        wh::ObjectRef object;
        glm::vec3 position;
        glm::quat rotation;
    };
    void watch(wh::ObjectRef o);
    std::vector<Watched> watched_;
};

}  // namespace game
