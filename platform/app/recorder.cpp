// Session recordings: writing them as a run goes, reading them back, and the replay.
#include "platform/app/recorder.h"

#include <algorithm>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/app/game_hooks.h"
#include "platform/core/core.h"
#include "platform/core/files.h"
#include "platform/input/input.h"
#include "platform/render/render.h"

namespace wh {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
// SessionRecorder::now and ReplayClock::now both return a whole tick count times this value, so a
// replay sees exactly the doubles the recorded run saw. The file holds only tick counts, so
// another value here would change the speed of recordings already written.
constexpr double kTick = 1e-4;         // seconds per clock step written down
constexpr long long kLineFrames = 60;  // clock readings per line: about a second
constexpr const char* kSuffix = ".session";

const char* phaseName(input::PointerEvent::Phase p) {
    switch (p) {
        case input::PointerEvent::Phase::Down:
            return "down";
        case input::PointerEvent::Phase::Move:
            return "move";
        case input::PointerEvent::Phase::Up:
            return "up";
        case input::PointerEvent::Phase::Tap:
            // Leaves the switch so that every path returns a name; eventJson asks only for the
            // other phases.
            break;
    }
    return "tap";
}

// Builds one entry of a line's "events" array. parseSession passes these objects on without
// looking inside and Input::loadScript reads them, so the field names must stay the ones it knows.
// A key pressed in frame 12 becomes {"down":true,"frame":12,"key":NAME}.
json eventJson(const input::ScriptEvent& ev) {
    json j;
    j["frame"] = ev.when.frame;
    switch (ev.control) {
        case input::Control::Axis:
            j["axis"] = ev.name;
            j["value"] = static_cast<double>(ev.value);  // a float's value, read back exactly
            break;
        case input::Control::Button:
        case input::Control::Key:
            j[ev.control == input::Control::Button ? "button" : "key"] = ev.name;
            // A tap is written without a state; otherwise "down" is written for a release too, as
            // false.
            if (ev.tap)
                j["tap"] = true;
            else
                j["down"] = ev.down;
            break;
        case input::Control::Action:
            j["action"] = ev.name;
            j["down"] = ev.down;
            break;
        case input::Control::Pointer:
            if (ev.pointer.phase == input::PointerEvent::Phase::Tap && !ev.pointer.onName.empty()) {
                j["tapOn"] = ev.pointer.onName;  // found by name again on the replay, in the same state
            } else if (ev.pointer.phase == input::PointerEvent::Phase::Tap) {
                // An array of two numbers, where a tapped button or key has true under the same
                // name.
                j["tap"] = {static_cast<double>(ev.pointer.at.x), static_cast<double>(ev.pointer.at.y)};
            } else {
                j["touch"] = {{"id", ev.pointer.finger},
                              {"phase", phaseName(ev.pointer.phase)},
                              {"at", {static_cast<double>(ev.pointer.at.x), static_cast<double>(ev.pointer.at.y)}}};
            }
            break;
    }
    return j;
}

std::string stamp() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    // UTC, so that a change of time zone or daylight saving time cannot put a newer file name
    // before an older one.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// Keeps the newest `keep - 1` recordings, so that the new one makes `keep`.
void prune(const fs::path& folder, int keep) {
    std::vector<fs::path> found;
    std::error_code ec;
    // With an error code a folder that cannot be read gives an empty loop instead of an exception.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == kSuffix) found.push_back(entry.path());
    std::sort(found.begin(), found.end());  // names start with the time they were made
    // A `keep` of 1 or less leaves no old recording at all.
    const std::size_t keepOld = keep > 1 ? static_cast<std::size_t>(keep - 1) : 0;
    // Removes from the oldest end. With 25 files and `keep` 20, keepOld is 19 and indices 0 to 5
    // go, which leaves 19. A file that cannot be removed is passed over.
    for (std::size_t i = 0; i + keepOld < found.size(); ++i) fs::remove(found[i], ec);
}
}  // namespace

std::string recordingsFolder() {
    // Recordings lie beside the player's store. Without a store path the result is empty, which
    // SessionRecorder::open answers with a warning and no recorder.
    const std::string prefs = Prefs::defaultPath();
    if (prefs.empty()) return {};
    return (fs::path(prefs).parent_path() / "recordings").string();
}

// Writing ---------------------------------------------------------------------------------------------

std::unique_ptr<SessionRecorder> SessionRecorder::open(const std::string& folder, const Clock& outside, int keep) {
    // Returns null when nothing can be recorded, so the caller must be ready to run without a
    // recorder. Old sessions are pruned before the new file exists, so the new one is never among
    // those removed.
    std::error_code ec;
    if (folder.empty() || (fs::create_directories(folder, ec), ec)) {
        Log::warning("recording: no folder to write sessions to (" + folder + "); this session is not recorded");
        return nullptr;
    }
    prune(folder, keep);
    // Names sort in the order the sessions were made, also several within one second.
    const std::string base = "session-" + stamp() + "-";
    std::string path;
    // The first pass always builds a name ending in 01; later passes run only while that name is
    // taken. The two digits keep 10 sorted after 09.
    for (int n = 1; n < 100 && (path.empty() || fs::exists(path, ec)); ++n) {
        char count[16];
        std::snprintf(count, sizeof count, "%02d", n);
        path = (fs::path(folder) / (base + count + kSuffix)).string();
    }
    // "x" makes creation fail if the file exists, so a recording is never overwritten, neither
    // when all 99 names are taken nor when another process took the name after the check.
    std::FILE* f = std::fopen(path.c_str(), "wx");
    if (!f) {
        Log::warning("recording: cannot write " + path + "; this session is not recorded");
        return nullptr;
    }
    return std::unique_ptr<SessionRecorder>(new SessionRecorder(f, std::move(path), outside));
}

SessionRecorder::SessionRecorder(std::FILE* f, std::string path, const Clock& outside)
    : file_(f), path_(std::move(path)), outside_(outside) {
    steps_.reserve(kLineFrames + 1);
}

// Reached with an open file only when finish was not called. What is pending is still written, but
// without an end line, so a replay has no digest to compare with.
SessionRecorder::~SessionRecorder() {
    if (!file_) return;
    flushLine();
    std::fclose(file_);
}

// Stands in for the outside clock and notes each reading as it passes. The engine gets the time
// rounded to ticks, not the true time, because only the rounded time can be reproduced. The first
// reading becomes the origin and returns 0; one taken 0.0167 s later is tick 167 and returns 167
// ticks in seconds.
double SessionRecorder::now() const {
    const double t = outside_.now();
    if (!started_) {
        started_ = true;
        origin_ = t;
    }
    // Never lets the clock run backwards: parseSession refuses a negative step.
    const long long tick = std::max(lastTick_, std::llround((t - origin_) / kTick));
    // The first reading has no step before it; parseSession puts its 0 back. So there is one step
    // fewer than there are readings.
    if (readings_ > 0) steps_.push_back(tick - lastTick_);
    lastTick_ = tick;
    ++readings_;
    if (static_cast<long long>(steps_.size()) >= kLineFrames) flushLine();
    return static_cast<double>(tick) * kTick;
}

// Writes what a replay needs to start from the same state: seed, scene, size and stored values. It
// must come before the game changes the store, as the values are taken at this moment.
void SessionRecorder::begin(Engine& e, const RunOptions& run) {
    nlohmann::ordered_json h;  // "session" first: that is how a recording is known
    h["session"] = 1;
    h["seed"] = run.seed;
    h["scene"] = run.scene;
    h["width"] = run.width;
    h["height"] = run.height;
    nlohmann::ordered_json store = nlohmann::ordered_json::array();
    // Each value has either "string" or "int", never both; readHeader tells the type by which one
    // is there.
    for (const Prefs::Value& v : prefs(e).values()) {
        if (v.isString)
            store.push_back({{"key", v.key}, {"string", v.svalue}});
        else
            store.push_back({{"key", v.key}, {"int", v.ivalue}});
    }
    h["store"] = std::move(store);
    const std::string line = h.dump() + "\n";
    std::fputs(line.c_str(), file_);
    std::fflush(file_);
    // Lets flushLine write. Clock readings taken before this point have waited in steps_, so the
    // header is sure to be the first line.
    headerDone_ = true;
    // Input now holds a plain pointer to this recorder until finish takes it back.
    if (Input* in = e.system<Input>()) in->setFrameListener(this);
    Log::plain("recording this session to " + path_);
}

// Events are kept as ready JSON text joined by commas, which flushLine only has to put in
// brackets. The frame number comes from each event itself.
void SessionRecorder::events(long long /*frame*/, const std::vector<input::ScriptEvent>& evs) {
    for (const input::ScriptEvent& ev : evs) {
        if (!events_.empty()) events_ += ',';
        events_ += eventJson(ev).dump();
    }
}

// Applies the new size as well as noting it, so that the run and its replay change size before the
// same frame. Call it between frames. Before frame 120, a change to 800 by 600 is noted as
// [120,800,600].
void SessionRecorder::resize(Engine& e, int width, int height) {
    e.system<RenderSystem>()->setScreenSize({width, height});
    if (!screens_.empty()) screens_ += ',';
    // Between frames the engine's frame count is the number of the frame that comes next.
    screens_ +=
        "[" + std::to_string(e.time().frameCount) + "," + std::to_string(width) + "," + std::to_string(height) + "]";
}

void SessionRecorder::flushLine() const {
    // Before the header is out nothing may be written, and the pending data stays for a later
    // call. An empty line is never written.
    if (!file_ || !headerDone_ || (steps_.empty() && events_.empty() && screens_.empty())) return;
    std::string line = "{\"dt\":[";
    for (std::size_t i = 0; i < steps_.size(); ++i) {
        if (i) line += ',';
        line += std::to_string(steps_[i]);
    }
    line += "],\"events\":[" + events_ + "]";
    if (!screens_.empty()) line += ",\"screen\":[" + screens_ + "]";
    line += "}\n";
    std::fputs(line.c_str(), file_);
    // Each line is handed to the system at once, so a crash of the program costs only what came
    // after the last full line.
    std::fflush(file_);
    steps_.clear();
    events_.clear();
    screens_.clear();
}

// The end line needs the engine still alive, because the digest is taken from its final state.
// Pending steps go out first, since the parser stops reading at the end line.
void SessionRecorder::finish(Engine& e) {
    if (Input* in = e.system<Input>()) in->setFrameListener(nullptr);
    if (!file_) return;
    flushLine();
    char digest[32];
    std::snprintf(digest, sizeof digest, "%016" PRIx64, stateDigest(e));
    // One reading is taken off because the first only sets the origin, so this is the number of
    // steps written.
    const std::string line = json{{"end", true}, {"frames", readings_ - 1}, {"digest", digest}}.dump() + "\n";
    std::fputs(line.c_str(), file_);
    std::fclose(file_);
    // Keeps the destructor and any later flushLine from touching the closed file.
    file_ = nullptr;
}

// Reading ---------------------------------------------------------------------------------------------

bool isSessionFile(const std::string& path) {
    // Only the start of a regular file is looked at: a device or a huge file must not be read whole.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    std::ifstream in(path, std::ios::binary);
    char start[16] = {};
    // Reads at most 15 bytes, so the zeroed last byte still ends the text, also for a shorter
    // file. The prefix must match what begin writes: compact JSON with "session" first.
    in.read(start, sizeof start - 1);
    return std::string_view(start).starts_with("{\"session\":");
}

namespace {
// What a recording may hold: a screen no larger than a picture may be, and a clock that a double
// still reads to the tick (2^53 tenths of a millisecond are some 28 000 years).
constexpr long long kMaxSide = 8192;
// Up to 2^53 a double holds every whole number, so converting a tick count loses nothing.
constexpr long long kMaxTicks = 1LL << 53;

// A whole number from lo to hi, or false: a fraction, a string or a number out of range is refused
// before it is converted, so no conversion ever goes out of range.
bool wholeIn(const json& j, long long lo, long long hi, long long& out) {
    if (j.is_number_unsigned()) {
        const std::uint64_t u = j.get<std::uint64_t>();
        // The test for a negative `hi` comes first: cast to unsigned it would turn into a huge
        // limit and let everything through.
        if (hi < 0 || u > static_cast<std::uint64_t>(hi)) return false;
        out = static_cast<long long>(u);
    } else if (j.is_number_integer()) {
        out = j.get<long long>();
    } else {
        return false;
    }
    return out >= lo && out <= hi;
}

// At most 16 hex digits fit 64 bits, so the later strtoull cannot overflow; signs and a "0x"
// prefix are refused.
bool isDigest(const json& j) {
    if (!j.is_string()) return false;
    const std::string& d = j.get_ref<const std::string&>();
    return !d.empty() && d.size() <= 16 && d.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

// The header's fields into `s`; "" or what was expected.
std::string readHeader(const json& h, Session& s) {
    // Every field is looked for with contains before it is read: on a const value the library's []
    // must not be given a missing key.
    if (!h.is_object() || !h.contains("session") || h["session"] != 1) return "expected a session header";
    const json* seed = h.contains("seed") ? &h["seed"] : nullptr;
    if (!seed || !seed->is_number_unsigned()) return "\"seed\": expected a whole number >= 0";
    s.seed = seed->get<std::uint64_t>();
    if (!h.contains("scene") || !h["scene"].is_string()) return "\"scene\": expected a scene name";
    s.scene = h["scene"].get<std::string>();
    // Both sides share one check through a pointer to the field to fill. Zero is allowed here,
    // while a later screen change needs at least 1.
    for (auto [field, side] : {std::pair{"width", &s.width}, std::pair{"height", &s.height}}) {
        long long v = 0;
        if (!h.contains(field) || !wholeIn(h[field], 0, kMaxSide, v))
            return std::string("\"") + field + "\": expected a whole number of pixels from 0 to " +
                   std::to_string(kMaxSide);
        *side = static_cast<int>(v);
    }
    if (!h.contains("store") || !h["store"].is_array()) return "\"store\": expected an array of stored values";
    const json& store = h["store"];
    for (std::size_t i = 0; i < store.size(); ++i) {
        const json& v = store[i];
        const std::string at = "\"store\"[" + std::to_string(i) + "]: ";
        // The last comparison is true when both or neither of "string" and "int" are present, so
        // exactly one must be there.
        if (!v.is_object() || !v.contains("key") || !v["key"].is_string() || v.contains("string") == v.contains("int"))
            return at + "expected {\"key\": NAME, \"string\": TEXT} or {\"key\": NAME, \"int\": N}";
        Prefs::Value pv;
        pv.key = v["key"].get<std::string>();
        pv.isString = v.contains("string");
        long long n = 0;
        if (pv.isString) {
            if (!v["string"].is_string()) return at + "\"string\": expected a text";
            pv.svalue = v["string"].get<std::string>();
        } else if (wholeIn(v["int"], INT_MIN, INT_MAX, n)) {
            pv.ivalue = static_cast<int>(n);
        } else {
            return at + "\"int\": expected a whole number from " + std::to_string(INT_MIN) + " to " +
                   std::to_string(INT_MAX);
        }
        s.store.push_back(std::move(pv));
    }
    return "";
}
}  // namespace

// Checks and rebuilds a session from its lines: the header, then blocks of clock steps and events,
// then perhaps an end line. Returns an empty string on success, else a message with the line
// counted from 1. The result is built in a local Session, so `out` is untouched on failure.
std::string parseSession(std::string_view text, const std::string& label, Session& out) {
    const std::string name = printable(label, 200);
    auto bad = [&](std::size_t n, const std::string& what) {
        return name + ": line " + std::to_string(n + 1) + ": " + what;
    };
    std::vector<std::string_view> lines;
    for (std::size_t at = 0; at < text.size();) {
        // A last line without a newline ends at the end of the text; a final newline adds no empty
        // line.
        const std::size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    if (lines.empty()) return name + ": empty";
    Session s;
    // The reader never throws: every field is checked before it is read, and anything the JSON
    // library still raises is one more refusal.
    try {
        // With exceptions off, bad JSON comes back as a discarded value that can be reported with
        // its line.
        const json h = json::parse(lines[0], nullptr, false);
        if (h.is_discarded()) return bad(0, "expected a session header (not valid JSON)");
        if (const std::string why = readHeader(h, s); !why.empty()) return bad(0, why);
        json events = json::array();
        // The origin, which the recorder does not write. Steps 167 and 166 then give the ticks 0,
        // 167, 333.
        s.ticks.push_back(0);
        for (std::size_t n = 1; n < lines.size(); ++n) {
            const json l = json::parse(lines[n], nullptr, false);
            if (l.is_discarded()) {
                // Only the last line is forgiven; the session then counts as not ended and keeps
                // its earlier frames.
                if (n + 1 == lines.size()) break;  // cut short by a crash: what came before stands
                return bad(n, "not valid JSON");
            }
            if (!l.is_object()) return bad(n, "expected an object");
            if (l.contains("end")) {
                if (l["end"] != true || !l.contains("digest") || !isDigest(l["digest"]))
                    return bad(n, "expected {\"end\": true, \"frames\": N, \"digest\": HEX} (up to 16 hex digits)");
                s.ended = true;
                s.digest = std::strtoull(l["digest"].get_ref<const std::string&>().c_str(), nullptr, 16);
                // Anything after the end line is ignored.
                break;
            }
            if (!l.contains("dt") || !l["dt"].is_array() || !l.contains("events") || !l["events"].is_array())
                return bad(n, "expected {\"dt\": [...], \"events\": [...]}");
            for (const json& step : l["dt"]) {
                long long dt = 0;
                if (!wholeIn(step, 0, LLONG_MAX, dt)) return bad(n, "a clock step must be a whole number >= 0");
                // Compared as a difference: the sum itself could overflow.
                if (dt > kMaxTicks - s.ticks.back())
                    return bad(n, "the clock steps add up past what the clock can hold (2^53 tenths of a millisecond)");
                // The sum stays within kMaxTicks, which keeps the subtraction above from going
                // below zero on the next step.
                s.ticks.push_back(s.ticks.back() + dt);
            }
            for (const json& ev : l["events"]) events.push_back(ev);
            if (l.contains("screen")) {
                const json& screens = l["screen"];
                if (!screens.is_array()) return bad(n, "\"screen\": expected [[FRAME, WIDTH, HEIGHT], ...]");
                for (const json& sc : screens) {
                    long long frame = 0, w = 0, h = 0;
                    // Frames may repeat but not go back, because the replay walks this list once
                    // from front to back.
                    const long long after = s.screens.empty() ? 0 : s.screens.back().frame;
                    if (!sc.is_array() || sc.size() != 3 || !wholeIn(sc[0], after, LLONG_MAX, frame) ||
                        !wholeIn(sc[1], 1, kMaxSide, w) || !wholeIn(sc[2], 1, kMaxSide, h))
                        return bad(n, "\"screen\": expected [FRAME, WIDTH, HEIGHT] in frame order, sides from 1 to " +
                                          std::to_string(kMaxSide));
                    s.screens.push_back({frame, static_cast<int>(w), static_cast<int>(h)});
                }
            }
        }
        if (s.ticks.size() < 2)
            return name + ": no frame recorded (the session ended before its first second was written)";
        // The events of all lines become one script, in file order, for Input::loadScript.
        s.timeline = json{{"events", std::move(events)}}.dump();
    } catch (const json::exception& e) {
        return name + ": not a readable recording: " + e.what();
    }
    out = std::move(s);
    return "";
}

std::string readSession(const std::string& path, Session& out) {
    std::string text, why;
    if (readTextFile(path, text, why) != ReadFailure::None) return printable(path, 200) + ": " + why;
    return parseSession(text, path, out);
}

// Gives one recorded reading per call. Past the end it repeats the last one, so time stands still
// instead of reading out of range.
double ReplayClock::now() const {
    if (ticks_.empty()) return 0.0;
    const long long t = ticks_[std::min(next_, ticks_.size() - 1)];
    ++next_;
    return static_cast<double>(t) * kTick;
}

// Replay ----------------------------------------------------------------------------------------------

int replaySession(const RunOptions& options, const Session& session) {
    // Declared before the engine, which keeps a pointer to it, so the clock is destroyed after it.
    ReplayClock clock(session.ticks);
    EngineConfig config;
    config.seed = session.seed;
    config.assetsDir = options.assetsDir.empty() ? defaultAssetsDir() : options.assetsDir;
    config.clock = &clock;
    Engine e(config);
    installServices(e);  // in memory: a replay never writes the player's store
    Prefs& p = prefs(e);
    // The recorded values must be in place before the hook tells the game to read them again, and
    // both before the scene starts.
    for (const Prefs::Value& v : session.store) v.isString ? p.setString(v.key, v.svalue) : p.setInt(v.key, v.ivalue);
    if (const GameHooks& game = gameHooks(); game.storeReloaded) game.storeReloaded(e);

    RunOptions run = options;
    run.scene = session.scene;
    run.width = session.width;
    run.height = session.height;
    // The input path names the recording itself, so startScene must not take it for an input
    // script; the events are loaded separately below.
    run.inputPath.clear();
    run.sound = false;
    // A status of 0 or more ends the replay here and becomes the result; a negative one means go
    // on.
    if (const int status = startScene(e, run); status >= 0) return status;
    const std::string error = e.system<Input>()->loadScript(session.timeline, options.inputPath);
    if (!error.empty()) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    // Each frame goes with one step, and the origin is not a frame. Asking for 1000 frames of a
    // recording with 600 still gives 600.
    const long long recorded = static_cast<long long>(session.ticks.size()) - 1;
    const long long frames = options.framesGiven ? std::min<long long>(options.frames, recorded) : recorded;
    std::size_t nextScreen = 0;
    for (long long i = 0; i < frames && !e.quitRequested(); ++i) {
        // A resize recorded for this frame is made before it, as the window made it.
        for (; nextScreen < session.screens.size() && session.screens[nextScreen].frame <= e.time().frameCount;
             ++nextScreen) {
            const Session::Screen& sc = session.screens[nextScreen];
            // Several changes for one frame are applied in order, so the last one holds.
            e.system<RenderSystem>()->setScreenSize({sc.width, sc.height});
        }
        e.frame();
    }
    std::printf("replayed %lld frames of %s from %s (seed %llu)\n", frames, e.scenes().activeName().c_str(),
                options.inputPath.c_str(), static_cast<unsigned long long>(session.seed));
    if (options.digest) std::printf("digest: %016llx\n", static_cast<unsigned long long>(stateDigest(e)));
    // The digest describes the state after the last recorded frame, so a shortened replay or a
    // session without an end line is not compared. A difference only warns and leaves the exit
    // status alone.
    if (session.ended && frames == recorded && stateDigest(e) != session.digest)
        Log::warning("replay: the state differs from the recorded session's end");
    return options.atEnd ? options.atEnd(e) : 0;
}

}  // namespace wh
