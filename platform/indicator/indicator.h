// The on-screen indicator kit: a marker element on an item that the game switches off once the item
// has done its part. Each indicator that is on is drawn as a marker over its item on the screen, or,
// while the item is off the screen, held at the screen's edge with an arrow pointing towards it.
#pragma once
#include <glm/glm.hpp>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"

namespace wh {

struct DrawFrame;

/// An indicator element (registered "Indicator"; scene field "on", default true).
class Indicator : public Component {
public:
    static void describe(Describe<Indicator>& d);

    bool isOn() const { return on_; }
    void setOn(bool on) { on_ = on; }

    void onLive(bool live) override;

private:
    bool on_ = true;
};

/// Switches off the indicator on `object` itself or, failing that, the first one among its descendants
/// (depth first, children in document order). Inactive descendants are searched too: an item's marker
/// may be hidden for a while and must not come back on when it is shown again. Returns whether an
/// indicator was found; an object without one is left alone. A none object throws MissingReference,
/// like any other use of a missing object.
bool switchOffIndicator(ObjectRef object);

/// Where a marker stands on the screen this frame.
struct IndicatorMark {
    glm::vec2 at{0.0f};              ///< the marker's centre, pixels, origin bottom left
    bool onScreen = true;            ///< over its item; false: held at the edge
    glm::vec2 towards{0.0f, -1.0f};  ///< unit direction the arrow points (down at the item when on screen)
};

/// The live indicators, for the drawing of their markers.
class IndicatorSystem final : public EngineSystem {
public:
    void track(Indicator& i, bool live);
    /// The marker of every live indicator that is on, as the main camera shows it (none without one).
    void marks(const Engine& e, std::vector<IndicatorMark>& out) const;

private:
    std::vector<Ref<Indicator>> live_;
};

/// Appends the markers to the frame's UI (frame assembly puts them between world and screen canvases).
void collectIndicators(const Engine& e, DrawFrame& out);

/// Registers Indicator and adds the IndicatorSystem (once).
void installIndicator(Engine& e);

}  // namespace wh
