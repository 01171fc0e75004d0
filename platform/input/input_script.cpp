// The scripted input source: parses a JSON timeline and replays it against the engine's frame number
// and real time.
//
// Format: { "events": [ EVENT, ... ] }
// EVENT: exactly one of  "frame": N (the engine frame number, a whole number >= 0)
//                        "time": T  (real seconds since the engine started, >= 0)
//        exactly one of  "axis": NAME, "value": V   (V is clamped to -1..1)
//                        "button": NAME or "key": NAME, with "down": true|false or "tap": true
//                        "tap": [X, Y]       a press and release at a screen point (pixels, origin bottom left)
//                        "tapOn": NAME       a tap at the centre of the named element as the screen shows it
//                        "touch": {"id": N, "phase": "down"|"move"|"up", "at": [X, Y]}  a held finger
// A value holds until a later event changes it; a tap is down for one frame. Events due in the same
// frame apply in file order. Key names are lowercase as SDL gives them ("c", "space").
#include "platform/input/detail/input_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace wh::input::detail {

namespace {

using nlohmann::json;

// Works top down: document calls event, which calls when and touch. A method that finds a problem
// records it through fail and returns false, and its caller returns at once, so the first error is
// the one reported. The output parameters may be half filled after a failure; document copes by
// building into objects of its own. The label is held by reference and must outlive the parser.
struct Parser {
    const std::string& label;
    std::string error;

    // Returns false so that a check can report and leave in one statement. Pointer
    // "/events/0/frame" under the label "input script" gives "input script: /events/0/frame:
    // MESSAGE"; an empty pointer means the text as a whole.
    bool fail(const std::string& pointer, const std::string& message) {
        error = printable(label, 200) + ": " + (pointer.empty() ? "(document)" : pointer) + ": " + message;
        return false;
    }

    // The replace handler matters because dump throws by default on a string that is not valid
    // UTF-8, and this runs while an error is being reported.
    static std::string shown(const json& j) {
        return printable(j.dump(-1, ' ', false, json::error_handler_t::replace), 40);
    }
    // A key as a JSON pointer shows it: "~" and "/" escaped, control characters shown, long keys cut.
    static std::string pointerPart(const std::string& key) {
        // One pass over the original key, so the "~" that an escape brings in is not escaped
        // again: "a/b~c" becomes "a~1b~0c".
        std::string p;
        for (char c : key) p += c == '~' ? std::string("~0") : c == '/' ? std::string("~1") : std::string(1, c);
        return printable(p, 40);
    }

    bool when(const json& ev, const std::string& at, When& out) {
        const bool hasFrame = ev.contains("frame"), hasTime = ev.contains("time");
        // Equal flags mean both fields or neither, and both cases are errors; past this line
        // exactly one of them is present.
        if (hasFrame == hasTime)
            return fail(at, hasFrame ? "expected \"frame\" or \"time\", not both"
                                     : "expected \"frame\" (a frame number) or \"time\" (seconds)");
        if (hasFrame) {
            const json& f = ev["frame"];
            const std::string p = at + "/frame";
            // Tested before is_number_integer, which is true for unsigned numbers too. The JSON
            // library stores a whole number without a minus sign as unsigned, so the range check
            // against LLONG_MAX has to happen here, before the conversion to long long could wrap.
            if (f.is_number_unsigned()) {
                if (f.get<std::uint64_t>() > static_cast<std::uint64_t>(LLONG_MAX))
                    return fail(p, "frame number too large");
                out = atFrame(f.get<long long>());
                return true;
            }
            // Reached by numbers written with a minus sign: -3 is refused and -0 passes as frame
            // 0. A number such as 12.0 is stored as floating point and falls through to the last
            // error.
            if (f.is_number_integer()) {
                if (f.get<long long>() < 0) return fail(p, "expected a frame number >= 0, got " + shown(f));
                out = atFrame(f.get<long long>());
                return true;
            }
            return fail(p, "expected a whole frame number >= 0, got " + shown(f));
        }
        const json& t = ev["time"];
        const std::string p = at + "/time";
        if (!t.is_number()) return fail(p, "expected a time in seconds (a number >= 0), got " + shown(t));
        const double s = t.get<double>();
        // The time becomes a sort key in ScriptSource::set, and a NaN there would break the
        // ordering that std::stable_sort requires.
        if (!std::isfinite(s) || s < 0.0) return fail(p, "expected a time in seconds >= 0, got " + shown(t));
        out = atTime(s);
        return true;
    }

    // The order of the tests matters: the size is known to be 2 before j[0] and j[1] are read, and
    // both are known to be numbers before get<double> converts them.
    static bool isPoint(const json& j) {
        return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number() &&
               std::isfinite(j[0].get<double>()) && std::isfinite(j[1].get<double>());
    }
    static glm::vec2 point(const json& j) {
        // Clamped in double first: a huge number would not fit a float.
        auto c = [](double v) { return static_cast<float>(std::clamp(v, -1e7, 1e7)); };
        // Needs a value that isPoint has accepted. [1e300, 5] becomes (1e7, 5).
        return {c(j[0].get<double>()), c(j[1].get<double>())};
    }

    // Fills the finger, phase and position of `out`, checking for unknown fields first and then
    // id, phase and at in that order. `at` is the JSON pointer of the touch object, for the
    // messages.
    bool touch(const json& t, const std::string& at, PointerEvent& out) {
        if (!t.is_object())
            return fail(at,
                        "expected {\"id\": N, \"phase\": \"down\"|\"move\"|\"up\", \"at\": [x, y]}, got " + shown(t));
        for (const auto& [k, v] : t.items())
            if (k != "id" && k != "phase" && k != "at")
                return fail(at + "/" + pointerPart(k),
                            "unknown field \"" + printable(k, 40) + "\" (expected id, phase, at)");
        // The contains test comes first because reading a missing key of a const JSON object is
        // undefined behaviour. An id from 2^63 up to the unsigned limit turns negative in the
        // conversion and is caught by the < 0 test; the INT_MAX test keeps the cast to int below
        // from changing the value.
        if (!t.contains("id") || !t["id"].is_number_integer() || t["id"].get<long long>() < 0 ||
            t["id"].get<long long>() > INT_MAX)
            return fail(at + "/id", "expected a finger id (a whole number >= 0)" +
                                        (t.contains("id") ? ", got " + shown(t["id"]) : std::string()));
        out.finger = static_cast<int>(t["id"].get<long long>());
        // Null when the field is missing, which lets the error below leave out the "got" part
        // instead of reading a key that is not there.
        const json* phase = t.contains("phase") ? &t["phase"] : nullptr;
        const std::string ph = phase && phase->is_string() ? phase->get<std::string>() : "";
        if (ph == "down")
            out.phase = PointerEvent::Phase::Down;
        else if (ph == "move")
            out.phase = PointerEvent::Phase::Move;
        else if (ph == "up")
            out.phase = PointerEvent::Phase::Up;
        else
            return fail(at + "/phase",
                        "expected \"down\", \"move\" or \"up\"" + (phase ? ", got " + shown(*phase) : std::string()));
        if (!t.contains("at") || !isPoint(t["at"]))
            return fail(at + "/at", "expected a screen point [x, y] in pixels" +
                                        (t.contains("at") ? ", got " + shown(t["at"]) : std::string()));
        out.at = point(t["at"]);
        return true;
    }

    // Settles the kind of event in a fixed order: an action, then a finger, then a named axis,
    // button or key. Each branch refuses the fields that belong to the others instead of ignoring
    // them. `out` must be a fresh ScriptEvent, since a branch writes just the fields its kind uses
    // and leaves the rest at their defaults.
    bool event(const json& ev, const std::string& at, ScriptEvent& out) {
        if (!ev.is_object()) return fail(at, "expected an event object, got " + std::string(ev.type_name()));
        static constexpr const char* kKnown[] = {"frame", "time", "axis",  "button", "key",   "value",
                                                 "down",  "tap",  "tapOn", "touch",  "action"};
        // Done before the other checks so that a misspelt field is reported under its own name:
        // "vale" gives an unknown field error, not a complaint that "value" is missing.
        for (const auto& [k, v] : ev.items())
            if (std::find(std::begin(kKnown), std::end(kKnown), k) == std::end(kKnown))
                return fail(at + "/" + pointerPart(k), "unknown field \"" + printable(k, 40) +
                                                           "\" (expected frame or time; axis with value; button "
                                                           "or key with down or tap; tap [x, y]; tapOn; touch)");
        if (!when(ev, at, out.when)) return false;

        // What an action key or gamepad button did: "action" with "down".
        if (ev.contains("action")) {
            for (const char* f : {"axis", "button", "key", "tap", "tapOn", "touch", "value"})
                if (ev.contains(f)) return fail(at + "/" + f, "not used with an action");
            const json& n = ev["action"];
            // The name is checked at load time against the bindings in force, so the game's
            // bindings must be set before a timeline that uses them is parsed.
            if (!n.is_string() || !knowsAction(n.get<std::string>()))
                return fail(at + "/action", "expected an action name (\"attack\", \"confirm\", ...), got " + shown(n));
            if (!ev.contains("down") || !ev["down"].is_boolean())
                return fail(at + "/down", "expected true or false for the action");
            out.control = Control::Action;
            out.name = n.get<std::string>();
            out.down = ev["down"].get<bool>();
            return true;
        }
        // A finger: "tap" with a point (not with a button or key), "tapOn", "touch".
        const bool named = ev.contains("axis") || ev.contains("button") || ev.contains("key");
        // "tap" has two meanings: {"tap": [640, 360]} is a finger at a point, while in {"key":
        // "c", "tap": true} it presses the key for a frame. The presence of a control's name
        // decides which.
        const bool pointTap = ev.contains("tap") && !named;
        const int fingers = int(pointTap) + int(ev.contains("tapOn")) + int(ev.contains("touch"));
        if (fingers > 0) {
            // Refuses mixtures such as "tapOn" with "touch", or "key" with "tapOn". Beside a
            // control's name, "tap" is not counted as a finger, so a tapped key does not end up
            // here.
            if (fingers > 1 || named)
                return fail(at, "expected one of \"axis\", \"button\", \"key\", \"tap\", \"tapOn\" or \"touch\"");
            for (const char* f : {"value", "down"})
                if (ev.contains(f)) return fail(at + "/" + f, "not used with a tap or touch");
            out.control = Control::Pointer;
            if (pointTap) {
                if (!isPoint(ev["tap"]))
                    return fail(at + "/tap", "expected a screen point [x, y] in pixels, got " + shown(ev["tap"]));
                // The phase is not written here or for "tapOn": PointerEvent starts out as
                // Phase::Tap, and both forms rely on that default.
                out.pointer.at = point(ev["tap"]);
                return true;
            }
            if (ev.contains("tapOn")) {
                const json& n = ev["tapOn"];
                if (!n.is_string() || n.get<std::string>().empty())
                    return fail(at + "/tapOn", "expected the name of an element, got " + shown(n));
                out.pointer.onName = n.get<std::string>();
                return true;
            }
            return touch(ev["touch"], at + "/touch", out.pointer);
        }

        // A second control overwrites the first in `out`, which does no harm: kinds is then 2 and
        // the event is refused after the loop. Zero is refused there as well, for an event that
        // has a time but nothing to change.
        int kinds = 0;
        for (auto [field, control] :
             {std::pair{"axis", Control::Axis}, std::pair{"button", Control::Button}, std::pair{"key", Control::Key}}) {
            if (!ev.contains(field)) continue;
            ++kinds;
            const json& n = ev[field];
            if (!n.is_string() || n.get<std::string>().empty())
                return fail(at + "/" + field, "expected a non-empty name, got " + shown(n));
            out.control = control;
            out.name = n.get<std::string>();
        }
        if (kinds != 1)
            return fail(at, "expected exactly one of \"axis\", \"button\", \"key\", \"tap\", \"tapOn\" or \"touch\"");

        if (out.control == Control::Axis) {
            for (const char* f : {"down", "tap"})
                if (ev.contains(f)) return fail(at + "/" + f, "not used with an axis (expected \"value\")");
            if (!ev.contains("value")) return fail(at, "expected \"value\" (a number, -1..1) for the axis");
            const json& v = ev["value"];
            if (!v.is_number()) return fail(at + "/value", "expected a number, got " + shown(v));
            // Clamped here, in double: a huge value would not fit a float.
            out.value = static_cast<float>(std::clamp(v.get<double>(), -1.0, 1.0));
            return true;
        }
        if (ev.contains("value"))
            return fail(at + "/value", "not used with a button or key (expected \"down\" or \"tap\")");
        const bool hasDown = ev.contains("down"), hasTap = ev.contains("tap");
        // As with frame and time, equal flags mean both or neither. With "down": false the event
        // is a release, whereas "tap" accepts true alone.
        if (hasDown == hasTap) return fail(at, "expected one of \"down\" (true or false) or \"tap\" (true)");
        if (hasDown) {
            const json& d = ev["down"];
            if (!d.is_boolean()) return fail(at + "/down", "expected true or false, got " + shown(d));
            out.down = d.get<bool>();
        } else {
            const json& t = ev["tap"];
            if (!t.is_boolean() || !t.get<bool>()) return fail(at + "/tap", "expected true, got " + shown(t));
            out.tap = true;
        }
        // Makes "C" and "c" the same key. Axis and button names keep the case they were written
        // in.
        if (out.control == Control::Key) out.name = lowercase(out.name);
        return true;
    }

    // Writes `out` in one move after the last event has passed, so a mistake in the final event of
    // a long timeline still leaves the caller's script untouched.
    bool document(std::string_view text, Script& out) {
        json doc;
        try {
            // When an object repeats a key, the library keeps the last value, so the checks for
            // fields given together do not see the repetition.
            doc = json::parse(text);
        } catch (const json::exception& e) {
            std::string what = e.what();
            if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
            return fail("", "not valid JSON: " + what);
        }
        if (!doc.is_object())
            return fail("", "expected an object {\"events\": [...]}, got " + std::string(doc.type_name()));
        for (const auto& [k, v] : doc.items())
            if (k != "events")
                return fail("/" + pointerPart(k), "unknown field \"" + printable(k, 40) + "\" (expected \"events\")");
        if (!doc.contains("events")) return fail("", "expected \"events\": [...]");
        const json& events = doc["events"];
        if (!events.is_array())
            return fail("/events", "expected an array of events, got " + std::string(events.type_name()));
        Script parsed;
        parsed.events.reserve(events.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            ScriptEvent ev;
            if (!event(events[i], "/events/" + std::to_string(i), ev)) return false;
            parsed.events.push_back(std::move(ev));
        }
        out = std::move(parsed);
        return true;
    }
};

}  // namespace

std::string parseScript(std::string_view text, const std::string& label, Script& out) {
    // The bool from document can be dropped: fail leaves a non-empty text and nothing else writes
    // error, so an empty result means success and a filled `out`.
    Parser p{label, {}};
    p.document(text, out);
    return p.error;
}

// Playback -------------------------------------------------------------------------------------------

void ScriptSource::set(Script script) {
    // byFrame_, byTime_ and due_ hold positions in this vector, so it must keep its order until
    // the next set. The state cleared below belongs to the previous timeline, whose held values
    // must not carry over.
    events_ = std::move(script.events);
    byFrame_.clear();
    byTime_.clear();
    axes_.clear();
    buttons_.clear();
    keys_.clear();
    // Splits the timeline by clock and leaves the events in place. For events at frame 30, time
    // 2.5 and frame 10, byFrame_ starts as 0, 2 and is sorted to 2, 0, while byTime_ holds 1.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        ScriptEvent& ev = events_[i];
        (ev.when.byTime ? byTime_ : byFrame_).push_back(i);
        // Every name the timeline uses is known from the start, so reading it early is not an error.
        switch (ev.control) {
            case Control::Axis:
                axes_.set(ev.name, 0.0f);
                break;
            case Control::Button:
                buttons_.set(ev.name, false);
                break;
            case Control::Key:
                keys_.set(ev.name, false);
                break;
            case Control::Pointer:
            case Control::Action:
                break;
        }
    }
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](std::size_t a, std::size_t b) { return events_[a].when.frame < events_[b].when.frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](std::size_t a, std::size_t b) { return events_[a].when.time < events_[b].when.time; });
    // These are positions in the two sorted lists, not in events_. They start at the front, so
    // events already past are picked up by the next sample.
    nextFrame_ = nextTime_ = 0;
    due_.clear();
    // An event sits in one of the two lists and is taken from it once, so due_ cannot outgrow this
    // and sample does not allocate for it.
    due_.reserve(events_.size());
}

void ScriptSource::apply(const ScriptEvent& ev) {
    switch (ev.control) {
        case Control::Axis:
            // A script built in code has not been through the parser's clamp, so its value may be
            // out of range or NaN at this point.
            axes_.set(ev.name, clampAxis(ev.value, ev.name, "the input script", nanWarned_));
            break;
        case Control::Button:
            ev.tap ? buttons_.tap(ev.name) : buttons_.set(ev.name, ev.down);
            break;
        case Control::Key:
            ev.tap ? keys_.tap(ev.name) : keys_.set(ev.name, ev.down);
            break;
        // Nothing to do here: sample passes finger events straight to its caller's list and does
        // not send them to apply.
        case Control::Pointer:
            break;
        case Control::Action:
            actions_.push_back({ev.name, ev.down});
            break;
    }
}

// Takes the events that have come due, applies them in timeline order, then hands the resulting
// values to `out`. The two cursors just move forward, so an event takes effect once and a smaller
// frame or time later replays nothing. Fingers are appended to `pointers`, which is not cleared
// here.
void ScriptSource::sample(long long frame, double realtime, Combined& out, std::vector<PointerEvent>& pointers) {
    // An event at 2.5 s with the clock at 2.4999999999999 lands in this frame; with an exact
    // comparison it would wait for the next one.
    constexpr double kTimeEpsilon = 1e-9;  // 1/60 s steps do not add up exactly
    due_.clear();
    // The loop and the <= catch up after a gap: if sampling goes from frame 10 to frame 14, events
    // for 11 to 14 are taken together.
    while (nextFrame_ < byFrame_.size() && events_[byFrame_[nextFrame_]].when.frame <= frame)
        due_.push_back(byFrame_[nextFrame_++]);
    while (nextTime_ < byTime_.size() && events_[byTime_[nextTime_]].when.time <= realtime + kTimeEpsilon)
        due_.push_back(byTime_[nextTime_++]);
    // Positions in events_ are the order given, so sorting them merges the frame and time lists
    // back into that order. It outranks the due frames: if frame 20 is listed before frame 10 and
    // both are first sampled at frame 25, the event for frame 20 applies first and the one for
    // frame 10 has the last word.
    std::sort(due_.begin(), due_.end());
    // The list covers one sample, so its reader has to take the actions before the next call.
    actions_.clear();
    for (std::size_t i : due_) {
        if (events_[i].control == Control::Pointer)
            pointers.push_back(events_[i].pointer);
        else
            apply(events_[i]);
    }

    // Runs even when nothing was due, which is how a value holds: an axis set to 1 at frame 10 is
    // handed over again at 11, 12 and on until a later event changes it.
    axes_.each([&](std::string_view name, float v) { out.axis(name, v); });
    // Has to follow the loop over due_, so that a tap due in this frame is handed to `out` in the
    // same frame.
    buttons_.drain([&](std::string_view name, bool down) { out.button(name, down); });
    keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
}

}  // namespace wh::input::detail
