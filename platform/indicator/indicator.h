// The on-screen indicator kit: a marker element on an item that the game switches off once the item
// has done its part. State only here; drawing comes with the renderer.
#pragma once
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

/// An indicator element (registered "Indicator"; scene field "on", default true).
class Indicator : public Component {
public:
    static void describe(Describe<Indicator>& d);

    bool isOn() const { return on_; }
    void setOn(bool on) { on_ = on; }

private:
    bool on_ = true;
};

/// Switches off the indicator on `object` itself or, failing that, the first one among its descendants
/// (depth first, children in document order). Inactive descendants are searched too: an item's marker
/// may be hidden for a while and must not come back on when it is shown again. Returns whether an
/// indicator was found; an object without one is left alone. A none object throws MissingReference,
/// like any other use of a missing object.
bool switchOffIndicator(ObjectRef object);

/// Registers Indicator. The kit needs no engine system.
void installIndicator(Engine& e);

}  // namespace wh
