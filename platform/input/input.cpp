// The input service: samples the scripted, on-screen and SDL sources once per frame, hands the frame's
// fingers and actions to the layer above, and answers the scripts' queries from that one state.
#include "platform/input/input.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/input/detail/input_script.h"
#include "platform/input/detail/input_sdl.h"
#include "platform/input/detail/input_state.h"
#include "platform/render/render.h"

namespace wh {

namespace input {

// Script builders -------------------------------------------------------------------------------------

Script& Script::axis(When when, std::string name, float value) {
    // The braces fill ScriptEvent by position: time, control, name, value, down, a tap flag,
    // pointer. Reordering that struct's fields would change what these builders mean. Each builder
    // appends one event and returns the script, so calls can be chained.
    events.push_back({when, Control::Axis, std::move(name), value, false, false, {}});
    return *this;
}
Script& Script::button(When when, std::string name, bool down) {
    events.push_back({when, Control::Button, std::move(name), 0.0f, down, false, {}});
    return *this;
}
Script& Script::tapButton(When when, std::string name) {
    // A tap leaves `down` false and sets the flag after it, so the timeline needs no matching
    // release event.
    events.push_back({when, Control::Button, std::move(name), 0.0f, false, true, {}});
    return *this;
}
Script& Script::key(When when, std::string name, bool down) {
    // Key names are folded to lowercase here because keys compare without regard to case; button
    // names are kept as given because they compare exactly.
    events.push_back({when, Control::Key, detail::lowercase(name), 0.0f, down, false, {}});
    return *this;
}
Script& Script::action(When when, std::string name, bool down) {
    ScriptEvent ev;
    ev.when = when;
    ev.control = Control::Action;
    ev.name = std::move(name);
    ev.down = down;
    events.push_back(std::move(ev));
    return *this;
}
Script& Script::tapKey(When when, std::string name) {
    events.push_back({when, Control::Key, detail::lowercase(name), 0.0f, false, true, {}});
    return *this;
}
Script& Script::tap(When when, glm::vec2 at) {
    // Phase and finger keep PointerEvent's defaults here; only touch() sets them.
    ScriptEvent ev{when, Control::Pointer, {}, 0.0f, false, false, {}};
    ev.pointer.at = at;
    events.push_back(std::move(ev));
    return *this;
}
Script& Script::tapOn(When when, std::string name) {
    ScriptEvent ev{when, Control::Pointer, {}, 0.0f, false, false, {}};
    // Only the name is stored. No position is worked out at this point, so the event does not
    // depend on where the target is when the script is built.
    ev.pointer.onName = std::move(name);
    events.push_back(std::move(ev));
    return *this;
}
Script& Script::touch(When when, int finger, PointerEvent::Phase phase, glm::vec2 at) {
    ScriptEvent ev{when, Control::Pointer, {}, 0.0f, false, false, {}};
    ev.pointer.phase = phase;
    ev.pointer.finger = finger;
    ev.pointer.at = at;
    events.push_back(std::move(ev));
    return *this;
}

// On-screen controls ----------------------------------------------------------------------------------

struct OnScreenControls::State {
    detail::Axes axes;
    detail::Switches buttons{false}, keys{true};
    std::vector<std::string> nanWarned;

    // Call this once per frame: drain() clears the press latches, so a second call in the same
    // frame would no longer see a short press. Axis values have no latch and are reported again
    // each frame until they are changed.
    void sample(detail::Combined& out) {
        axes.each([&](std::string_view name, float v) { out.axis(name, v); });
        buttons.drain([&](std::string_view name, bool down) { out.button(name, down); });
        keys.drain([&](std::string_view name, bool down) { out.key(name, down); });
    }
};

OnScreenControls::OnScreenControls() : state_(std::make_unique<State>()) {}
OnScreenControls::~OnScreenControls() = default;

void OnScreenControls::setStick(float x, float y) {
    // Each axis is clamped on its own, so a diagonal of (1, 1) stays (1, 1) and is not shortened
    // to unit length.
    setAxis("Horizontal", x);
    setAxis("Vertical", y);
}
void OnScreenControls::setAxis(std::string_view name, float value) {
    // Clamping happens on the way in, so axis() returns the clamped value: setting 1.5 stores 1,
    // and NaN stores 0 with one warning per name.
    state_->axes.set(name, detail::clampAxis(value, name, "the on-screen controls", state_->nanWarned));
}
void OnScreenControls::setButton(std::string_view name, bool down) { state_->buttons.set(name, down); }
void OnScreenControls::setKey(std::string_view name, bool down) { state_->keys.set(name, down); }
void OnScreenControls::releaseAll() {
    state_->axes.zeroAll();
    state_->buttons.releaseAll();
    state_->keys.releaseAll();
}
float OnScreenControls::axis(std::string_view name) const { return state_->axes.get(name); }
bool OnScreenControls::button(std::string_view name) const { return state_->buttons.held(name); }
bool OnScreenControls::key(std::string_view name) const { return state_->keys.held(name); }

// These calls add to the frame's combined state and cannot lower what another source wrote. If the
// timeline gave -0.8 and the layer writes 0.5, the axis stays at -0.8; likewise a `false` does not
// release a button held elsewhere.
void Sample::axis(std::string_view name, float value) { c_->axis(name, value); }
void Sample::button(std::string_view name, bool down) { c_->button(name, down); }
void Sample::key(std::string_view name, bool down) { c_->key(name, down); }

// Bindings --------------------------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so bindings can be set from another file's static
// initialisation. The table belongs to the process, not to one engine.
std::vector<Binding>& table() {
    static std::vector<Binding> bound;
    return bound;
}
// These actions count as known even when the binding table has no entry for them.
constexpr std::string_view kOwnActions[] = {kEscape, kPause, kConfirm, kFocusLeft, kFocusRight, kFocusUp, kFocusDown};
}  // namespace

// Replaces the whole table. Pointers obtained from binding() point into the old list and must not
// be used after this call.
void setBindings(std::vector<Binding> bindings) {
    for (Binding& b : bindings) {
        auto unknown = [&](std::vector<std::string>& names, bool (*known)(std::string_view), const char* kind) {
            // Only the unknown names are dropped. A binding that loses all its names stays in the
            // table, so knowsAction() still accepts its action.
            std::erase_if(names, [&](const std::string& n) {
                if (known(n)) return false;
                Log::warning("input: the binding \"" + b.action + "\" names no " + kind + " \"" + n +
                             "\"; it is left out");
                return true;
            });
        };
        unknown(b.keys, detail::knowsKeyPosition, "key");
        unknown(b.buttons, detail::knowsPadButton, "gamepad button");
    }
    table() = std::move(bindings);
}

const std::vector<Binding>& bindings() { return table(); }

const Binding* binding(std::string_view action) {
    // With two bindings for the same action, the first in the list is the one returned.
    for (const Binding& b : table())
        if (b.action == action) return &b;
    return nullptr;
}

bool knowsAction(std::string_view action) {
    return binding(action) ||
           std::find(std::begin(kOwnActions), std::end(kOwnActions), action) != std::end(kOwnActions);
}

}  // namespace input

// The service -----------------------------------------------------------------------------------------

namespace {

// Names SDL gives to the keys a phone build or a desktop keyboard is likely to be asked about; with SDL
// running its own table decides.
constexpr std::string_view kKeyNames[] = {
    "space",       "return",    "escape",       "backspace", "tab",       "delete",    "insert", "home",
    "end",         "page up",   "page down",    "up",        "down",      "left",      "right",  "left shift",
    "right shift", "left ctrl", "right ctrl",   "left alt",  "right alt", "caps lock", "f1",     "f2",
    "f3",          "f4",        "f5",           "f6",        "f7",        "f8",        "f9",     "f10",
    "f11",         "f12",       "keypad enter", "ac back",   "menu"};

bool plausibleKeyName(std::string_view name) {
    // A single character must be visible ASCII, '!' to '~'. The space character fails because that
    // key goes by the name "space", and bytes of a multi-byte UTF-8 character fail whether char is
    // signed or not.
    if (name.size() == 1) return name[0] > ' ' && name[0] < 127;
    return std::any_of(std::begin(kKeyNames), std::end(kKeyNames),
                       [&](std::string_view k) { return input::detail::sameKey(k, name); });
}

void warnOnce(std::vector<std::string>& warned, const char* kind, std::string_view name, const char* reads) {
    // Queries may run every frame, so each name is remembered and logged once. The comparison is
    // exact, so "Foo" and "foo" are reported separately.
    if (std::find(warned.begin(), warned.end(), name) != warned.end()) return;
    warned.emplace_back(name);
    Log::warning(std::string("input: no ") + kind + " named \"" + std::string(name) + "\"; it reads " + reads);
}

}  // namespace

struct Input::Impl {
    // The one state that the axis, button and key queries read; beginFrame() rebuilds it from the
    // sources.
    input::detail::Combined state;
    input::detail::ScriptSource script;
    input::OnScreenControls onScreen;
    std::unique_ptr<input::detail::SdlSource> sdl;
    std::vector<input::PointerEvent> pointers;  // this frame's, kept to avoid allocating per frame
    std::vector<input::PointerEvent> pushed;    // from outside sources, for the next frame
    std::vector<input::ActionEvent> actions;    // this frame's
    std::vector<input::ActionEvent> queued;     // from outside sources, for the next frame
    // The layer and the listener are not owned. Whoever sets them keeps them alive until they are
    // replaced or set to null.
    input::Layer* layer = nullptr;
    FrameListener* listener = nullptr;
    // While recording, the timeline's and the keyboard's and gamepads' shares are sampled on their own
    // and their sum is written down, so a replay (one timeline) holds what both held together.
    input::detail::Combined scriptState, sdlState, heard;
    std::vector<input::ScriptEvent> recorded;  // this frame's, kept to avoid allocating per frame

    // Events are stamped with the frame number rather than a time, so a replay applies them on the
    // same frame whatever the clock does. Fingers are recorded separately in beginFrame() because
    // they carry a whole PointerEvent.
    void record(long long frame, input::Control c, std::string_view name, float value, bool down) {
        input::ScriptEvent ev;
        ev.when = input::atFrame(frame);
        ev.control = c;
        ev.name = std::string(name);
        ev.value = value;
        ev.down = down;
        recorded.push_back(std::move(ev));
    }
    double clockOffset = 0.0;  // virtual clock reading minus the engine's real time
    // Mutable because the const queries add to these lists when they warn.
    mutable std::vector<std::string> warnedAxes, warnedButtons, warnedKeys;

    const input::detail::Combined::Button* button(std::string_view name) const {
        const auto* b = state.findButton(name);
        if (!b) warnOnce(warnedButtons, "button", name, "up");
        return b;
    }
    // Null means no source has reported the key yet, which is normal for one nobody has pressed. A
    // warning follows only if the name also fails the built-in check and SDL, when attached, does
    // not know it: asking for "q" early on stays silent.
    const input::detail::Combined::Button* key(std::string_view name) const {
        const auto* k = state.findKey(name);
        if (!k && !plausibleKeyName(name) && !(sdl && sdl->knowsKey(name))) warnOnce(warnedKeys, "key", name, "up");
        return k;
    }
};

Input::Input() : impl_(std::make_unique<Impl>()) {
    // Both lists get the same room because beginFrame() swaps them, so each serves in turn as the
    // queue.
    impl_->actions.reserve(64);
    impl_->queued.reserve(64);
}
Input::~Input() = default;

// The order matters: the state is reset first, then the timeline, outside fingers and on-screen
// controls are gathered, then the layer runs on the collected fingers and actions, and SDL's held
// state is added last. What the listener hears is put together at the end.
void Input::beginFrame(Engine& e) {
    // The frame's real time is set after this hook runs; on the virtual clock it can be read ahead, so
    // a timed event lands in the first frame whose realtime has reached it. With an outside clock the
    // last frame's time is used: such an event may land one frame late, never early.
    double realtime = e.time().realtime;
    // For example, if the last frame ended with the clock at 12.0 and real time at 2.0, the offset
    // is 10.0; once the clock moves on to 12.5, this frame's real time reads 2.5.
    if (VirtualClock* vc = e.virtualClock()) realtime = vc->now() - impl_->clockOffset;

    Impl& m = *impl_;
    const long long frame = e.time().frameCount;
    // This must come before any source is sampled: it keeps last frame's held values for the down
    // and up queries and sets the current ones to neutral.
    m.state.begin();
    m.pointers.clear();
    if (m.listener) {
        m.scriptState.begin();
        m.script.sample(frame, realtime, m.scriptState, m.pointers);
        m.scriptState.mergeInto(m.state);
    } else {
        m.script.sample(frame, realtime, m.state, m.pointers);
    }
    // Outside fingers follow the timeline's. The queue is emptied before the layer runs, so a
    // finger pushed from within the layer waits for the next frame.
    for (input::PointerEvent& p : m.pushed) m.pointers.push_back(std::move(p));
    m.pushed.clear();
    m.onScreen.state_->sample(m.state);
    // The keyboard's and gamepads' actions arrived before the frame; the timeline's fall due in it.
    std::swap(m.actions, m.queued);
    // After the swap this list holds the previous frame's spent actions. Clearing it keeps its
    // storage, and anything queued from here on belongs to the next frame.
    m.queued.clear();
    for (const input::ActionEvent& a : m.script.actions()) m.actions.push_back(a);
    m.recorded.clear();
    if (m.listener) {
        // Every finger, the timeline's too (a tap on a name stays one: it lands the same on a replay).
        for (const input::PointerEvent& p : m.pointers) {
            input::ScriptEvent ev;
            ev.when = input::atFrame(frame);
            ev.control = input::Control::Pointer;
            ev.pointer = p;
            m.recorded.push_back(std::move(ev));
        }
        for (const input::ActionEvent& a : m.actions) m.record(frame, input::Control::Action, a.action, 0.0f, a.down);
    }
    if (m.layer) {
        // The layer writes straight into this frame's state. Values it sets on the on-screen
        // controls instead show up a frame later, since those were sampled above. Its output is
        // not recorded; the fingers and actions it receives are.
        input::Sample out(m.state);
        m.layer->frame(e, m.pointers, m.actions, out);
    }
    if (m.sdl && m.listener) {
        m.sdlState.begin();
        m.sdl->sample(m.sdlState);
        m.sdlState.mergeInto(m.state);
    } else if (m.sdl) {
        m.sdl->sample(m.state);
    }
    if (m.listener) {
        // Sources combine by the largest value and by any press, in any order, so the sum written down
        // gives the same state beside the on-screen controls as the two did.
        m.heard.begin();
        m.scriptState.mergeInto(m.heard);
        if (m.sdl) m.sdlState.mergeInto(m.heard);
        m.heard.each(
            [&](std::string_view name, float v, float before) {
                // Only changes are written. An axis that goes from 0 to 1, stays there for ten
                // frames and returns to 0 gives two events, because the timeline holds a value
                // until the next event.
                if (v != before) m.record(frame, input::Control::Axis, name, v, false);
            },
            [&](std::string_view name, bool held, bool before) {
                if (held != before) m.record(frame, input::Control::Button, name, 0.0f, held);
            },
            [&](std::string_view name, bool held, bool before) {
                if (held != before) m.record(frame, input::Control::Key, name, 0.0f, held);
            });
        // Frames without events do not reach the listener. The list is cleared and refilled on
        // later frames, so a listener that wants to keep the events must copy them.
        if (!m.recorded.empty()) m.listener->events(frame, m.recorded);
    }
}

void Input::endFrame(Engine& e) {
    // Measured at the end of the frame, when the engine's real time has been set, so that the next
    // beginFrame() can turn the clock's reading into real time.
    if (VirtualClock* vc = e.virtualClock()) impl_->clockOffset = vc->now() - e.time().realtime;
}

float Input::axis(std::string_view name) const {
    if (const auto* a = impl_->state.findAxis(name)) return a->value;
    warnOnce(impl_->warnedAxes, "axis", name, "0");
    return 0.0f;
}

bool Input::buttonDown(std::string_view name) const {
    const auto* b = impl_->button(name);
    // Down and up are edges between two frames. A press and release that both fall between two
    // samples reads held for one frame: buttonDown() is true in that frame and buttonUp() in the
    // next.
    return b && b->held && !b->before;
}
bool Input::buttonHeld(std::string_view name) const {
    const auto* b = impl_->button(name);
    return b && b->held;
}
bool Input::buttonUp(std::string_view name) const {
    const auto* b = impl_->button(name);
    return b && !b->held && b->before;
}
bool Input::keyDown(std::string_view name) const {
    const auto* k = impl_->key(name);
    return k && k->held && !k->before;
}
bool Input::keyHeld(std::string_view name) const {
    const auto* k = impl_->key(name);
    return k && k->held;
}
bool Input::keyUp(std::string_view name) const {
    const auto* k = impl_->key(name);
    return k && !k->held && k->before;
}

input::OnScreenControls& Input::onScreen() { return impl_->onScreen; }

// The returned list is refilled by the next beginFrame(), so copy what must outlast the frame.
const std::vector<input::PointerEvent>& Input::pointerEvents() const { return impl_->pointers; }
void Input::pushPointer(const input::PointerEvent& event) { impl_->pushed.push_back(event); }
const std::vector<input::ActionEvent>& Input::actionEvents() const { return impl_->actions; }
void Input::setLayer(input::Layer* layer) { impl_->layer = layer; }

std::string Input::loadScript(std::string_view json, const std::string& label) {
    input::Script parsed;
    // Parsing goes into a local script, so a faulty document leaves the running timeline
    // untouched.
    std::string error = input::detail::parseScript(json, label, parsed);
    if (error.empty()) impl_->script.set(std::move(parsed));
    return error;
}

std::string Input::loadScriptFile(const std::string& path) {
    std::string text, why;
    // A read failure is reported in the same "label: pointer: message" form as a parse error, with
    // the path as the label.
    if (readTextFile(path, text, why) != ReadFailure::None) return printable(path, 200) + ": (document): " + why;
    return loadScript(text, path);
}

void Input::setScript(input::Script script) { impl_->script.set(std::move(script)); }
void Input::clearScript() { impl_->script.clear(); }
// Done means every event has been applied, not that the controls are neutral: a button the
// timeline pressed and never released stays held.
bool Input::scriptDone() const { return impl_->script.done(); }

void Input::action(std::string_view name, bool down) { impl_->queued.push_back({std::string(name), down}); }

void Input::setFrameListener(FrameListener* listener) { impl_->listener = listener; }

bool Input::attachSdl() {
    // Calling again while attached changes nothing. If SDL was not initialised, create() gives
    // null, the result is false, and a later call tries again.
    if (!impl_->sdl) {
        Impl* m = impl_.get();
        input::detail::SdlHooks hooks;
        // SDL events can arrive between frames, so the hooks only queue them for the next
        // beginFrame(). They hold a plain Impl pointer, and the source that stores them belongs to
        // that same Impl.
        hooks.pointer = [m](const input::PointerEvent& p) { m->pushed.push_back(p); };
        hooks.action = [m](std::string_view name, bool down) { m->queued.push_back({std::string(name), down}); };
        // The engine and its render system are looked up on each call, so a changed screen size is
        // picked up; without either, the default size is used.
        hooks.screen = [] {
            Engine* e = Engine::currentOrNull();
            const RenderSystem* r = e ? e->system<RenderSystem>() : nullptr;
            return glm::vec2(r ? r->screenSize() : kDefaultScreenSize);
        };
        impl_->sdl = input::detail::SdlSource::create(std::move(hooks));
    }
    return impl_->sdl != nullptr;
}
// A key held only through SDL is reset by the next beginFrame() and written by nobody, so it reads
// as released in that frame.
void Input::detachSdl() { impl_->sdl.reset(); }
bool Input::sdlAttached() const { return impl_->sdl != nullptr; }
void Input::handleSdlEvent(const void* sdlEvent) {
    if (impl_->sdl) impl_->sdl->handle(sdlEvent);
}

void installInput(Engine& e) {
    if (!e.system<Input>()) e.addSystem(std::make_unique<Input>());
}

// Scripts' shorthands ---------------------------------------------------------------------------------

namespace input {

namespace {
Input* running() {
    Engine* e = Engine::currentOrNull();
    Input* in = e ? e->system<Input>() : nullptr;
    // One flag serves the whole process, so the warning appears once even if several engines lack
    // the service. With no current engine nothing is logged.
    static bool warned = false;
    if (e && !in && !warned) {
        warned = true;
        Log::warning("input: no input service is installed; every control reads neutral");
    }
    return in;
}
}  // namespace

float axis(std::string_view name) {
    Input* in = running();
    return in ? in->axis(name) : 0.0f;
}
bool buttonDown(std::string_view name) {
    Input* in = running();
    return in && in->buttonDown(name);
}
bool buttonHeld(std::string_view name) {
    Input* in = running();
    return in && in->buttonHeld(name);
}
bool buttonUp(std::string_view name) {
    Input* in = running();
    return in && in->buttonUp(name);
}
bool keyDown(std::string_view name) {
    Input* in = running();
    return in && in->keyDown(name);
}
bool keyHeld(std::string_view name) {
    Input* in = running();
    return in && in->keyHeld(name);
}
bool keyUp(std::string_view name) {
    Input* in = running();
    return in && in->keyUp(name);
}

OnScreenControls& onScreen() {
    // Without a service the caller still gets a usable reference, but what is written to the
    // fallback is not carried over to a service installed later.
    if (Input* in = running()) return in->onScreen();
    static OnScreenControls detached;  // written to, read by nobody
    return detached;
}

std::string loadScript(std::string_view json, const std::string& label) {
    Input* in = running();
    // The missing service is returned as an error, since an empty string would tell the caller
    // that the script had loaded.
    return in ? in->loadScript(json, label) : label + ": (document): no input service is running";
}
std::string loadScriptFile(const std::string& path) {
    Input* in = running();
    return in ? in->loadScriptFile(path) : path + ": (document): no input service is running";
}
void setScript(Script script) {
    // Without a service the script is dropped, and the caller gets no result to tell it so.
    if (Input* in = running()) in->setScript(std::move(script));
}
void handleSdlEvent(const void* sdlEvent) {
    if (Input* in = running()) in->handleSdlEvent(sdlEvent);
}

}  // namespace input
}  // namespace wh
