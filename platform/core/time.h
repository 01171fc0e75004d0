// Clocks and game time. The engine never reads the wall clock directly: a clock is handed to it.
#pragma once
#include <chrono>

namespace wh {

/// A source of real time in seconds. Injected into the engine.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

/// The machine's steady clock.
class SteadyClock final : public Clock {
public:
    double now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

/// A clock that moves only when told; headless runs advance it 1/60 s per frame.
class VirtualClock final : public Clock {
public:
    double now() const override { return t_; }
    void advance(double seconds) { t_ += seconds; }

private:
    double t_ = 0.0;
};

/// The engine's view of time for the current frame. All values in seconds.
struct Time {
    static constexpr float fixedDeltaTime = 0.02f;  ///< one physics step of game time
    static constexpr float maxDeltaTime = 0.1f;     ///< cap on a frame's game time

    float timeScale = 1.0f;          ///< 0 pauses fixed steps, game-time waits and tweens
    float deltaTime = 0.0f;          ///< game time of this frame: real frame time x scale, capped
    float unscaledDeltaTime = 0.0f;  ///< real time of this frame
    double time = 0.0;               ///< game time since the engine started
    double realtime = 0.0;           ///< real time since the engine started
    long long frameCount = 0;        ///< frames run so far
};

}  // namespace wh
