// One level's record in the level manager's list: the stage object that carries the level's own objects.
#pragma once
#include "platform/core/core.h"

namespace game {

struct LEVELSselection {
    wh::ObjectRef STAGE;
    static void describe(wh::Fields<LEVELSselection>& f) { f.field("STAGE", &LEVELSselection::STAGE); }
};

}  // namespace game
