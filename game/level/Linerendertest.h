// The cat's tongue in level mode: grabs the item in front of the cat on the "Zuban" message, drags it
// along through a follower, and draws a line from the cat to it.
#pragma once
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game {

class Linerendertest : public wh::Behaviour {
public:
    wh::ObjectRef go1;               // the line's start: a point on the cat
    wh::ObjectRef go2;               // the item the tongue holds, or none
    wh::Ref<wh::LineRenderer> line;  // the line renderer of this object, found on the first frame

    void onFirstFrame() override;
    void onFrame() override;

    /// Grab or release, by the string under "Zuban"; bound by the scene to a control or an event.
    void zuban();

    static void describe(wh::Describe<Linerendertest>& d) {
        d.field("go1", &Linerendertest::go1)
            .field("go2", &Linerendertest::go2)
            .field("line", &Linerendertest::line)
            .op("zuban", &Linerendertest::zuban);
    }
};

}  // namespace game
