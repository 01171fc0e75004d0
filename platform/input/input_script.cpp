// The scripted input source: parses a JSON timeline and replays it against the engine's frame number
// and real time.
//
// Format: { "events": [ EVENT, ... ] }
// EVENT: exactly one of  "frame": N (the engine frame number, a whole number >= 0)
//                        "time": T  (real seconds since the engine started, >= 0)
//        exactly one of  "axis": NAME, "value": V   (V is clamped to -1..1)
//                        "button": NAME or "key": NAME, with "down": true|false or "tap": true
// A value holds until a later event changes it; a tap is down for one frame. Events due in the same
// frame apply in file order. Key names are lowercase as SDL gives them ("c", "space").
#include "platform/input/input_script.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <nlohmann/json.hpp>

namespace wh::input::detail {

namespace {

using nlohmann::json;

struct Parser {
    const std::string& label;
    std::string error;

    bool fail(const std::string& pointer, const std::string& message) {
        error = label + ": " + (pointer.empty() ? "(document)" : pointer) + ": " + message;
        return false;
    }

    static std::string shown(const json& j) {
        std::string s = j.dump();
        if (s.size() > 40) s = s.substr(0, 37) + "...";
        return s;
    }

    bool when(const json& ev, const std::string& at, When& out) {
        const bool hasFrame = ev.contains("frame"), hasTime = ev.contains("time");
        if (hasFrame == hasTime)
            return fail(at, hasFrame ? "expected \"frame\" or \"time\", not both"
                                     : "expected \"frame\" (a frame number) or \"time\" (seconds)");
        if (hasFrame) {
            const json& f = ev["frame"];
            const std::string p = at + "/frame";
            if (f.is_number_unsigned()) {
                if (f.get<std::uint64_t>() > static_cast<std::uint64_t>(LLONG_MAX))
                    return fail(p, "frame number too large");
                out = atFrame(f.get<long long>());
                return true;
            }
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
        if (!std::isfinite(s) || s < 0.0) return fail(p, "expected a time in seconds >= 0, got " + shown(t));
        out = atTime(s);
        return true;
    }

    bool event(const json& ev, const std::string& at, ScriptEvent& out) {
        if (!ev.is_object()) return fail(at, "expected an event object, got " + std::string(ev.type_name()));
        static constexpr const char* kKnown[] = {"frame", "time", "axis", "button", "key", "value", "down", "tap"};
        for (const auto& [k, v] : ev.items())
            if (std::find(std::begin(kKnown), std::end(kKnown), k) == std::end(kKnown))
                return fail(at + "/" + k, "unknown field \"" + k +
                                              "\" (expected frame or time; axis with value; button or key "
                                              "with down or tap)");
        if (!when(ev, at, out.when)) return false;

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
        if (kinds != 1) return fail(at, "expected exactly one of \"axis\", \"button\" or \"key\"");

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
        if (out.control == Control::Key) out.name = lowercase(out.name);
        return true;
    }

    bool document(std::string_view text, Script& out) {
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::exception& e) {
            std::string what = e.what();
            if (auto cut = what.find("] "); cut != std::string::npos) what = what.substr(cut + 2);
            return fail("", "not valid JSON: " + what);
        }
        if (!doc.is_object())
            return fail("", "expected an object {\"events\": [...]}, got " + std::string(doc.type_name()));
        for (const auto& [k, v] : doc.items())
            if (k != "events") return fail("/" + k, "unknown field \"" + k + "\" (expected \"events\")");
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
    Parser p{label, {}};
    p.document(text, out);
    return p.error;
}

// Playback -------------------------------------------------------------------------------------------

void ScriptSource::set(Script script) {
    events_ = std::move(script.events);
    byFrame_.clear();
    byTime_.clear();
    axes_.clear();
    buttons_.clear();
    keys_.clear();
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
        }
    }
    std::stable_sort(byFrame_.begin(), byFrame_.end(),
                     [&](std::size_t a, std::size_t b) { return events_[a].when.frame < events_[b].when.frame; });
    std::stable_sort(byTime_.begin(), byTime_.end(),
                     [&](std::size_t a, std::size_t b) { return events_[a].when.time < events_[b].when.time; });
    nextFrame_ = nextTime_ = 0;
    due_.clear();
    due_.reserve(events_.size());
}

void ScriptSource::apply(const ScriptEvent& ev) {
    switch (ev.control) {
        case Control::Axis:
            axes_.set(ev.name, clampAxis(ev.value, ev.name, "the input script", nanWarned_));
            break;
        case Control::Button:
            ev.tap ? buttons_.tap(ev.name) : buttons_.set(ev.name, ev.down);
            break;
        case Control::Key:
            ev.tap ? keys_.tap(ev.name) : keys_.set(ev.name, ev.down);
            break;
    }
}

void ScriptSource::sample(long long frame, double realtime, Combined& out) {
    constexpr double kTimeEpsilon = 1e-9;  // 1/60 s steps do not add up exactly
    due_.clear();
    while (nextFrame_ < byFrame_.size() && events_[byFrame_[nextFrame_]].when.frame <= frame)
        due_.push_back(byFrame_[nextFrame_++]);
    while (nextTime_ < byTime_.size() && events_[byTime_[nextTime_]].when.time <= realtime + kTimeEpsilon)
        due_.push_back(byTime_[nextTime_++]);
    std::sort(due_.begin(), due_.end());
    for (std::size_t i : due_) apply(events_[i]);

    axes_.each([&](std::string_view name, float v) { out.axis(name, v); });
    buttons_.drain([&](std::string_view name, bool down) { out.button(name, down); });
    keys_.drain([&](std::string_view name, bool down) { out.key(name, down); });
}

}  // namespace wh::input::detail
