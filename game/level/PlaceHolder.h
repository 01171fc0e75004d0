// The indicator spawner: on the first frame every untouched pushable item gets a copy of the
// indicator template.
#pragma once
#include <vector>

#include "platform/core/core.h"

namespace game {

class PlaceHolder : public wh::Behaviour {
public:
    std::vector<wh::ObjectRef> Target;  // the items found on the first frame
    wh::ObjectRef myIndicator;          // the indicator template

    void onFirstFrame() override;

    static void describe(wh::Describe<PlaceHolder>& d) {
        d.field("Target", &PlaceHolder::Target).field("myIndicator", &PlaceHolder::myIndicator);
    }
};

}  // namespace game
