// A session recorded as the window records one, then replayed by the program: a synthesised player taps
// through the menu into a level, walks with the stick and the keyboard, and pauses, on an uneven clock;
// `whiskers --headless --input RECORDING --digest` must end in the very same state.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/game.h"
#include "platform/app/recorder.h"
#include "platform/app/runner.h"
#include "platform/core/core.h"
#include "platform/input/input.h"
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
        ev.tfinger.x = px.x / 1280.0f;
        ev.tfinger.y = 1.0f - px.y / 720.0f;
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
    bool shown(const char* name) { return wh::find(name) && wh::find(name)->activeInHierarchy(); }

    fs::path dir;
    TestClock clock;
    std::unique_ptr<wh::Engine> e;
    unsigned n = 0;
};

TEST_F(SessionTest, ARecordedSessionReplaysToTheSameState) {
    game::registerGame();
    auto recorder = wh::SessionRecorder::open((dir / "recordings").string(), clock);
    ASSERT_TRUE(recorder);
    wh::EngineConfig config;
    config.seed = 77;
    config.clock = recorder.get();
    e = std::make_unique<wh::Engine>(config);
    wh::installServices(*e, (dir / "prefs.db").string());
    ASSERT_TRUE(e->system<wh::Input>()->attachSdl());
    wh::RunOptions run;
    run.scene = "MainMenu";
    run.seed = 77;
    run.width = 1280;
    run.height = 720;
    recorder->begin(*e, run);
    e->system<wh::Input>()->setFrameListener(recorder.get());
    ASSERT_LT(wh::startScene(*e, run), 0);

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

    char live[17];
    std::snprintf(live, sizeof live, "%016" PRIx64, wh::stateDigest(*e));
    e->system<wh::Input>()->setFrameListener(nullptr);
    recorder->finish(*e);
    const std::string path = recorder->path();
    e->system<wh::Input>()->detachSdl();
    e.reset();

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
