// The cat's tongue in free roam. It works as the level's tongue line, with the item taken from the
// free-roam manager's `Temp`; the grab, release and drawing are the shared tongue steps.
#pragma once
#include "platform/core/core.h"
#include "platform/render/render.h"

namespace game {

class FreeLinerenderer : public wh::Behaviour {
public:
    wh::ObjectRef go1;               // where the line starts, on the cat
    wh::ObjectRef go2;               // the held item; none while idle
    wh::Ref<wh::LineRenderer> line;  // this object's own line renderer (set on the first frame)

    void onFirstFrame() override;
    /// Redraws the line while an item is held.
    void onFrame() override;

    /// Grabs on "haan" and lets go on "nai" (the string under "Zuban"); the scene binds it.
    void zuban();

    static void describe(wh::Describe<FreeLinerenderer>& d) {
        d.field("go1", &FreeLinerenderer::go1)
            .field("go2", &FreeLinerenderer::go2)
            .field("line", &FreeLinerenderer::line)
            .op("zuban", &FreeLinerenderer::zuban);
    }
};

}  // namespace game
