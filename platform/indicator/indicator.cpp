// The indicator element and the game's switch-off helper.
#include "platform/indicator/indicator.h"

namespace wh {

void Indicator::describe(Describe<Indicator>& d) { d.field("on", &Indicator::on_); }

bool switchOffIndicator(ObjectRef object) {
    const Ref<Indicator> found = object->getComponentInChildren<Indicator>(/*includeInactive=*/true);
    Indicator* i = found.get();
    if (!i) return false;
    i->setOn(false);
    return true;
}

void installIndicator(Engine&) { registerClass<Indicator>("Indicator"); }

}  // namespace wh
