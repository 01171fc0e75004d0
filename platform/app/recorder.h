// Session recordings. A windowed run writes down, as it goes, what makes it the run it is: its seed,
// first scene, screen size and saved store, every reading of its clock, and every input event as the
// input service took it in (fingers, mouse, keys, gamepad, and a timeline given with --input).
// `whiskers --headless --input FILE` plays a recording back on exactly those readings and ends in the
// same state.
//
// The file is JSON lines, one line written (and flushed) about every second, so a crash keeps all but
// the last moment: a header {"session": 1, "seed", "scene", "width", "height", "store": [...]}, then
// lines {"dt": [...], "events": [...]} (clock steps in tenths of a millisecond; events in the input
// timeline's own form, with their frame; "screen": [[FRAME, W, H], ...] when the window was resized),
// then at a clean end {"end": true, "frames": N, "digest": HEX}.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/app/runner.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"

namespace wh {

/// The recordings folder: "recordings" beside the preferences store's default place.
std::string recordingsFolder();

/// Records one session. It is also the clock the session's engine runs on: the outside clock read in
/// steps of 0.1 ms, so that a replay can give the engine the very same readings.
class SessionRecorder final : public Clock, public Input::FrameListener {
public:
    /// A new file in `folder` (made if missing), leaving at most `keep` recordings with it (the oldest
    /// go). Null, with a warning, when the folder cannot be written: the game runs unrecorded.
    static std::unique_ptr<SessionRecorder> open(const std::string& folder, const Clock& outside, int keep = 5);
    ~SessionRecorder() override;

    /// Writes the header and starts hearing the engine's input. Call with the engine's services
    /// installed, before the scene starts.
    void begin(Engine& e, const RunOptions& run);
    /// Stops hearing the input, writes the frame count and the state's digest, and closes the file.
    void finish(Engine& e);
    /// The window's screen changed size between frames: sets it on `e` and writes it down for the
    /// frame that comes next.
    void resize(Engine& e, int width, int height);
    const std::string& path() const { return path_; }

    double now() const override;
    void events(long long frame, const std::vector<input::ScriptEvent>& events) override;

private:
    SessionRecorder(std::FILE* f, std::string path, const Clock& outside);
    void flushLine() const;

    std::FILE* file_;
    std::string path_;
    const Clock& outside_;
    mutable bool started_ = false, headerDone_ = false;
    mutable double origin_ = 0.0;
    mutable long long lastTick_ = 0;
    mutable long long readings_ = 0;
    mutable std::vector<long long> steps_;  // clock steps since the last line
    mutable std::string events_;            // events since the last line, as JSON
    mutable std::string screens_;           // screen sizes since the last line, as JSON
};

/// A recording read back.
struct Session {
    std::uint64_t seed = 1;
    std::string scene;
    int width = 0, height = 0;
    std::vector<Prefs::Value> store;
    std::vector<long long> ticks;  ///< every clock reading, in 0.1 ms from the first
    std::string timeline;          ///< the events as an input timeline document {"events": [...]}
    struct Screen {
        long long frame = 0;  ///< the size holds from this frame on
        int width = 0, height = 0;
    };
    std::vector<Screen> screens;  ///< the window's sizes after the first, in frame order
    bool ended = false;           ///< the session ended cleanly (else it was cut short)
    std::uint64_t digest = 0;     ///< the state's digest at a clean end
};

/// True when the file begins as a session recording.
bool isSessionFile(const std::string& path);
/// Reads a recording (a regular file of at most 64 MB, as a timeline); "" or "FILE: line N: what was
/// expected". A last line cut short by a crash is dropped, not an error; a recording without a single
/// frame is refused, and `out` is left as it was on any refusal.
std::string readSession(const std::string& path, Session& out);
/// The same from text already read; `label` names it in the messages.
std::string parseSession(std::string_view text, const std::string& label, Session& out);

/// The clock of a replay: the recorded readings, one per call, then the last one again.
class ReplayClock final : public Clock {
public:
    explicit ReplayClock(std::vector<long long> ticks) : ticks_(std::move(ticks)) {}
    double now() const override;

private:
    std::vector<long long> ticks_;
    mutable std::size_t next_ = 0;
};

/// Plays a recording back headless: the session's seed, scene, screen and store (in memory; the
/// player's own store is not touched), its clock readings and its events; to its last frame unless
/// `options.framesGiven`. Prints what runHeadless prints. Exit status as runHeadless.
int replaySession(const RunOptions& options, const Session& session);

}  // namespace wh
