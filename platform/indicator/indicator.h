// The on-screen indicator kit: a marker element on an item that the game switches off once the item
// has done its part. Each indicator that is on is drawn as a pin standing on its item on the screen,
// or, while the item is off the screen, held at the screen's edge with an arrow pointing towards it.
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

/// Where a marker stands on the screen this frame. A pin over an item in view has its arrow's tip just
/// above the item's top (the highest point of the shapes drawn by the indicator's parent), its disc
/// above that; one that would lie on a HUD element (a picture, text or button of a screen canvas
/// smaller than a quarter of the screen) stands beside it, pointing at the item. No two pins overlap
/// (disc on disc, or an arrow through another's disc): of items close together on the screen, a pin
/// moves aside a little and points at its item from there. Items out of view (or with no room for their
/// pin near them) are held at the nearest edge, pointing towards them; held markers are spread along
/// their edge (in rows inward when many) so that no two overlap, and keep off the HUD and the pins too.
struct IndicatorMark {
    glm::vec2 at{0.0f};              ///< the disc's centre, pixels, origin bottom left
    glm::vec2 tip{0.0f};             ///< where the arrow's tip is
    bool onScreen = true;            ///< its item is in view; false: held at the edge
    glm::vec2 towards{0.0f, -1.0f};  ///< unit direction the arrow points (down at the item when on it)
    int edge = -1;                   ///< held: 0 right, 1 left, 2 top, 3 bottom
    Ref<Indicator> indicator;        ///< whose marker it is
};

/// The live indicators, for the drawing of their markers.
class IndicatorSystem final : public EngineSystem {
public:
    void track(Indicator& i, bool live);
    /// The marker of every live indicator that is on, as the main camera shows it (none without one).
    void marks(const Engine& e, std::vector<IndicatorMark>& out) const;
    /// A marker's disc, pixels across (40 at 720 pixels of screen height).
    static float markerSize(const Engine& e);

private:
    std::vector<Ref<Indicator>> live_;
};

/// Appends the markers to the frame's UI (frame assembly puts them between world and screen canvases).
void collectIndicators(const Engine& e, DrawFrame& out);

/// Registers Indicator and adds the IndicatorSystem (once).
void installIndicator(Engine& e);

}  // namespace wh
