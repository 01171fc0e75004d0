// Tests of the touch-input kit: scripted timelines by frame and by time, edges on the exact frames,
// clamping, malformed scripts, on-screen controls combined with a script, unknown names, and the SDL
// keyboard and gamepad source fed with synthetic events.
#include "platform/input/input.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/core.h"

using namespace wh;

namespace {

// Runs the input service frame by frame and compares what the game-side queries return with
// scripted, on-screen and SDL input. Recorder takes a Sample through read() in each frame and each
// fixed step, and the tests then look samples up by frame number with at(), or call read()
// directly after a frame. Input has to be set before the frame that should see it, because axes
// and edges are worked out per frame. InputSdlTest adds a running SDL event system and feeds
// hand-made events into the same service.
struct Sample {
    long long frame = 0;
    double realtime = 0.0;
    float h = 0.0f, v = 0.0f;
    bool jumpDown = false, jumpHeld = false, jumpUp = false;
    bool cDown = false, cHeld = false, cUp = false;
    // The default comparison covers frame and realtime too, so two samples are equal only if they
    // were taken at the same game time.
    bool operator==(const Sample&) const = default;
};

// Goes through the global query functions, as game code does, and not through the fixture's Input
// pointer. It also works between frames, where it returns the state of the last frame run.
Sample read() {
    Sample s;
    s.frame = gameTime().frameCount;
    s.realtime = gameTime().realtime;
    s.h = input::axis("Horizontal");
    s.v = input::axis("Vertical");
    s.jumpDown = input::buttonDown("Jump");
    s.jumpHeld = input::buttonHeld("Jump");
    s.jumpUp = input::buttonUp("Jump");
    s.cDown = input::keyDown("c");
    s.cHeld = input::keyHeld("c");
    s.cUp = input::keyUp("c");
    return s;
}

// Reads the game's controls the way the movement scripts do: buttons per frame, axes per fixed step.
struct Recorder : Behaviour {
    std::vector<Sample> frames, steps;
    // Samples are taken inside the frame, so a one-frame edge is recorded even when a test runs
    // many frames in one call.
    void onFrame() override { frames.push_back(read()); }
    void onFixedStep() override { steps.push_back(read()); }
};

struct InputTest : ::testing::Test {
    void SetUp() override {
        Log::clear();
        installInput(e);
        // A second install must not disturb the first; the pointer and the probe are taken after
        // both.
        installInput(e);  // idempotent
        in = e.system<Input>();
        rec = e.createObject("Probe")->addComponent<Recorder>();
    }
    // The sample the recorder took in frame `f`.
    const Sample& at(long long f) const {
        for (const Sample& s : rec->frames)
            if (s.frame == f) return s;
        // Throwing makes a wrong frame number in a test fail loudly instead of comparing against a
        // neutral sample.
        throw std::out_of_range("no sample for frame " + std::to_string(f));
    }
    Engine e;
    Input* in = nullptr;
    Ref<Recorder> rec;
};

TEST_F(InputTest, FrameTimelineDrivesAxesAndEdgesOnExactFrames) {
    // The events are listed out of order on purpose: the frame number decides when they apply, not
    // the position in the list. The key goes down as "c" and up as "C", so key names must match
    // without regard to case. An empty result means the script was accepted.
    ASSERT_EQ(in->loadScript(R"({"events": [
        {"frame": 10, "axis": "Vertical", "value": 1},
        {"frame": 5, "button": "Jump", "down": true},
        {"frame": 8, "button": "Jump", "down": false},
        {"frame": 20, "axis": "Vertical", "value": -0.5},
        {"frame": 3, "key": "c", "down": true},
        {"frame": 6, "key": "C", "down": false}]})"),
              "");
    e.runFrames(25);
    ASSERT_EQ(rec->frames.size(), 25u);
    for (const Sample& s : rec->frames) {
        const long long f = s.frame;
        SCOPED_TRACE("frame " + std::to_string(f));
        // An axis keeps its value until its next event: 0 up to frame 9, 1 from 10 to 19, then
        // -0.5 from 20 on.
        EXPECT_FLOAT_EQ(s.v, f < 10 ? 0.0f : f < 20 ? 1.0f : -0.5f);
        EXPECT_EQ(s.h, 0.0f);
        EXPECT_EQ(s.jumpDown, f == 5);
        // Held covers frames 5, 6 and 7. On frame 8, the release frame, held is already false and
        // the up edge is true.
        EXPECT_EQ(s.jumpHeld, f >= 5 && f < 8);
        EXPECT_EQ(s.jumpUp, f == 8);
        EXPECT_EQ(s.cDown, f == 3);
        EXPECT_EQ(s.cHeld, f >= 3 && f < 6);
        EXPECT_EQ(s.cUp, f == 6);
    }
    // Every fixed step sees the state of its frame, so a step and the frame never disagree.
    ASSERT_FALSE(rec->steps.empty());
    for (const Sample& s : rec->steps) EXPECT_EQ(s, at(s.frame)) << "frame " << s.frame;
    // The last event is at frame 20 and frames 0 to 24 have run, so nothing is left to play.
    EXPECT_TRUE(in->scriptDone());
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(InputTest, TimedEventsLandInTheFirstFrameWhoseRealtimeReachesThem) {
    // Time and frame events share one timeline. The 0.5 s press is listed before the 0.25 s axis
    // move, so timed events need no sorting by the caller either.
    ASSERT_EQ(in->loadScript(R"({"events": [
        {"time": 0.5, "button": "Jump", "down": true},
        {"time": 0.25, "axis": "Horizontal", "value": -1},
        {"frame": 40, "button": "Jump", "down": false}]})"),
              "");
    e.runFrames(45);
    int downs = 0;
    for (const Sample& s : rec->frames) {
        SCOPED_TRACE("frame " + std::to_string(s.frame) + " at " + std::to_string(s.realtime));
        // The small tolerance keeps a frame whose realtime falls on 0.5 from being judged by a
        // rounding error.
        const bool after = s.realtime >= 0.5 - 1e-9;
        EXPECT_EQ(s.jumpHeld, after && s.frame < 40);
        EXPECT_EQ(s.h, s.realtime >= 0.25 - 1e-9 ? -1.0f : 0.0f);
        downs += s.jumpDown;
        if (s.jumpDown) {
            // The edge belongs to the first frame that reaches 0.5 s, so the frame before it must
            // still be short of that time.
            EXPECT_LT(at(s.frame - 1).realtime, 0.5 - 1e-9);
        }
    }
    EXPECT_EQ(downs, 1);
    EXPECT_TRUE(at(40).jumpUp);
}

TEST_F(InputTest, TapsAndPressesBetweenFramesAreDownForOneFrame) {
    // A tap is a press with its release one frame later. The explicit down and up at frame 6 must
    // give the same result, since a press that ends before the frame reads it would otherwise be
    // lost.
    in->setScript(input::Script{}
                      .tapButton(input::atFrame(3), "Jump")
                      .button(input::atFrame(6), "Jump", true)
                      .button(input::atFrame(6), "Jump", false)  // down and up before the frame reads
                      .tapKey(input::atTime(0.2), "C"));
    e.runFrames(16);
    for (const Sample& s : rec->frames) {
        SCOPED_TRACE("frame " + std::to_string(s.frame));
        EXPECT_EQ(s.jumpDown, s.frame == 3 || s.frame == 6);
        EXPECT_EQ(s.jumpHeld, s.frame == 3 || s.frame == 6);
        // The up edge comes one frame after the press: 4 for the tap at 3, and 7 for the pair at
        // 6.
        EXPECT_EQ(s.jumpUp, s.frame == 4 || s.frame == 7);
        // True for the one frame that crosses 0.2 s. The frame > 0 test has to come first, because
        // at(-1) would throw.
        const bool tapFrame = s.frame > 0 && s.realtime >= 0.2 - 1e-9 && at(s.frame - 1).realtime < 0.2 - 1e-9;
        EXPECT_EQ(s.cDown, tapFrame);
        EXPECT_EQ(s.cHeld, tapFrame);
    }
}

TEST_F(InputTest, AxisValuesClampAndNaNReadsZeroWithOneWarning) {
    struct Case {
        const char* value;
        float expected;
    };
    // The values lie inside, on and beyond the -1..1 range. 1e300 fits a double but not a float,
    // and still has to come out as 1.
    for (const Case& c :
         {Case{"3", 1.0f}, Case{"-7", -1.0f}, Case{"0.25", 0.25f}, Case{"-1", -1.0f}, Case{"1e300", 1.0f}}) {
        SCOPED_TRACE(c.value);
        ASSERT_EQ(
            in->loadScript(std::string(R"({"events": [{"frame": 0, "axis": "Vertical", "value": )") + c.value + "}]}"),
            "");
        // Only the first case runs frame 0. The later scripts are loaded when that frame is past,
        // so this also shows that an overdue event applies in the next frame.
        e.runFrames(1);
        EXPECT_FLOAT_EQ(input::axis("Vertical"), c.expected);
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Horizontal gets 0.5 and then NaN in the same frame. The 0.5 does not survive: the axis reads
    // 0.
    in->setScript(input::Script{}
                      .axis(input::atFrame(0), "Horizontal", 0.5f)
                      .axis(input::atFrame(0), "Horizontal", nan)
                      .axis(input::atFrame(0), "Vertical", nan));
    e.runFrames(1);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_EQ(input::axis("Vertical"), 0.0f);
    EXPECT_EQ(Log::count("input: axis \"Horizontal\" from the input script refused: NaN; kept 0"), 1);

    // With the script gone, the axes below come from the stick alone.
    in->clearScript();
    input::onScreen().setStick(nan, 2.0f);
    // The second call replaces the first, so Vertical clamps from -3 to -1 and not from 2 to 1.
    // The repeated NaN on Horizontal still logs a single warning.
    input::onScreen().setStick(nan, -3.0f);
    e.runFrames(1);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_EQ(input::axis("Vertical"), -1.0f);
    // The message names the source, so this warning is counted apart from the script's warning
    // about the same axis.
    EXPECT_EQ(Log::count("input: axis \"Horizontal\" from the on-screen controls refused: NaN; kept 0"), 1);
}

TEST_F(InputTest, MalformedScriptsGiveAClearErrorAndKeepTheOldTimeline) {
    // This valid timeline must outlive all the rejected ones below. It presses Jump at frame 0 and
    // never releases it.
    ASSERT_EQ(in->loadScript(R"({"events": [{"frame": 0, "button": "Jump", "down": true}]})"), "");
    struct Case {
        const char* text;
        const char* error;  // the whole message after "pad.json: "
    };
    // Each message is a JSON pointer followed by the problem. Indices count from zero, so a bad
    // second event is reported under /events/1, and "(document)" stands where there is no field to
    // point at.
    const Case cases[] = {
        {R"({"events": [)", "(document): not valid JSON: "},
        {R"([1, 2])", "(document): expected an object {\"events\": [...]}, got array"},
        {R"({})", "(document): expected \"events\": [...]"},
        {R"({"events": 3})", "/events: expected an array of events, got number"},
        {R"({"events": [], "speed": 2})", "/speed: unknown field \"speed\" (expected \"events\")"},
        {R"({"events": [5]})", "/events/0: expected an event object, got number"},
        {R"({"events": [{"frame": 1, "axis": "Vertical", "value": 1, "velocity": 2}]})",
         "/events/0/velocity: unknown field \"velocity\""},
        {R"({"events": [{"frame": 1, "axis": "Vertical", "value": 1}, {"frame": -1, "axis": "Vertical", "value": 0}]})",
         "/events/1/frame: expected a frame number >= 0, got -1"},
        {R"({"events": [{"frame": 2.5, "button": "Jump", "down": true}]})",
         "/events/0/frame: expected a whole frame number >= 0, got 2.5"},
        {R"({"events": [{"frame": "10", "button": "Jump", "down": true}]})",
         "/events/0/frame: expected a whole frame number >= 0, got \"10\""},
        {R"({"events": [{"time": -0.5, "button": "Jump", "down": true}]})",
         "/events/0/time: expected a time in seconds >= 0, got -0.5"},
        {R"({"events": [{"time": true, "button": "Jump", "down": true}]})",
         "/events/0/time: expected a time in seconds (a number >= 0), got true"},
        {R"({"events": [{"frame": 1, "time": 1, "button": "Jump", "down": true}]})",
         "/events/0: expected \"frame\" or \"time\", not both"},
        {R"({"events": [{"button": "Jump", "down": true}]})",
         "/events/0: expected \"frame\" (a frame number) or \"time\" (seconds)"},
        {R"({"events": [{"frame": 1, "axis": "Vertical", "value": "up"}]})",
         "/events/0/value: expected a number, got \"up\""},
        {R"({"events": [{"frame": 1, "axis": "Vertical"}]})",
         "/events/0: expected \"value\" (a number, -1..1) for the axis"},
        {R"({"events": [{"frame": 1, "axis": "Vertical", "down": true}]})",
         "/events/0/down: not used with an axis (expected \"value\")"},
        {R"({"events": [{"frame": 1, "button": "Jump", "down": 1}]})", "/events/0/down: expected true or false, got 1"},
        {R"({"events": [{"frame": 1, "button": "Jump"}]})",
         "/events/0: expected one of \"down\" (true or false) or \"tap\" (true)"},
        {R"({"events": [{"frame": 1, "button": "Jump", "tap": false}]})", "/events/0/tap: expected true, got false"},
        {R"({"events": [{"frame": 1, "key": "c", "value": 1}]})",
         "/events/0/value: not used with a button or key (expected \"down\" or \"tap\")"},
        {R"({"events": [{"frame": 1, "axis": "Vertical", "button": "Jump", "value": 1}]})",
         "/events/0: expected exactly one of \"axis\", \"button\", \"key\", \"tap\", \"tapOn\" or \"touch\""},
        {R"({"events": [{"frame": 1, "tap": [1]}]})",
         "/events/0/tap: expected a screen point [x, y] in pixels, got [1]"},
        {R"({"events": [{"frame": 1, "tap": true}]})",
         "/events/0/tap: expected a screen point [x, y] in pixels, got true"},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "tapOn": "Play"}]})",
         "/events/0: expected one of \"axis\", \"button\", \"key\", \"tap\", \"tapOn\" or \"touch\""},
        {R"({"events": [{"frame": 1, "tap": [1, 2], "down": true}]})", "/events/0/down: not used with a tap or touch"},
        {R"({"events": [{"frame": 1, "tapOn": 3}]})", "/events/0/tapOn: expected the name of an element, got 3"},
        {R"({"events": [{"frame": 1, "touch": {"id": -1, "phase": "down", "at": [1, 2]}}]})",
         "/events/0/touch/id: expected a finger id (a whole number >= 0), got -1"},
        {R"({"events": [{"frame": 1, "touch": {"id": 0, "phase": "hover", "at": [1, 2]}}]})",
         "/events/0/touch/phase: expected \"down\", \"move\" or \"up\", got \"hover\""},
        {R"({"events": [{"frame": 1, "touch": {"id": 0, "phase": "up"}}]})",
         "/events/0/touch/at: expected a screen point [x, y] in pixels"},
        {R"({"events": [{"frame": 1, "touch": {"id": 0, "phase": "up", "at": [1, 2], "force": 1}}]})",
         "/events/0/touch/force: unknown field \"force\""},
        // Text from the file is shown escaped and cut: a key cannot forge a second log line.
        {"{\"events\": [{\"frame\": 1, \"tap\": [1, 2], \"x\\nwarning: forged\": 1}]}",
         "/events/0/x\\nwarning: forged: unknown field \"x\\nwarning: forged\""},
        {R"({"events": [{"frame": 1, "button": "", "down": true}]})",
         "/events/0/button: expected a non-empty name, got \"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string error = in->loadScript(c.text, "pad.json");
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. The invalid JSON case needs that, as the parser's own words follow the expected
        // text.
        EXPECT_EQ(error.rfind(std::string("pad.json: ") + c.error, 0), 0u) << error;
    }
    // Every rejected text left the first timeline in place.
    e.runFrames(3);
    EXPECT_TRUE(input::buttonHeld("Jump"));
    // No frame ran while the bad texts were tried, so frame 0 comes only now and still carries the
    // press.
    EXPECT_TRUE(at(0).jumpDown);
}

TEST_F(InputTest, ScriptFilesLoadAndTheirErrorsNameTheFile) {
    // The process id keeps test runs going on at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("whiskers-input-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string good = (dir / "good.json").string(), bad = (dir / "bad.json").string();
    // The temporary stream closes at the end of the statement, so the text is on disk before it is
    // loaded.
    std::ofstream(good) << R"({"events": [{"frame": 1, "axis": "Horizontal", "value": 0.5}]})";
    std::ofstream(bad) << R"({"events": [{"frame": -3, "axis": "Horizontal", "value": 0.5}]})";

    EXPECT_EQ(input::loadScriptFile(good), "");
    EXPECT_EQ(input::loadScriptFile(bad), bad + ": /events/0/frame: expected a frame number >= 0, got -3");
    EXPECT_EQ(input::loadScriptFile((dir / "none.json").string()),
              (dir / "none.json").string() + ": (document): no such file");
    e.runFrames(2);
    // Frames 0 and 1 have run and the good file sets the axis at frame 1. The two failed loads
    // after it changed nothing.
    EXPECT_EQ(input::axis("Horizontal"), 0.5f);
    std::filesystem::remove_all(dir);
}

TEST_F(InputTest, OnScreenControlsCombineWithTheScript) {
    in->setScript(input::Script{}
                      .axis(input::atFrame(0), "Horizontal", 0.3f)
                      .button(input::atFrame(2), "Jump", true)
                      .button(input::atFrame(4), "Jump", false));
    input::OnScreenControls& pad = in->onScreen();
    // One frame, then the state of that frame, so each call below moves the script on by exactly
    // one.
    auto step = [&] {
        e.runFrames(1);
        return read();
    };

    pad.setStick(-0.8f, 0.1f);
    Sample s = step();  // frame 0: the stick is larger than the script
    // The axis takes the source with the larger magnitude and keeps its sign: -0.8 against 0.3
    // gives -0.8. The values are not added.
    EXPECT_FLOAT_EQ(s.h, -0.8f);
    EXPECT_FLOAT_EQ(s.v, 0.1f);

    pad.setStick(0.1f, 0.0f);
    pad.setButton("Jump", true);
    s = step();  // frame 1: the script's 0.3 outweighs the stick; the pad presses Jump
    EXPECT_FLOAT_EQ(s.h, 0.3f);
    EXPECT_TRUE(s.jumpDown);

    s = step();  // frame 2: the script presses too: still one press, no second edge
    // A button is down while either source holds it, and edges come from that combined state. A
    // second source joining in makes no new down edge, and one letting go makes no up edge.
    EXPECT_TRUE(s.jumpHeld);
    EXPECT_FALSE(s.jumpDown);

    pad.setButton("Jump", false);
    s = step();  // frame 3: the script still holds it
    EXPECT_TRUE(s.jumpHeld);
    EXPECT_FALSE(s.jumpUp);

    s = step();  // frame 4: both released
    EXPECT_TRUE(s.jumpUp);

    pad.setButton("Jump", true);
    pad.setButton("Jump", false);  // a quick touch between two frames
    pad.setKey("c", true);
    s = step();
    // The press and release both came before the frame, yet the touch counts as down for one
    // frame, as in a script. The up edge follows in the next step.
    EXPECT_TRUE(s.jumpDown);
    EXPECT_TRUE(s.cDown);
    s = step();
    EXPECT_TRUE(s.jumpUp);
    EXPECT_TRUE(s.cHeld);

    pad.setButton("Attack", true);  // the on-screen controls may add buttons of their own
    // Attack was pressed and released with no frame between, so its down edge still arrives below,
    // while the pad itself already reports the button as up.
    pad.releaseAll();
    s = step();
    // With the stick back at rest, the script's 0.3 is the value left.
    EXPECT_FLOAT_EQ(s.h, 0.3f);
    EXPECT_EQ(s.v, 0.0f);
    EXPECT_TRUE(s.cUp);
    EXPECT_TRUE(input::buttonDown("Attack"));
    EXPECT_FALSE(pad.button("Attack"));
    EXPECT_TRUE(Log::lines().empty());
}

TEST_F(InputTest, UnknownNamesReadNeutralAndWarnOncePerName) {
    e.runFrames(1);
    // Repeating the reads over several frames shows that the warning is given once per name, not
    // once per frame. The two Jmup queries share one warning, so three names make three log lines.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(input::axis("Horzontal"), 0.0f);
        EXPECT_FALSE(input::buttonDown("Jmup"));
        EXPECT_FALSE(input::buttonHeld("Jmup"));
        EXPECT_FALSE(input::keyHeld("no such key"));
        e.runFrames(1);
    }
    EXPECT_EQ(Log::count("no axis named \"Horzontal\"; it reads 0"), 1);
    EXPECT_EQ(Log::count("no button named \"Jmup\"; it reads up"), 1);
    EXPECT_EQ(Log::count("no key named \"no such key\""), 1);
    EXPECT_EQ(Log::lines().size(), 3u);

    // The game's own names and real key names are known while idle: neutral and silent.
    Log::clear();
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_FALSE(input::buttonHeld("Jump"));
    // Names in different letter case are accepted, including one with a space.
    for (const char* k : {"c", "space", "Left Shift", "return"}) EXPECT_FALSE(input::keyHeld(k)) << k;
    EXPECT_TRUE(Log::lines().empty());
}

TEST(InputWithoutService, ReadsNeutralAndNeverCrashes) {
    // No installInput() here: the global functions must find no service and fall back to neutral
    // values.
    Engine e;
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_FALSE(input::buttonDown("Jump"));
    EXPECT_FALSE(input::keyHeld("c"));
    // The on-screen controls can be used without a service, but the stick set here must not show
    // up on the axis afterwards.
    input::onScreen().setStick(1.0f, 1.0f);
    input::handleSdlEvent(nullptr);
    // Loading a script is the one call here that reports the absent service to its caller, through
    // the returned error text.
    EXPECT_NE(input::loadScript("{\"events\": []}").find("no input service"), std::string::npos);
    e.runFrames(1);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
}

TEST_F(InputTest, SdlSourceIsAbsentWhileSdlIsNotRunning) {
    // This holds only because InputSdlTest shuts SDL down after each of its tests; the tests share
    // one process and may run in another order.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_EVENTS), 0u);
    EXPECT_FALSE(in->attachSdl());
    EXPECT_FALSE(in->sdlAttached());
    EXPECT_TRUE(Log::contains("SDL is not running"));
    in->handleSdlEvent(nullptr);
    e.runFrames(1);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
}

// Synthetic events through the real SDL source, SDL running without a window.
struct InputSdlTest : InputTest {
    // The base set-up comes first because it fetches the Input pointer, and SDL must be running
    // before attachSdl(), which otherwise returns false. A failed ASSERT here keeps the test body
    // from running.
    void SetUp() override {
        InputTest::SetUp();
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
        ASSERT_TRUE(in->attachSdl());
    }
    void TearDown() override {
        // Detached while SDL still runs, then SDL is shut down so that the next test starts
        // without it.
        in->detachSdl();
        SDL_Quit();
    }
    // Fills in both the scancode and the key code, as SDL does for a real key press. The event
    // goes straight to the service and not through SDL's queue.
    void key(SDL_Scancode code, SDL_Keycode sym, bool down, bool repeat = false) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = sym;
        ev.key.repeat = repeat;
        in->handleSdlEvent(&ev);
    }
    // The value uses SDL's signed 16-bit range, -32768 to 32767. The controller id is the same as
    // in padButton(), so both look like one device.
    void stick(Uint8 axis, Sint16 value) {
        SDL_Event ev{};
        ev.type = SDL_CONTROLLERAXISMOTION;
        ev.caxis.which = 7;
        ev.caxis.axis = axis;
        ev.caxis.value = value;
        in->handleSdlEvent(&ev);
    }
    void padButton(Uint8 button, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        ev.cbutton.which = 7;
        ev.cbutton.button = button;
        in->handleSdlEvent(&ev);
    }
};

TEST_F(InputSdlTest, KeyboardFeedsAxesJumpAndKeysByName) {
    key(SDL_SCANCODE_W, SDLK_w, true);
    key(SDL_SCANCODE_LEFT, SDLK_LEFT, true);
    key(SDL_SCANCODE_SPACE, SDLK_SPACE, true);
    key(SDL_SCANCODE_C, SDLK_c, true);
    e.runFrames(1);
    Sample s = read();
    // W counts as Vertical +1 and the left arrow as Horizontal -1, while the same keys can still
    // be read by name.
    EXPECT_EQ(s.v, 1.0f);
    EXPECT_EQ(s.h, -1.0f);
    EXPECT_TRUE(s.jumpDown);
    EXPECT_TRUE(s.cDown);
    EXPECT_TRUE(input::keyHeld("w"));
    EXPECT_TRUE(input::keyHeld("left"));

    key(SDL_SCANCODE_SPACE, SDLK_SPACE, true, /*repeat=*/true);  // auto-repeat is no new press
    key(SDL_SCANCODE_D, SDLK_d, true);                           // left and right cancel out
    key(SDL_SCANCODE_S, SDLK_s, true);
    e.runFrames(1);
    s = read();
    EXPECT_FALSE(s.jumpDown);
    EXPECT_TRUE(s.jumpHeld);
    // Left (-1) and D (+1) are both held and add up to 0, as do W and S.
    EXPECT_EQ(s.h, 0.0f);
    EXPECT_EQ(s.v, 0.0f);

    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;  // keys released while away are never heard
    // No key-up events are sent, so the Jump and C releases below must come from the focus loss
    // itself.
    in->handleSdlEvent(&focus);
    e.runFrames(1);
    s = read();
    EXPECT_TRUE(s.jumpUp);
    EXPECT_TRUE(s.cUp);
    EXPECT_EQ(s.v, 0.0f);
}

TEST_F(InputSdlTest, GamepadStickIsUpPositiveWithADeadZoneAndAPressesJump) {
    // SDL's vertical stick axis is negative when pushed up, so the service has to flip the sign to
    // read +1.
    stick(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player
    padButton(SDL_CONTROLLER_BUTTON_A, true);
    e.runFrames(1);
    EXPECT_FLOAT_EQ(input::axis("Vertical"), 1.0f);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    EXPECT_TRUE(input::buttonDown("Jump"));

    stick(SDL_CONTROLLER_AXIS_LEFTY, 0);
    // 3000 of 32767 is about 0.09 of full travel, which must fall inside the dead zone and read
    // exactly 0.
    stick(SDL_CONTROLLER_AXIS_LEFTX, 3000);   // resting slightly off centre
    input::onScreen().setStick(0.0f, -0.4f);  // the sources combine
    padButton(SDL_CONTROLLER_BUTTON_A, false);
    e.runFrames(1);
    EXPECT_EQ(input::axis("Horizontal"), 0.0f);
    // The gamepad stick is back at 0, so the on-screen value wins with its sign unchanged.
    EXPECT_FLOAT_EQ(input::axis("Vertical"), -0.4f);
    EXPECT_TRUE(input::buttonUp("Jump"));
    EXPECT_FALSE(input::keyHeld("x"));
}

}  // namespace
