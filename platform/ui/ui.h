// The user interface: canvases, rectangles anchored to their canvas, texts, images, buttons and bars,
// hit testing from a screen point and clicks. State only; the renderer draws from screenQuad.
//
// Screen space is pixels with the origin at the bottom left; the size is the render service's
// (platform/render), so there is one screen size for cameras and UI alike. On a screen canvas a UI
// element's world position is the screen position of its pivot: scripts move elements (and tween them)
// like any other object, and the anchors only place an element when it is created, when its layout
// settings change and when the screen size changes.
//
// A world canvas (worldSpace) is a flat panel in the scene: its object's transform places it, its own
// size (canvas units) replaces the screen as the outermost rectangle, and one canvas unit is one metre
// times the object's scale. Its elements are laid out on that rectangle; an element's position,
// relative to the canvas object, is its pivot less the canvas's centre. It is seen, drawn and
// hit-tested through the main camera, only while it lies wholly in front of the camera's near plane and,
// with shownWithin above 0, while the main camera stands within shownWithin metres of shownFrom.
//
// screenQuad is the one answer to "where is this element on the screen": the hit test uses it and the
// renderer draws with it, so what a finger can press is what the player sees.
#pragma once
#include <array>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "platform/core/reflect.h"
#include "platform/input/input.h"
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

/// The screen a layout is made on: its size in pixels and its pixels per CSS pixel (1/96 inch).
struct ScreenShape {
    glm::vec2 size{1.0f};
    float pixelRatio = 1.0f;
};

/// A unit of a screen canvas is never under this many CSS pixels, so a control the scenes make 68 units
/// across stays 9 mm (34 CSS pixels) on the smallest phone.
inline constexpr float kMinCssPerUnit = 0.5f;

/// Screen pixels per unit of a screen canvas made for `reference` (its size) on `screen`: the layout
/// fits the screen (the smaller of its two ratios; 1 on a 1280 x 720 desktop), and a unit never falls
/// under kMinCssPerUnit CSS pixels. A larger screen shows the same layout larger; a wider or taller
/// one lays it out on more units along that side.
float canvasScale(glm::vec2 reference, const ScreenShape& screen);

/// The root of a UI tree (registered "Canvas"). A screen canvas covers the whole screen; a world canvas
/// is a panel in the scene (see the top of this file). Its elements are shown and hit-tested only while
/// it is enabled. Screen canvases lie above world canvases; among screen canvases a later sortOrder lies
/// on top, among world canvases the nearer to the camera, then the later sortOrder.
/// Scene fields: sortOrder, worldSpace, size (canvas units, default 1280 x 720; a screen canvas's layout is
/// made for that size and scaled to the screen by canvasScale), shownFrom (a world point), shownWithin
/// (metres; 0: seen from anywhere).
class Canvas : public Component {
public:
    static void describe(Describe<Canvas>& d) {
        d.field("sortOrder", &Canvas::sortOrder)
            .field("worldSpace", &Canvas::worldSpace)
            .field("size", &Canvas::size)
            .field("shownFrom", &Canvas::shownFrom)
            .field("shownWithin", &Canvas::shownWithin);
    }
    int sortOrder = 0;
    bool worldSpace = false;
    glm::vec2 size{1280.0f, 720.0f};
    glm::vec3 shownFrom{0.0f};
    float shownWithin = 0.0f;

    /// A world canvas that the main camera sees now: enabled, the camera rule met, in front of the near
    /// plane. A screen canvas: enabled.
    bool inView() const;
};

/// Where an element shows on the screen through the main camera.
struct ScreenQuad {
    /// Pixels, origin bottom left: the bottom-left, bottom-right, top-right and top-left corners of the
    /// element's rectangle (a parallelogram or any convex quad on a world canvas seen at an angle).
    std::array<glm::vec2, 4> corners{};
    bool world = false;          ///< on a world canvas
    float depth = 0.0f;          ///< metres from the camera to the canvas's centre along its view (world only)
    int sortOrder = 0;           ///< the canvas's
    float pixelsPerUnit = 1.0f;  ///< screen pixels per canvas unit along the bottom edge (text size)

    glm::vec2 center() const { return (corners[0] + corners[1] + corners[2] + corners[3]) * 0.25f; }
    /// Edges included.
    bool contains(glm::vec2 p) const;
};

/// The layout of a UI element (registered "UiRect"). Its parent rectangle is that of the nearest
/// ancestor with a UiRect; the screen when a canvas object (or the top of the tree) comes first.
/// Scene fields:
///   anchorMin, anchorMax  corners of the anchor box, 0..1 of the parent rectangle (default 0.5, 0.5)
///   pivot                 the element's own reference point, 0..1 of its rectangle (default 0.5, 0.5)
///   anchoredPosition      canvas units from the anchor box's point at `pivot` to the element's pivot
///   sizeDelta             canvas units added to the anchor box's size (the size itself when the anchors meet)
/// On a screen canvas a unit is canvasScale pixels; the element's world position stays in pixels.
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
    /// Size and place at once, for animations that set every element of a subtree each frame, parents
    /// first: the elements below are not kept where they were, since they are placed next.
    void setSizeAndPlace(glm::vec2 size, glm::vec2 anchored);

    /// The element's rectangle in its canvas's units: on a screen canvas the screen's pixels; on a world
    /// canvas the canvas's own (see screenQuad for the screen). An element on a canvas object covers it.
    ScreenRect rect() const;

    void onCreate() override;

private:
    friend class UiSystem;
    ScreenRect parentRect(const ScreenShape& screen) const;
    /// The pivot in canvas units (world canvas) or screen pixels; and the way back, keeping local z.
    glm::vec2 layoutPoint() const;
    void setLayoutPoint(glm::vec2 at);
    /// Pixels per unit of this element's canvas on `screen` (1 on a world canvas).
    float scaleOn(const ScreenShape& screen) const;
    ScreenRect rectOn(const ScreenShape& screen) const;
    glm::vec2 anchorPoint(const ScreenRect& parent) const;
    glm::vec2 anchoredOn(const ScreenShape& screen) const;
    void placeOn(const ScreenShape& screen, glm::vec2 anchored);
    bool isCanvasRoot() const;
    /// Runs `change` while the anchored positions of `rects` (parents before children) stay as they
    /// were on the screen `before`, re-placing them on the screen `after`.
    static void keepLayout(const std::vector<Ref<UiRect>>& rects, const ScreenShape& before,
                           const ScreenShape& after, const std::function<void()>& change);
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

/// The width, in its canvas's units, of the widest line of `t`'s text as the UI draws it (its font size
/// times the text scale, never below the on-screen minimum), before any breaking to fit its rectangle.
/// Lets a layout put one element right after another's words. 0 for an empty text or without a font.
float textWidth(const Text& t);
/// The same for `words` drawn in `t`'s size and canvas.
float textWidth(const Text& t, std::string_view words);

/// A picture element (registered "Image"): a picture of a named set, tinted by color. Shown while
/// enabled. A shown picture with some opacity covers what lies below it, so a tap on it reaches it and
/// goes no further, unless catchesTaps is off (a hint drawn over buttons). Scene fields: picture, color,
/// catchesTaps (default true).
class Image : public Component {
public:
    static void describe(Describe<Image>& d) {
        d.field("picture", &Image::picture).field("color", &Image::color).field("catchesTaps", &Image::catchesTaps);
    }
    Picture picture;
    glm::vec4 color{1.0f};
    bool catchesTaps = true;

    void onLive(bool live) override;
};

/// A dialog or panel that takes every tap while it is up (registered "Modal"; on an element, a UiRect).
/// While it is live and its canvas is in view, the hit test reads it as covering the whole screen at its
/// own place in the stacking: its own buttons, and whatever lies above it, are reached as ever; a tap
/// anywhere else reaches the dialog itself and presses nothing, so nothing behind it answers.
class Modal : public Component {
public:
    static void describe(Describe<Modal>&) {}
    void onLive(bool live) override;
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

/// Plays the audio player on its own object, from its start, each time a button takes a tap (registered
/// "ClickSound"), except buttons that click silently (setSilentClicks). The first live one serves; it
/// goes with its scene.
class ClickSound : public Component {
public:
    static void describe(Describe<ClickSound>&) {}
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

/// What a finger at a screen point reaches.
struct UiHit {
    /// The top-most element the player sees under the point: a shown picture (with some opacity and
    /// catchesTaps), a live interactable button, or the open dialog (Modal) that covers the point. None
    /// when nothing is there.
    ObjectRef element;
    /// The button that takes the tap: the element's own. None when the element is only a picture.
    Ref<Button> button;
};

/// A finger in the UI's finger table, from its landing (a PointerEvent Down) to its lift.
struct UiFinger {
    int id = 0;
    /// What the landing reached (the hit test, taken once); its button is the one the finger presses.
    /// A control that moves itself under the landing finger (the floating stick) puts itself here.
    UiHit on;
    glm::vec2 at{0.0f};  ///< where it is now (pixels, origin bottom left)
    /// Kept for whatever took the finger (the on-screen controls: its role, the stick's centre).
    int role = 0;
    glm::vec2 anchor{0.0f};
};

/// The UI service: hit testing, the one finger table (the fingers of the input service, taken through
/// the hit test at the start of each frame), and the layout's answer to screen size changes.
///
/// Hit testing, the rule: only what the player sees takes a tap. An element is a candidate while its
/// object is active, every canvas above it is enabled, its canvas is in view (screenQuad), and it is
/// either a shown picture (Image enabled, alpha above 0, catchesTaps) or a live button that is enabled
/// and interactable; texts never take a tap (a label passes it to what lies below, its button). A button
/// that is not interactable, or is disabled, is passed through as if it were not there. Of the
/// candidates whose on-screen quad holds the point, the top-most is reached: screen canvases above world
/// canvases; the higher sortOrder among screen canvases; the nearer canvas, then the higher sortOrder,
/// among world canvases; then the latest in document order (drawn last). It takes the tap when it is a
/// button; a picture on top covers what is below it. A live Modal counts as a picture the size of the
/// screen, so what lies below an open dialog is never reached.
class UiSystem final : public EngineSystem {
public:
    /// What a tap at `screenPoint` (pixels, origin bottom left) reaches.
    UiHit hitAt(glm::vec2 screenPoint) const;
    /// The button a tap at `screenPoint` presses (hitAt's button). None when there is none.
    Ref<Button> buttonAt(glm::vec2 screenPoint) const { return hitAt(screenPoint).button; }
    /// The first live button (document order) on an object named `name` that is on no disabled canvas.
    Ref<Button> buttonNamed(std::string_view name) const;
    /// The first element (document order) named `name` that could be reached: a candidate of the hit
    /// test, covered or not. None when there is none.
    ObjectRef elementNamed(std::string_view name) const;
    /// The open dialog on top: the object of the top-most live Modal whose canvas is in view, in the hit
    /// test's stacking. None when no dialog is open.
    ObjectRef topModal() const;
    /// Every live button, in the order they went live (keyboard and gamepad focus walks them).
    const std::vector<Ref<Button>>& buttons() const { return buttons_; }

    /// A tap at a screen point: hit test, one log line "tap X,Y -> NAME" (or "-> nothing"), and a click
    /// of the button reached. Returns what was reached.
    UiHit tap(glm::vec2 screenPoint);
    /// A tap at the centre of the named element as the screen shows it, through the same hit test (a
    /// covered element is not reached). Logs "tap X,Y on NAME -> REACHED"; when no element of that name
    /// is on the screen, "tap on NAME: not on the screen -> nothing".
    UiHit tapOn(std::string_view name);
    /// Hears each change of the finger table as it happens: the event, and the finger (for a move,
    /// before its `at` changes; for a lift, the record as it leaves the table).
    using FingerHook = std::function<void(const input::PointerEvent&, UiFinger&)>;
    /// Takes this frame's fingers (`events`, Input::pointerEvents) into the finger table in order, each
    /// landing through the hit test once; a landing of a finger still down first lifts it unseen (`each`
    /// hears that as a lift). Once a frame: the on-screen controls call it first, from the input
    /// service's frame step, so their roles and the UI's presses come from the same test; the UI's own
    /// frame step then writes the lines and makes the clicks of what was taken.
    void takeFingers(const std::vector<input::PointerEvent>& events, const FingerHook& each = {});
    /// The fingers down now; their owners may set `role`, `anchor` and `on.element`.
    std::vector<UiFinger>& fingers() { return fingers_; }
    /// A finger held down, dragged and lifted: the button under the finger at the press is clicked when
    /// the finger lifts over it again. Press and lift each write one line.
    void fingerDown(int finger, glm::vec2 at);
    void fingerMove(int finger, glm::vec2 at);
    void fingerUp(int finger, glm::vec2 at);
    /// True while a finger that went down on `button` is still over it, so lifting it would click:
    /// the button is drawn pressed.
    bool isPressed(const Button& button) const;

    /// The button drawn with the focus ring, a bright outline round it (the keyboard and gamepad
    /// focus); none for no ring.
    void setFocusRing(Ref<Button> b) { focusRing_ = b; }
    Ref<Button> focusRing() const { return focusRing_; }

    /// Every text is drawn this many times its font size (1 by default; 1.25 for large text).
    void setTextScale(float scale) { textScale_ = scale; }
    float textScale() const { return textScale_; }

    void beginFrame(Engine& e) override;

    // Called by Button, Image and Modal.
    void track(Button& b, bool live);
    void track(Image& i, bool live);
    void track(Modal& m, bool live);
    // Called by the render service.
    void screenChanged(glm::ivec2 before, glm::ivec2 after);
    /// The screen the layout stands on now: the render service's size and pixel ratio.
    ScreenShape screen() const;

private:
    // What the frame step reports of a taken event: a landing's hit, or the button a lift may click.
    struct Taken {
        UiHit hit;
        Ref<Button> pressed;
    };
    Taken take(const input::PointerEvent& ev, const FingerHook& each);
    void report(const input::PointerEvent& ev, const Taken& taken);

    std::vector<Ref<Button>> buttons_;
    std::vector<Ref<Image>> images_;
    std::vector<Ref<Modal>> modals_;
    std::vector<UiFinger> fingers_;
    std::vector<Taken> taken_;  // this frame's, one per pointer event
    // Fingers that landed in this frame's take: id and the index of their landing in taken_. A finger
    // that also lifts in it reports its landing as it left (a stick that came and went).
    std::vector<std::pair<int, std::size_t>> landedNow_;
    bool taking_ = false;
    bool tookThisFrame_ = false;
    float textScale_ = 1.0f;
    float pixelRatio_ = 1.0f;  // the one the layout was last made with
    friend void installUi(Engine& e);
    Ref<Button> focusRing_;
};

struct DrawFrame;

/// Appends the UI of the engine's UI service to `out.ui` and `out.texts`, back to front in the order
/// the hit test reads as top-most last: world canvases (farther first), then screen canvases by
/// sortOrder, each in document order. `between`, when given, adds what lies over the world's canvases
/// and under the screen's (the indicator markers). Every quad sits where screenQuad puts its element.
void collectUi(const Engine& e, DrawFrame& out, void (*between)(const Engine&, DrawFrame&) = nullptr);

/// For screens the engine draws by itself (the turn screen): a plain rounded quad with corners in pixels
/// (bottom left, bottom right, top right, top left), and `text` in the UI font, `pixelHeight` tall,
/// broken at spaces to fit `box` (pixels) and centred on `center`, with its text run.
void drawScreenQuad(DrawFrame& out, const std::array<glm::vec2, 4>& corners, glm::vec4 colour, float radius = 0.0f);
void drawScreenText(DrawFrame& out, std::string_view text, glm::vec2 center, glm::vec2 box, float pixelHeight,
                    glm::vec4 colour);

/// Adds the UiSystem to the engine (once; it installs the render service for the screen and the input
/// service for the fingers, before itself) and
/// registers Canvas, UiRect, Text, Image, Button, Bar, ClickSound and Modal.
void installUi(Engine& e);

/// The running engine's UI service; null when there is none.
UiSystem* uiSystem();

/// True when `object` is below (or on) a canvas and no canvas above it is disabled.
bool onShownCanvas(const SceneObject& object);

/// The nearest canvas above (or on) `object`; none when there is none.
Ref<Canvas> canvasOf(const SceneObject& object);

/// Where the element on `object` (a UiRect) shows on the screen through the main camera. False when it
/// is not shown there: no UiRect, a disabled canvas above it, or a world canvas out of view (its camera
/// rule, partly behind the near plane, no main camera). Whether the object is active, and what lies on
/// top of it, are the caller's questions.
bool screenQuad(const SceneObject& object, ScreenQuad& out);

/// The top-most live, interactable button at a screen point that the player can see; none when there is
/// none or something shown covers it.
Ref<Button> buttonAt(glm::vec2 screenPoint);
/// What a tap at a screen point reaches (UiSystem::hitAt); nothing without a UI service.
UiHit hitAt(glm::vec2 screenPoint);
/// Buttons for which `silent` is true click without the click sound (the on-screen play controls, whose
/// effect is heard instead). Process-wide; an empty function makes every button heard.
void setSilentClicks(std::function<bool(const Button&)> silent);

/// Clicks whatever buttonAt finds; false when nothing was there.
bool clickAt(glm::vec2 screenPoint);
/// Tests and automation: clicks the live button on the object named `name`. A warning and false when
/// there is none, it is on a disabled canvas, or it is not interactable.
bool clickButton(std::string_view name);

}  // namespace wh
