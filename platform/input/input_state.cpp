// Named switches, axis tables and the per-frame combination of the input sources.
#include "platform/input/detail/input_state.h"

#include <algorithm>

#include "platform/core/checks.h"
#include "platform/core/log.h"
#include "platform/input/input.h"

namespace wh::input::detail {

namespace {
// Folds ASCII letters only, whatever the locale. Other bytes pass unchanged, so accented letters
// in UTF-8 still differ by case.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Key names match without regard to case; button names must match exactly.
bool sameName(std::string_view a, std::string_view b, bool keyNames) { return keyNames ? sameKey(a, b) : a == b; }
}  // namespace

bool sameKey(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

std::string lowercase(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

float clampAxis(float v, std::string_view name, const char* source, std::vector<std::string>& warned) {
    // NaN has to be caught before the clamp, which would pass it through because its comparisons
    // are all false. Infinities need no such care and become -1 or 1.
    if (std::isnan(v)) {
        // The caller's list remembers names, not sources, so an axis is reported once even if a
        // second source also sends NaN for it.
        if (std::find(warned.begin(), warned.end(), name) == warned.end()) {
            warned.emplace_back(name);
            refuse("input", "axis \"" + std::string(name) + "\" from " + source, "NaN", "0");
        }
        return 0.0f;
    }
    return std::clamp(v, -1.0f, 1.0f);
}

// Switches -------------------------------------------------------------------------------------------

Switch& Switches::at(std::string_view name) {
    for (Switch& s : list_)
        if (sameName(s.name, name, keys_)) return s;
    // An unknown name is added, with key names stored in lowercase. The returned reference holds
    // only until the next name is added, since the list may then move.
    list_.push_back({keys_ ? lowercase(name) : std::string(name)});
    return list_.back();
}

void Switches::set(std::string_view name, bool down) {
    Switch& s = at(name);
    // Only the change from up to down marks a press; a repeated down leaves pressed as it was.
    if (down && !s.held) s.pressed = true;
    s.held = down;
}

// Marks a press without touching held, so no matching release is needed.
void Switches::tap(std::string_view name) { at(name).pressed = true; }

void Switches::releaseAll() {
    // Presses already marked are kept, so a short tap is not lost by the release.
    for (Switch& s : list_) s.held = false;
}

// Reports the level alone, so a tap does not show here. An unknown name reads false and, unlike in
// set(), is not added.
bool Switches::held(std::string_view name) const {
    for (const Switch& s : list_)
        if (sameName(s.name, name, keys_)) return s.held;
    return false;
}

// Axes -----------------------------------------------------------------------------------------------

void Axes::set(std::string_view name, float value) {
    for (AxisValue& a : list_)
        if (a.name == name) {
            a.value = value;
            return;
        }
    list_.push_back({std::string(name), value});
}

// An axis that was never set reads 0, the same as one at rest.
float Axes::get(std::string_view name) const {
    for (const AxisValue& a : list_)
        if (a.name == name) return a.value;
    return 0.0f;
}

void Axes::zeroAll() {
    // The entries stay in the list, so the names remain known with value 0.
    for (AxisValue& a : list_) a.value = 0.0f;
}

// Combined -------------------------------------------------------------------------------------------

Combined::Combined() {
    // The names the game reads are known before any source has spoken.
    axes_.push_back({"Horizontal"});
    axes_.push_back({"Vertical"});
    for (std::string_view look : {kLookX, kLookY, kLookDragX, kLookDragY}) axes_.push_back({std::string(look)});
    buttons_.push_back({"Jump"});
}

// Starts a frame and must run before the sources write. The last values move to before, and the
// current ones are cleared because axis() and button() can only strengthen what is there: without
// this, an axis pushed to 1 would stay at 1 after the stick was let go.
void Combined::begin() {
    for (Axis& a : axes_) {
        a.before = a.value;
        a.value = 0.0f;
    }
    for (auto* list : {&buttons_, &keys_})
        for (Button& b : *list) {
            b.before = b.held;
            b.held = false;
        }
}

// The strongest value wins and nothing is summed: 0.4 from one source and -0.7 from another give
// -0.7. A name seen for the first time is added with its value.
void Combined::axis(std::string_view name, float value) {
    for (Axis& a : axes_)
        if (a.name == name) {
            // Equal magnitudes keep the larger value, so the order of the sources never matters.
            if (std::fabs(value) > std::fabs(a.value) || (std::fabs(value) == std::fabs(a.value) && value > a.value))
                a.value = value;
            return;
        }
    axes_.push_back({std::string(name), value});
}

Combined::Button& Combined::at(std::vector<Button>& list, std::string_view name, bool keyNames) {
    for (Button& b : list)
        if (sameName(b.name, name, keyNames)) return b;
    list.push_back({keyNames ? lowercase(name) : std::string(name)});
    return list.back();
}

void Combined::button(std::string_view name, bool down) {
    Button& b = at(buttons_, name, false);
    // A source reporting up cannot cancel another that reports down. A button is released when
    // begin() has cleared it and no source sets it again.
    b.held = b.held || down;
}

void Combined::key(std::string_view name, bool down) {
    Button& b = at(keys_, name, true);
    b.held = b.held || down;
}

// Passes on the current values through the target's own rules, so its stronger axes and held
// buttons survive. The before values are not carried over.
void Combined::mergeInto(Combined& out) const {
    for (const Axis& a : axes_) out.axis(a.name, a.value);
    for (const Button& b : buttons_) out.button(b.name, b.held);
    for (const Button& k : keys_) out.key(k.name, k.held);
}

// Null means the name has never been seen. The pointer leads into the list, so do not keep it past
// a call that may add a name; the same goes for the two lookups below.
const Combined::Axis* Combined::findAxis(std::string_view name) const {
    for (const Axis& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const Combined::Button* Combined::findButton(std::string_view name) const {
    for (const Button& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

const Combined::Button* Combined::findKey(std::string_view name) const {
    // Keys are compared without regard to case, so "Space" finds the stored "space".
    for (const Button& b : keys_)
        if (sameKey(b.name, name)) return &b;
    return nullptr;
}

}  // namespace wh::input::detail
