// Private to the autoplay: the bot, its finger and stick, and what it reads off the screen.
#pragma once
#include <chrono>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "game/autoplay/autoplay.h"
#include "platform/core/core.h"

namespace game::autoplay {

/// Ends the run: the message names the step and what the bot was stuck on.
struct Stuck : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// One objective as the HUD shows it: "TouchBench  3 / " with its counter "1".
struct Objective {
    bool touch = false;
    std::string kind;  // "Bench", "Pumpkin", "Barrel", "Ball", "Box"
    int target = 0;
    int count = 0;
    bool met() const { return count >= target; }
};

/// What the bot is after in a play scene.
struct Target {
    enum class Kind { None, Coin, Bone, Touch, Break } kind = Kind::None;
    wh::ObjectRef item;
};

class Bot {
public:
    Bot(wh::Engine& e, const AutoplayOptions& options);
    ~Bot();
    /// The whole route; the process exit status.
    int run(AutoplayReport* report = nullptr);

    // The finger, the stick and time ------------------------------------------------------------------
    /// A tap at a screen point, delivered through the input kit at the start of the next frame.
    void tap(glm::vec2 at);
    /// Taps the named button where the screen shows it; Stuck when no point of it takes a tap.
    void tapButton(std::string_view name);
    /// Whether some point of the named button takes a tap now.
    bool canTap(std::string_view name) const;
    /// The cat's stick, -1..1 each way (up is where the camera looks): a thumb dragged on the
    /// on-screen stick.
    void stick(glm::vec2 v);
    /// A finger held on the named button for `frames` frames (the jump button).
    void hold(std::string_view name, int frames);
    void step(int frames = 1);
    /// Runs frames until `done` holds; false after `seconds` of simulated time.
    template <class F>
    bool waitFor(F done, double seconds) {
        const double end = e_.time().realtime + seconds;
        while (!done()) {
            if (e_.time().realtime >= end) return false;
            step();
        }
        return true;
    }
    /// Taps the button, then waits for `done`: a panel that does not answer ends the run.
    template <class F>
    void tapUntil(std::string_view name, F done, double seconds, std::string_view what) {
        tapButton(name);
        if (!waitFor(done, seconds)) throw Stuck(std::string(what) + ": tapped " + std::string(name) + ", no answer");
    }

    // Reading the screen ------------------------------------------------------------------------------
    /// The object of that name in the active scene, shown or not (names are indexed once a scene).
    wh::ObjectRef named(std::string_view name) const;
    /// Looks at the play scene once: the cat and the items, coins and bones in view.
    void look();
    std::string scene() const;
    bool shown(std::string_view name) const;
    std::string text(std::string_view name) const;
    int coins() const;
    float hunger() const;
    std::vector<Objective> objectives() const;

    // Playing a scene (autoplay_play.cpp) ---------------------------------------------------------------
    /// Plays the level on screen until its completion panel shows. Stuck after the level limit.
    void playLevel(const std::string& where);
    /// Roams the free scene for `seconds`, breaking items and picking up coins.
    void roam(double seconds);

    // Output ------------------------------------------------------------------------------------------
    void progress(const std::string& stepName, const std::string& detail = {});
    /// With an album folder: draws the screen as a player sees it now into the next picture.
    void snapshot(std::string label);
    void note(const std::string& line) const;
    double wallSeconds() const;

private:
    // Route (autoplay.cpp).
    void toMenu();
    void menuTo(std::string_view view);
    void startLevel(int env, int level);
    void playEnvironment(int env);
    void playFree(int which);
    void earnCoins(int needed);
    void shop();
    void checkDress();
    bool reached(std::string_view sceneName) const;
    void leaveToMenu(std::string_view homeButton);

    // Play (autoplay_play.cpp).
    Target pick(const std::vector<Objective>& goals, bool level);
    bool countsFor(const std::string& name, const Objective& o) const;
    void drive(const Target& t);
    void steerTo(glm::vec3 at, float speed);
    bool facing(glm::vec3 at, float degrees) const;
    void pressFire();
    /// Whether another item stands between the cat and `item`, where attack would reach it first.
    bool inTheWay(wh::ObjectRef item) const;
    void answerPanels();

    struct Seen {
        wh::ObjectRef cat;
        std::vector<wh::ObjectRef> coins, bones, items, tables;
    };
    Seen seen_;
    mutable wh::SceneId indexed_ = 0;
    mutable std::unordered_map<std::string, wh::ObjectRef> names_;

    wh::Engine& e_;
    AutoplayOptions options_;
    struct Album;
    std::unique_ptr<Album> album_;
    std::chrono::steady_clock::time_point wallStart_;
    int levelsWon_ = 0;
    int steps_ = 0;
    std::string boughtCat_, boughtCollar_;

    // The current target and how the chase goes.
    wh::ObjectRef target_;
    double targetSince_ = 0.0;
    double bestDistance_ = 1e9;
    double lastProgress_ = 0.0;
    int stuckCount_ = 0;
    bool placed_ = false;  // standing off the target, turning to face it
    double dodgeUntil_ = 0.0;
    glm::vec2 dodgeWay_{0.0f};  // world direction (x, z) of the current dodge
    std::vector<std::pair<wh::ObjectRef, double>> skipped_;  // unreachable for now: until when
    double fireAt_ = 0.0;
    bool harvest_ = true;
    bool thumbDown_ = false;
    wh::SceneId thumbScene_ = 0;
    glm::vec2 thumbOrigin_{0.0f}, thumbAt_{0.0f};  // breaking items that count for nothing asked
};

}  // namespace game::autoplay
