// Private to the input kit: named switches with a press latch, axis tables, and the per-frame
// combination every source writes into.
#pragma once
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

namespace wh::input::detail {

/// Key names compare without regard to ASCII case; button and axis names compare exactly.
bool sameKey(std::string_view a, std::string_view b);
std::string lowercase(std::string_view s);

/// Clamps to -1..1. NaN reads 0; `warned` collects the names already reported, so each is reported once.
float clampAxis(float v, std::string_view name, const char* source, std::vector<std::string>& warned);

/// A held state plus a latch that remembers a press until the next sample, so a press and release
/// between two frames still reads as down for one frame.
struct Switch {
    std::string name;
    bool held = false;
    bool pressed = false;
};

class Switches {
public:
    explicit Switches(bool keyNames) : keys_(keyNames) {}
    void set(std::string_view name, bool down);
    /// Down for the next sample only.
    void tap(std::string_view name);
    void releaseAll();
    void clear() { list_.clear(); }
    bool held(std::string_view name) const;
    /// Calls f(name, downThisSample) for every switch and clears the latches.
    template <class F>
    void drain(F&& f) {
        for (Switch& s : list_) {
            f(std::string_view(s.name), s.held || s.pressed);
            s.pressed = false;
        }
    }

private:
    Switch& at(std::string_view name);
    std::vector<Switch> list_;
    bool keys_;
};

struct AxisValue {
    std::string name;
    float value = 0.0f;
};

class Axes {
public:
    void set(std::string_view name, float value);
    float get(std::string_view name) const;
    void zeroAll();
    void clear() { list_.clear(); }
    template <class F>
    void each(F&& f) const {
        for (const AxisValue& a : list_) f(std::string_view(a.name), a.value);
    }

private:
    std::vector<AxisValue> list_;
};

/// One frame's state from every source. Entries are kept from frame to frame (names are few), so an
/// ordinary frame allocates nothing.
class Combined {
public:
    struct Axis {
        std::string name;
        float value = 0.0f;
        float before = 0.0f;  // the value in the previous frame
    };
    struct Button {
        std::string name;
        bool held = false;
        bool before = false;  // held in the previous frame
    };

    Combined();
    /// Starts a frame: remembers what was held and resets every value to neutral.
    void begin();
    /// The value of largest magnitude wins.
    void axis(std::string_view name, float value);
    /// Held when any source holds it. A source reporting `false` still makes the name known.
    void button(std::string_view name, bool down);
    void key(std::string_view name, bool down);

    const Axis* findAxis(std::string_view name) const;
    /// Adds this frame's values to `out` as one more source.
    void mergeInto(Combined& out) const;
    /// Calls axis(name, value, before), button(name, held, before) and key(...) for every entry.
    template <class A, class B, class K>
    void each(A&& axis, B&& button, K&& key) const {
        for (const Axis& a : axes_) axis(std::string_view(a.name), a.value, a.before);
        for (const Button& b : buttons_) button(std::string_view(b.name), b.held, b.before);
        for (const Button& k : keys_) key(std::string_view(k.name), k.held, k.before);
    }
    const Button* findButton(std::string_view name) const;
    const Button* findKey(std::string_view name) const;

private:
    static Button& at(std::vector<Button>& list, std::string_view name, bool keyNames);
    std::vector<Axis> axes_;
    std::vector<Button> buttons_, keys_;
};

}  // namespace wh::input::detail
