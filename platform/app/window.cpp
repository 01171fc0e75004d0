// The game's window (SDL2, OpenGL ES 3.0) and its frame step, the same on every target; what differs
// is in window_desktop.cpp and window_web.cpp. SDL and GL stay inside these files.
#include "platform/app/window.h"

#include "platform/app/recorder.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <utility>

#include "platform/app/application.h"
#include "platform/app/detail/window_target.h"
#include "platform/app/frame_assembly.h"
#include "platform/app/game_hooks.h"
#include "platform/app/turn_screen.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs.h"
#include "platform/render/frame.h"
#include "platform/render/render.h"
#include "platform/render/renderer.h"

namespace wh {

namespace {

// Real time that stands still while the game is in the background, so real-time waits (the splash's)
// go on where they stopped instead of jumping ahead.
class PausableClock final : public Clock {
public:
    double now() const override { return (paused_ ? pausedAt_ : steady_.now()) - pausedTotal_; }
    void pause() {
        if (paused_) return;
        paused_ = true;
        pausedAt_ = steady_.now();
    }
    void resume() {
        if (!paused_) return;
        paused_ = false;
        pausedTotal_ += steady_.now() - pausedAt_;
    }
    bool paused() const { return paused_; }

private:
    SteadyClock steady_;
    bool paused_ = false;
    double pausedAt_ = 0.0;
    double pausedTotal_ = 0.0;
};

// SIGINT and SIGTERM end the game the way closing the window does: at the next frame step.
std::atomic<bool> g_stopRequested{false};
extern "C" void onStopSignal(int) { g_stopRequested.store(true); }

void catchStopSignals() {
    struct sigaction sa {};
    sa.sa_handler = onStopSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

const double kEarly = windowtarget::earliness();

class SdlWindow final : public GameWindow {
public:
    ~SdlWindow() override { close(); }

    bool open(const WindowOptions& o, std::string& error, int& status) {
        status = -1;
        options_ = o;
        if (!windowtarget::haveDisplay()) {
            error = "no display";
            return false;
        }
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours below: they work whatever the shell left set
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
            error = std::string("no display: ") + SDL_GetError();
            return false;
        }
        sdl_ = true;
        catchStopSignals();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
        if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        int width = o.width, height = o.height;
        windowtarget::fitWindow(width, height);
        window_ = SDL_CreateWindow("Whiskers", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
                                   std::max(height, 1), flags);
        if (!window_) {
            error = std::string("cannot open a window: ") + SDL_GetError();
            return false;
        }
        context_ = SDL_GL_CreateContext(window_);
        if (!context_) {
            error = std::string("no OpenGL ES 3.0: ") + SDL_GetError();
            return false;
        }
        SDL_GL_MakeCurrent(window_, context_);
        if (SDL_GL_SetSwapInterval(1) != 0) SDL_GL_SetSwapInterval(0);  // vsync where the driver has it
        renderer_ = makeGles3Renderer(error);
        if (!renderer_) return false;

        setHeadless(false);
        EngineConfig config;
        config.seed = o.run.seed;
        config.assetsDir = o.run.assetsDir.empty() ? defaultAssetsDir() : o.run.assetsDir;
        // Every session is recorded; the recorder is also the engine's clock, so a replay gets its readings.
        recorder_ = SessionRecorder::open(recordingsFolder(), clock_);
        config.clock = recorder_ ? static_cast<const Clock*>(recorder_.get()) : &clock_;
        engine_ = std::make_unique<Engine>(config);
        installServices(*engine_, o.run.prefsPath.empty() ? Prefs::defaultPath() : o.run.prefsPath);
        engine_->system<Input>()->attachSdl();
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(window_, &w, &h);
        followPixelRatio(w);
        RunOptions run = o.run;
        run.sound = true;  // a person plays: the sound device opens with the scene
        run.width = w;
        run.height = h;
        if (recorder_) recorder_->begin(*engine_, run);
        status = startScene(*engine_, run);
        if (status >= 0) {
            error = "the scene could not start";
            return false;
        }
        nextDue_ = steady_.now();
        return true;
    }

    FrameStep frame() override {
        if (!engine_) return {false, 0.0};
        SDL_Event ev;
        while (SDL_PollEvent(&ev)) {
            // Touches on the turn screen reach nothing behind it.
            if (!turned_) engine_->system<Input>()->handleSdlEvent(&ev);
            handle(ev);
        }
        if (quit_ || g_stopRequested.load() || engine_->quitRequested()) {
            close();
            return {false, 0.0};
        }
        const RenderSystem& screen = *engine_->system<RenderSystem>();
        if (const bool upright = turnScreenShown(screen.screenSize()); upright != turned_) {
            turned_ = upright;
            if (turned_) hold();
            else if (!hidden_) release();
        }
        if (turned_) {
            if (!hidden_) {
                collectTurnScreen(frame_, screen.screenSize(), screen.pixelRatio());
                renderer_->draw(frame_);
                SDL_GL_SwapWindow(window_);
            }
            return {true, 0.05};
        }
        if (clock_.paused()) return {true, 0.05};
        const double now = steady_.now();
        if (now + kEarly < nextDue_) return {true, nextDue_ - now};
        const double period = 1.0 / frameCap();
        // A late frame does not make the next ones hurry: the schedule restarts from now.
        nextDue_ = std::max(nextDue_ + period, now);
        engine_->frame();
        if (worthDrawing(*engine_)) {
            collectFrame(*engine_, frame_);
            renderer_->draw(frame_);
            SDL_GL_SwapWindow(window_);
        }
        return {true, std::max(0.0, nextDue_ - steady_.now())};
    }

    void close() override {
        if (engine_) {
            if (recorder_) recorder_->finish(*engine_);
            prefs(*engine_).flush();
            closeSoundDevice(*engine_);
            engine_->system<Input>()->detachSdl();
            engine_.reset();
        }
        renderer_.reset();
        if (context_) SDL_GL_DeleteContext(context_);
        context_ = nullptr;
        if (window_) SDL_DestroyWindow(window_);
        window_ = nullptr;
        if (sdl_) SDL_Quit();
        sdl_ = false;
    }

    void toBackground() override {
        if (!engine_) return;
        hidden_ = true;
        hold();
    }

    void toForeground() override {
        if (!engine_) return;
        hidden_ = false;
        if (turned_ || !clock_.paused()) return;
        release();
        // Back from the background: a level that was running shows its pause panel.
        if (const GameHooks& game = gameHooks(); game.backOnScreen) game.backOnScreen(*engine_);
    }

private:
    int frameCap() const {
        int cap = options_.frameCap;
        if (cap <= 0) cap = frameCapOf(*engine_);
        return cap == 30 ? 30 : 60;
    }

    // The game waits (hidden, or the turn screen up): its clock and sound stop, the on-screen controls
    // let go and the progress is saved.
    void hold() {
        if (clock_.paused()) return;
        clock_.pause();
        pauseSoundDevice(*engine_, true);
        engine_->system<Input>()->onScreen().releaseAll();
        prefs(*engine_).flush();
    }

    void release() {
        if (!clock_.paused()) return;
        clock_.resume();
        pauseSoundDevice(*engine_, false);
        nextDue_ = steady_.now();
    }

    // Screen pixels per CSS pixel, after every size change (a window moved to another display).
    void followPixelRatio(int drawableWidth) {
        int windowWidth = 0, windowHeight = 0;
        SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
        const float ratio = windowtarget::pixelRatio(drawableWidth, windowWidth);
        if (ratio > 0.0f) engine_->system<RenderSystem>()->setPixelRatio(ratio);
    }

    void handle(const SDL_Event& ev) {
        switch (ev.type) {
            case SDL_QUIT:
            case SDL_APP_TERMINATING:
                quit_ = true;
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                toBackground();
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                toForeground();
                break;
            case SDL_WINDOWEVENT:
                switch (ev.window.event) {
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN:
                        toBackground();
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN:  // after HIDDEN (a page's, too: it comes in pairs)
                        toForeground();
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: {
                        int w = 0, h = 0;
                        SDL_GL_GetDrawableSize(window_, &w, &h);
                        if (w <= 0 || h <= 0) break;
                        followPixelRatio(w);
                        // Written down too: a replay lays the screen out at the same frame.
                        if (recorder_)
                            recorder_->resize(*engine_, w, h);
                        else
                            engine_->system<RenderSystem>()->setScreenSize({w, h});
                        break;
                    }
                    default:
                        break;
                }
                break;
            default:
                break;
        }
    }

    WindowOptions options_;
    bool sdl_ = false;
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    std::unique_ptr<Renderer> renderer_;
    PausableClock clock_;
    std::unique_ptr<SessionRecorder> recorder_;  // declared after the clock it reads, before the engine
    SteadyClock steady_;
    std::unique_ptr<Engine> engine_;
    DrawFrame frame_;
    double nextDue_ = 0.0;
    bool quit_ = false;
    bool hidden_ = false;  // in the background
    bool turned_ = false;  // the turn screen is up
};

}  // namespace

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& error, int& status) {
    auto w = std::make_unique<SdlWindow>();
    if (!w->open(options, error, status)) return nullptr;
    return w;
}

int runWindowed(const WindowOptions& options) {
    std::string error;
    int status = -1;
    std::unique_ptr<GameWindow> window = GameWindow::open(options, error, status);
    if (!window) {
        if (status >= 0) return status;
        std::printf("No window (%s): running the splash headless for %d frames.\n", error.c_str(), options.run.frames);
        RunOptions run = options.run;
        run.scene = "0";
        return runHeadless(run);
    }
    return windowtarget::loop(std::move(window));
}

}  // namespace wh
