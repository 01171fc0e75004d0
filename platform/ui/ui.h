// The user interface: canvases, rectangles anchored to the screen, texts, images, buttons and bars,
// hit testing from a screen point and clicks. State only; drawing plugs in later.
//
// Screen space is pixels with the origin at the bottom left; the size is the render service's
// (platform/render), so there is one screen size for cameras and UI alike. A UI element's world
// position is the screen position of its pivot: scripts move elements (and tween them) like any
// other object, and the anchors only place an element when it is created, when its layout settings
// change and when the screen size changes.
#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/render/render.h"

namespace wh {

/// An axis-aligned rectangle in screen pixels.
struct ScreenRect {
    glm::vec2 min{0.0f};
    glm::vec2 max{0.0f};
    glm::vec2 size() const { return max - min; }
    glm::vec2 center() const { return (min + max) * 0.5f; }
    /// Edges included.
    bool contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= max.x && p.y <= max.y; }
};

/// The root of a UI tree (registered "Canvas"): it covers the whole screen. Its elements are shown
/// and hit-tested only while it is enabled; a later sortOrder lies on top. Scene field: sortOrder.
class Canvas : public Component {
public:
    static void describe(Describe<Canvas>& d) { d.field("sortOrder", &Canvas::sortOrder); }
    int sortOrder = 0;
};

/// The layout of a UI element (registered "UiRect"). Its parent rectangle is that of the nearest
/// ancestor with a UiRect; the screen when a canvas object (or the top of the tree) comes first.
/// Scene fields:
///   anchorMin, anchorMax  corners of the anchor box, 0..1 of the parent rectangle (default 0.5, 0.5)
///   pivot                 the element's own reference point, 0..1 of its rectangle (default 0.5, 0.5)
///   anchoredPosition      pixels from the anchor box's point at `pivot` to the element's pivot
///   sizeDelta             pixels added to the anchor box's size (the size itself when the anchors meet)
/// Layout sets x and y of the world position and leaves z alone; rotation and scale of UI objects are
/// not part of the layout.
class UiRect : public Component {
public:
    UiRect() = default;
    /// A copy of an element that was laid out keeps the position it was copied with (or was given by
    /// Engine::instantiate); a copy of one never laid out (an inactive template) lays itself out.
    UiRect(const UiRect& other);

    static void describe(Describe<UiRect>& d);

    glm::vec2 anchorMin() const { return anchorMin_; }
    glm::vec2 anchorMax() const { return anchorMax_; }
    glm::vec2 pivot() const { return pivot_; }
    glm::vec2 sizeDelta() const { return sizeDelta_; }
    /// From the element's current position (which scripts may have moved) once it exists.
    glm::vec2 anchoredPosition() const;

    // Setters refuse non-finite values with a warning. Changing the anchors, pivot or size keeps the
    // anchored positions of this element and of the elements below it, so they follow.
    void setAnchors(glm::vec2 min, glm::vec2 max);
    void setPivot(glm::vec2 pivot);
    void setSizeDelta(glm::vec2 size);
    /// Moves the element (its object's world position) when it exists.
    void setAnchoredPosition(glm::vec2 p);

    /// The element's rectangle on the screen. An element on a canvas object covers the screen.
    ScreenRect rect() const;

    void onCreate() override;

private:
    friend class UiSystem;
    ScreenRect parentRect(glm::vec2 screen) const;
    ScreenRect rectOn(glm::vec2 screen) const;
    glm::vec2 anchorPoint(const ScreenRect& parent) const;
    glm::vec2 anchoredOn(glm::vec2 screen) const;
    void placeOn(glm::vec2 screen, glm::vec2 anchored);
    bool isCanvasRoot() const;
    /// Runs `change` while the anchored positions of `rects` (parents before children) stay as they
    /// were on a screen of size `before`, re-placing them on a screen of size `after`.
    static void keepLayout(const std::vector<Ref<UiRect>>& rects, glm::vec2 before, glm::vec2 after,
                           const std::function<void()>& change);
    void keepSubtreeLayout(const std::function<void()>& change);

    glm::vec2 anchorMin_{0.5f};
    glm::vec2 anchorMax_{0.5f};
    glm::vec2 pivot_{0.5f};
    glm::vec2 anchored_{0.0f};
    glm::vec2 sizeDelta_{100.0f};
    bool placed_ = false;  // the transform already carries the layout
};

/// A text element (registered "Text"). Scene fields: text, fontSize (pixels), color (rgba 0..1).
class Text : public Component {
public:
    static void describe(Describe<Text>& d) {
        d.field("text", &Text::text).field("fontSize", &Text::fontSize).field("color", &Text::color);
    }
    std::string text;
    int fontSize = 24;
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
};

/// A picture element (registered "Image"): a picture of a named set, tinted by color. Shown while
/// enabled. Scene fields: picture, color.
class Image : public Component {
public:
    static void describe(Describe<Image>& d) { d.field("picture", &Image::picture).field("color", &Image::color); }
    Picture picture;
    glm::vec4 color{1.0f};
};

/// What a click calls: operation `op` of the script `target` with `arg` (an operation without argument
/// ignores it). When the target's class has no such operation, the first component on the target's
/// object that has one is called: a scene reference "#hud" lands on the object's first script, and the
/// operation may sit on another script (or an engine component, ParticleEffect "Play") of that object.
struct ClickBinding {
    Ref<Behaviour> target;
    std::string op;
    int arg = 0;
    ObjectRef object;  ///< the argument of an operation that takes a scene object (a dialogue to close)
    static void describe(Fields<ClickBinding>& f) {
        f.field("target", &ClickBinding::target)
            .field("op", &ClickBinding::op)
            .field("arg", &ClickBinding::arg)
            .field("object", &ClickBinding::object);
    }
};

/// A button (registered "Button"). Scene fields: interactable, onClick (a list of bindings, called in
/// order). Hit testing needs a UiRect on the same object and an enabled canvas above it.
class Button : public Component {
public:
    static void describe(Describe<Button>& d) {
        d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    }

    bool interactable = true;
    std::vector<ClickBinding> onClick;

    void addClick(Ref<Behaviour> target, std::string op, int arg = 0);
    /// Runs the bindings, each through the engine's callback boundary (a MissingReference in one stops
    /// that one only). Does nothing and returns false while not interactable or not live.
    bool click();

    void onLive(bool live) override;
};

/// A bar (registered "Bar"): a value kept within [minValue, maxValue]. Non-finite input is refused
/// with a warning and the old state kept. Moving one bound past the other drags the other along, so the
/// range is never empty. Scene fields: minValue, maxValue, value (checked when the bar is created).
class Bar : public Component {
public:
    static void describe(Describe<Bar>& d);

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    float value() const { return value_; }
    /// 0..1 along the range (0 when the range is a single point).
    float normalizedValue() const;

    void setMinValue(float v);
    void setMaxValue(float v);
    /// Clamped into the range.
    void setValue(float v);

    void onCreate() override;

private:
    float min_ = 0.0f;
    float max_ = 1.0f;
    float value_ = 0.0f;
};

/// The UI service: live buttons for hit testing, and the layout's answer to screen size changes.
class UiSystem final : public EngineSystem {
public:
    /// The top-most live, interactable button under `screenPoint` (pixels): on the canvas with the
    /// highest sortOrder, then the latest in document order. None when there is none.
    Ref<Button> buttonAt(glm::vec2 screenPoint) const;
    /// The first live button (document order) on an object named `name` that is on no disabled canvas.
    Ref<Button> buttonNamed(std::string_view name) const;

    // Called by Button.
    void track(Button& b, bool live);
    // Called by the render service.
    void screenChanged(glm::ivec2 before, glm::ivec2 after);

private:
    std::vector<Ref<Button>> buttons_;
};

/// Adds the UiSystem to the engine (once; it installs the render service for the screen) and
/// registers Canvas, UiRect, Text, Image, Button and Bar.
void installUi(Engine& e);

/// The running engine's UI service; null when there is none.
UiSystem* uiSystem();

/// True when `object` is below (or on) a canvas and no canvas above it is disabled.
bool onShownCanvas(const SceneObject& object);

/// The top-most live, interactable button at a screen point; none when there is none.
Ref<Button> buttonAt(glm::vec2 screenPoint);
/// Clicks whatever buttonAt finds; false when nothing was there.
bool clickAt(glm::vec2 screenPoint);
/// Tests and automation: clicks the live button on the object named `name`. A warning and false when
/// there is none, it is on a disabled canvas, or it is not interactable.
bool clickButton(std::string_view name);

}  // namespace wh
