// A session recorded as the window records one, then replayed by the program: a synthesised player taps
// through the menu into a level, walks with the stick and the keyboard, and pauses, on an uneven clock;
// `whiskers --headless --input RECORDING --digest` must end in the very same state.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/app/recorder.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/core/files.h"
#include "platform/input/input.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "program.h"

namespace fs = std::filesystem;

namespace {

std::string runProgram(const std::string& args) { return whtest::runWhiskers(args).out; }

std::string digestIn(const std::string& out) {
    const auto at = out.find("digest: ");
    return at == std::string::npos ? "" : out.substr(at + 8, 16);
}

class TestClock final : public wh::Clock {
public:
    double t = 5000.0;
    double now() const override { return t; }
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        wh::Log::setEcho(false);
        dir = fs::temp_directory_path() / ("whiskers-session-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    }
    void TearDown() override {
        SDL_Quit();
        fs::remove_all(dir);
        wh::Log::setEcho(true);
    }

    // One frame of the window's loop: a step of the uneven clock, then the engine's frame.
    void frame() {
        clock.t += 1.0 / 60.0 + 0.0013 * static_cast<double>(static_cast<int>(n++ % 7) - 3);
        e->frame();
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }
    void finger(Uint32 type, SDL_FingerID id, glm::vec2 px) {
        SDL_Event ev{};
        ev.type = type;
        ev.tfinger.touchId = 1;
        ev.tfinger.fingerId = id;
        const glm::vec2 screen(e->system<wh::RenderSystem>()->screenSize());
        ev.tfinger.x = px.x / screen.x;
        ev.tfinger.y = 1.0f - px.y / screen.y;
        e->system<wh::Input>()->handleSdlEvent(&ev);
    }
    void tap(glm::vec2 px) {
        finger(SDL_FINGERDOWN, 40, px);
        frame();
        finger(SDL_FINGERUP, 40, px);
        frame();
    }
    void key(SDL_Scancode code, bool down) {
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.keysym.scancode = code;
        ev.key.keysym.sym = SDL_GetKeyFromScancode(code);
        e->system<wh::Input>()->handleSdlEvent(&ev);
    }
    glm::vec2 centre(const char* name) { return wh::find(name)->getComponent<wh::UiRect>()->rect().center(); }

    // Starts a session the way the window does: the recorder as the engine's clock, the keyboard
    // attached, the header written before the first scene (and its timeline, if any) starts.
    void startRecorded(const wh::RunOptions& run) {
        game::registerGame();
        recorder = wh::SessionRecorder::open((dir / "recordings").string(), clock);
        ASSERT_TRUE(recorder);
        wh::EngineConfig config;
        config.seed = run.seed;
        config.clock = recorder.get();
        e = std::make_unique<wh::Engine>(config);
        wh::installServices(*e, (dir / "prefs.db").string());
        ASSERT_TRUE(e->system<wh::Input>()->attachSdl());
        recorder->begin(*e, run);
        ASSERT_LT(wh::startScene(*e, run), 0);
    }
    // Ends the session as closing the window does; the state's digest as the recording's end has it.
    // Ends the recording and replays it headless, as a bug report would be: same digest, no difference.
    void expectReplaysToItsDigest() {
        const std::string path = recorder->path();
        const std::string live = finishRecorded();
        const whtest::ProgramResult r = whtest::runWhiskers("--headless --input " + path + " --digest");
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(digestIn(r.out), live) << r.out;
        EXPECT_EQ(r.out.find("differs"), std::string::npos) << r.out;
    }
    std::string finishRecorded() {
        char live[17];
        std::snprintf(live, sizeof live, "%016" PRIx64, wh::stateDigest(*e));
        recorder->finish(*e);
        e->system<wh::Input>()->detachSdl();
        e.reset();
        return live;
    }
    static wh::RunOptions menuRun() {
        wh::RunOptions run;
        run.scene = "MainMenu";
        run.seed = 77;
        run.width = 1280;
        run.height = 720;
        return run;
    }
    bool shown(const char* name) { return wh::find(name) && wh::find(name)->activeInHierarchy(); }

    fs::path dir;
    TestClock clock;
    std::unique_ptr<wh::SessionRecorder> recorder;  // after the clock it reads, before the engine
    std::unique_ptr<wh::Engine> e;
    unsigned n = 0;
};

TEST_F(SessionTest, ARecordedSessionReplaysToTheSameState) {
    startRecorded(menuRun());
    ASSERT_FALSE(HasFatalFailure());

    // Through the menu with taps at the points the screen shows the buttons at.
    frames(5);
    for (glm::vec2 at : {glm::vec2{640, 210}, glm::vec2{640, 110}, glm::vec2{380, 360}, glm::vec2{320, 480}}) {
        tap(at);
        frames(65);
    }
    for (int i = 0; i < 300 && e->scenes().activeName() != "ENVIORMENT1"; ++i) frame();
    ASSERT_EQ(e->scenes().activeName(), "ENVIORMENT1");
    frames(10);
    ASSERT_TRUE(shown("ObjectiveOkButton"));
    tap(centre("ObjectiveOkButton"));
    // The stick ahead and to the right, the keyboard on top, then a jump and the pause button.
    finger(SDL_FINGERDOWN, 3, {300, 260});
    frame();
    finger(SDL_FINGERMOTION, 3, {360, 380});
    frames(90);
    key(SDL_SCANCODE_A, true);
    frames(30);
    key(SDL_SCANCODE_A, false);
    key(SDL_SCANCODE_SPACE, true);
    frame();
    key(SDL_SCANCODE_SPACE, false);
    frames(40);
    finger(SDL_FINGERUP, 3, {360, 380});
    frames(5);
    tap(centre("PauseButton"));
    frames(20);
    ASSERT_TRUE(shown("Pausepanel"));

    const std::string path = recorder->path();
    const std::string live = finishRecorded();

    const std::string out = runProgram("--headless --input " + path + " --digest");
    EXPECT_EQ(digestIn(out), live) << out;
    EXPECT_NE(out.find("replayed"), std::string::npos) << out;
    EXPECT_EQ(out.find("differs"), std::string::npos) << out;
    // A few KB a minute of play.
    const double minutes = static_cast<double>(n) / 60.0 / 60.0;
    EXPECT_LT(static_cast<double>(fs::file_size(path)) / minutes, 40000.0);
    std::printf("recording: %ju bytes for %u frames\n", static_cast<std::uintmax_t>(fs::file_size(path)), n);

    // Cut short as by a crash in the middle of a line: what came before still replays.
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const fs::path cut = dir / "cut.session";
    std::ofstream(cut) << all.substr(0, all.size() * 2 / 3);
    wh::Session session;
    EXPECT_EQ(wh::readSession(cut.string(), session), "");
    EXPECT_FALSE(session.ended);
    EXPECT_NE(runProgram("--headless --input " + cut.string() + " --digest").find("replayed"), std::string::npos);
}

// A session started with --input: the timeline's taps (by name, at a point, held fingers), its held
// axis and its presses, by frame and by time, are written down with the keyboard's, which presses the
// very axis the timeline holds; the replay knows no timeline and still ends in the same state.
TEST_F(SessionTest, ASessionStartedWithATimelineReplaysToItsDigest) {
    const fs::path timeline = dir / "walk.json";
    std::ofstream(timeline) << R"({"events": [
        {"frame": 5, "tapOn": "PlayButton"}, {"frame": 70, "tapOn": "AdventureButton"},
        {"time": 2.3, "tapOn": "LevelModeButton"}, {"frame": 200, "tapOn": "Env1Level1"},
        {"frame": 575, "tapOn": "ObjectiveOkButton"},
        {"frame": 600, "axis": "Vertical", "value": 1}, {"time": 10.5, "axis": "Horizontal", "value": -0.5},
        {"frame": 640, "key": "space", "tap": true}, {"frame": 660, "button": "Jump", "down": true},
        {"frame": 662, "button": "Jump", "down": false}, {"frame": 700, "action": "attack", "down": true},
        {"frame": 702, "action": "attack", "down": false},
        {"frame": 720, "touch": {"id": 0, "phase": "down", "at": [300, 260]}},
        {"frame": 721, "touch": {"id": 0, "phase": "move", "at": [240, 380]}},
        {"frame": 780, "touch": {"id": 0, "phase": "up", "at": [240, 380]}},
        {"frame": 790, "axis": "Vertical", "value": 0}, {"frame": 800, "tap": [5, 5]}]})";
    wh::RunOptions run = menuRun();
    run.inputPath = timeline.string();
    startRecorded(run);
    ASSERT_FALSE(HasFatalFailure());
    frames(590);
    ASSERT_EQ(e->scenes().activeName(), "ENVIORMENT1");
    EXPECT_FALSE(shown("Objectivepanel")) << "the timeline's tap by name reached the objectives' button";
    frames(20);
    key(SDL_SCANCODE_W, true);  // the timeline already holds the stick ahead: the two together
    frames(30);
    key(SDL_SCANCODE_S, true);
    frames(10);
    key(SDL_SCANCODE_W, false);
    key(SDL_SCANCODE_S, false);
    frames(220);
    EXPECT_TRUE(e->system<wh::Input>()->scriptDone());
    expectReplaysToItsDigest();
}

// The window turned to portrait in the menu, then a tap where the Play button now shows: the replay
// lays the screen out anew at the same frame, so the tap lands the same.
TEST_F(SessionTest, AWindowResizedMidSessionReplaysAtItsNewSize) {
    startRecorded(menuRun());
    ASSERT_FALSE(HasFatalFailure());
    frames(5);
    // Where the Play button shows, as the finger sees it.
    const auto playAt = [] {
        wh::ScreenQuad q;
        EXPECT_TRUE(wh::screenQuad(*wh::find("PlayButton"), q));
        return glm::round((q.corners[0] + q.corners[2]) * 0.5f);
    };
    const glm::vec2 landscape = playAt();
    recorder->resize(*e, 720, 1280);
    frames(2);
    const glm::vec2 portrait = playAt();
    ASSERT_GT(glm::distance(landscape, portrait), 100.0f) << "the portrait screen lays the menu out anew";
    tap(portrait);
    frames(65);
    const std::vector<wh::LogLine> log = wh::Log::lines();
    ASSERT_TRUE(std::any_of(log.begin(), log.end(), [](const wh::LogLine& l) {
        return l.text.rfind("touch 0 up ", 0) == 0 && l.text.ends_with(" -> PlayButton");
    })) << "the finger at " << portrait.x << "," << portrait.y << " reached the Play button";
    expectReplaysToItsDigest();
}

// Recordings that are damaged or made up: each is refused in one line naming the file, with exit
// status 2 and nothing replayed; the reader leaves what it was given to fill as it was.
TEST_F(SessionTest, EachBadRecordingIsRefusedInOneLine) {
    const std::string head = R"({"session": 1, "seed": 1, "scene": "Splash", "width": 640, "height": 360, "store": [])";
    const std::string header = head + "}\n";
    const std::string step = "{\"dt\": [167, 167], \"events\": []}\n";
    // The good header with one field's value changed, then a line of two frames.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"seed", "1"}, {"scene", "\"Splash\""}, {"width", "640"}, {"height", "360"}, {"store", "[]"}};
    auto withField = [&](const std::string& field, const std::string& value) {
        std::string h = R"({"session": 1)";
        for (const auto& [f, v] : good) h += ", \"" + f + "\": " + (f == field ? value : v);
        return h + "}\n" + step;
    };
    struct Case {
        const char* name;
        std::string text;
        const char* says;
        bool readerRefuses = true;      // else the replay refuses it, when its events are read as a timeline
        std::uintmax_t sparseSize = 0;  // made this large (unwritten past the text) when not 0
    };
    const std::vector<Case> cases = {
        {"digest a number", header + step + R"({"end": true, "digest": 5})", "line 3: expected {\"end\": true"},
        {"digest null", header + step + R"({"end": true, "digest": null})", "line 3: expected {\"end\": true"},
        {"digest an array", header + step + R"({"end": true, "digest": ["ab"]})", "line 3: expected"},
        {"digest not hex", header + step + R"({"end": true, "digest": "zz"})", "line 3: expected"},
        {"end not true", header + step + R"({"end": 1, "digest": "ab"})", "line 3: expected"},
        {"no frame", header, "no frame recorded"},
        {"no frame, then an end", header + R"({"end": true, "frames": 0, "digest": "0"})" + "\n", "no frame recorded"},
        {"steps past 2^63", header + R"({"dt": [4611686018427387904, 4611686018427387904], "events": []})" + "\n",
         "line 2: the clock steps add up past"},
        {"steps past 2^53 over lines",
         header + R"({"dt": [4503599627370496], "events": []})" + "\n" + R"({"dt": [4503599627370497], "events": []})",
         "line 3: the clock steps add up past"},
        {"a step past 2^64", header + R"({"dt": [18446744073709551615], "events": []})", "line 2: a clock step"},
        {"a negative step", header + R"({"dt": [167, -1], "events": []})", "line 2: a clock step"},
        {"a fraction of a step", header + R"({"dt": [1.5], "events": []})", "line 2: a clock step"},
        {"no clock steps", header + R"({"events": []})" + "\n" + step, "line 2: expected {\"dt\""},
        {"a line not JSON", header + "garbage\n" + step, "line 2: not valid JSON"},
        {"a header not JSON", R"({"session": 1, "seed": )" + std::string("\n") + step,
         "line 1: expected a session header"},
        {"width past int", withField("width", "1e10"), "line 1: \"width\": expected a whole number"},
        {"height below 0", withField("height", "-1"), "line 1: \"height\": expected"},
        {"width a string", withField("width", R"("640")"), "line 1: \"width\": expected"},
        {"seed below 0", withField("seed", "-1"), "line 1: \"seed\": expected"},
        {"seed a fraction", withField("seed", "1.5"), "line 1: \"seed\": expected"},
        {"scene a number", withField("scene", "5"), "line 1: \"scene\": expected"},
        {"store value past int", withField("store", R"([{"key": "Coin", "int": 1.28e51}])"),
         "line 1: \"store\"[0]: \"int\": expected a whole number"},
        {"store value 2^31", withField("store", R"([{"key": "Coin", "int": 2147483648}])"),
         "line 1: \"store\"[0]: \"int\""},
        {"store entry a number", withField("store", R"([5])"), "line 1: \"store\"[0]: expected"},
        {"store entry both kinds", withField("store", R"([{"key": "Cat", "int": 1, "string": "x"}])"),
         "line 1: \"store\"[0]: expected"},
        {"store not a list", withField("store", R"({})"), "line 1: \"store\": expected"},
        {"a screen past int", header + R"({"dt": [167], "events": [], "screen": [[0, 1e10, 720]]})",
         "line 2: \"screen\": expected"},
        {"screens out of frame order",
         header + R"({"dt": [167], "events": [], "screen": [[5, 640, 360], [4, 640, 360]]})",
         "line 2: \"screen\": expected"},
        {"a screen not a list", header + R"({"dt": [167], "events": [], "screen": 5})", "line 2: \"screen\": expected"},
        {"an event the timeline refuses",
         header + R"({"dt": [167], "events": [{"frame": -1, "axis": "Vertical", "value": 1}]})" + "\n",
         "/events/0/frame: expected a frame number >= 0", false},
        // Past the size a timeline may have: refused before it is read.
        {"past the cap", header, "larger than 64 MB", true, wh::kMaxTextFileBytes + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "bad.session";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        if (c.sparseSize) fs::resize_file(file, c.sparseSize);
        wh::Session session;
        session.seed = 12345;
        const std::string error = wh::readSession(file.string(), session);
        if (c.readerRefuses) {
            EXPECT_NE(error.find(c.says), std::string::npos) << error;
            EXPECT_EQ(session.seed, 12345u);
        } else {
            EXPECT_EQ(error, "");
        }
        const whtest::ProgramResult r = whtest::runWhiskers("--headless --input " + file.string() + " --digest");
        EXPECT_EQ(r.status, 2) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(r.out.rfind(file.string(), 0), 0u) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        EXPECT_EQ(r.out.find("replayed"), std::string::npos) << r.out;
    }
}

TEST_F(SessionTest, OnlyTheLastFiveSessionsAreKept) {
    const fs::path folder = dir / "recordings";
    std::vector<std::string> made;
    for (int i = 0; i < 7; ++i) {
        auto r = wh::SessionRecorder::open(folder.string(), clock);
        ASSERT_TRUE(r);
        made.push_back(r->path());
    }
    int left = 0;
    for (const auto& entry : fs::directory_iterator(folder)) left += entry.path().extension() == ".session";
    EXPECT_EQ(left, 5);
    EXPECT_TRUE(fs::exists(made.back()));
}

}  // namespace
