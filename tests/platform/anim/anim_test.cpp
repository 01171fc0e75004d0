// Animation controllers (parameters, states, root motion) and tweens, through platform/anim/anim.h.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/anim/anim.h"
#include "platform/core/core.h"
#include "platform/scene_io/scene_io.h"

using namespace wh;

namespace {
// Runs the engine frame by frame and checks animation controllers and tweens against numbers
// worked out by hand. The controller tests load a rig from JSON, set parameters and run frames, so
// that the rules pick states and root motion reaches a probe script. The tween tests move plain
// objects and watch their position and the completion callback. Frame counts stand for time
// throughout: 60 frames are one second at time scale 1. A parameter changes the state only once a
// frame runs, while play changes it at once.
constexpr float kFrame = 1.0f / 60.0f;

// The cat rig: "Grounded" while OnGround, "Airborne" while not, "Crouching" while Crouch; and on a
// second layer the visible cat's clips, with a one-shot jump start that returns to idle.
constexpr const char* kRigScene = R"({
  "scene": "Rig",
  "objects": [ { "name": "Rig", "components": [ {
    "type": "Animator", "rootMotionSpeed": 2.0, "rootTurnSpeed": 180,
    "floats": [ {"name": "Forward"}, {"name": "Turn"}, {"name": "Jump"}, {"name": "JumpLeg"} ],
    "bools": [ {"name": "OnGround", "value": true}, {"name": "Crouch"} ],
    "layers": [
      { "name": "Base", "entry": "Grounded",
        "states": [ {"name": "Grounded", "length": 1.0}, {"name": "Airborne", "length": 0.8},
                    {"name": "Crouching", "length": 1.2} ],
        "rules": [ {"state": "Airborne", "param": "OnGround", "test": "false"},
                   {"state": "Crouching", "param": "Crouch", "test": "true"},
                   {"state": "Grounded", "param": "OnGround", "test": "true"} ] },
      { "name": "Body",
        "states": [ {"name": "Idle"}, {"name": "Walk"},
                    {"name": "A_jump_start", "length": 0.5, "loop": false, "next": "Idle"} ],
        "rules": [ {"state": "Walk", "param": "Forward", "test": ">", "value": 0.1, "from": "Idle"},
                   {"state": "Idle", "param": "Forward", "test": "<=", "value": 0.1, "from": "Walk"} ] } ]
  } ] } ]
})";

// Records what the controller reports, once per call.
struct MotionProbe : Behaviour {
    int calls = 0;
    // No frame has this number, so the first report can't count as a repeat.
    long long lastFrame = -1;
    // Once true it stays true, so one check at the end covers the whole run.
    bool twiceInAFrame = false;
    glm::vec3 moved{0.0f};
    // The identity rotation; glm takes w first.
    glm::quat turned{1.0f, 0.0f, 0.0f, 0.0f};
    void onRootMotion(glm::vec3 d, glm::quat q) override {
        // Must compare before lastFrame is overwritten on the next line, or every call would look
        // like a repeat.
        twiceInAFrame |= gameTime().frameCount == lastFrame;
        lastFrame = gameTime().frameCount;
        ++calls;
        moved += d;
        // The new turn goes on the left, so it applies after the turns gathered so far.
        turned = q * turned;
    }
};

struct AnimTest : ::testing::Test {
    // Static because it runs while the fixture's members are still being initialised. The log is
    // cleared before the scene loads, so complaints about the rig's own data stay visible to the
    // tests.
    static ObjectRef load(Engine& e, const char* json) {
        installAnim(e);
        Log::clear();
        loadSceneText(e, json);
        return e.find("Rig");
    }
    // The order of these three matters: members are initialised as declared, cat needs the engine
    // and anim needs cat.
    Engine e;
    ObjectRef cat = load(e, kRigScene);
    Ref<Animator> anim = cat->getComponent<Animator>();
};
}  // namespace

// Parameters -----------------------------------------------------------------------------------------

TEST_F(AnimTest, ParametersStartAtTheirDefaultsAndKeepWhatIsSet) {
    // The rig gives OnGround the value true; Forward has no value there and reads 0.
    EXPECT_TRUE(anim->getBool("OnGround"));
    EXPECT_EQ(anim->getFloat("Forward"), 0.0f);
    anim->setFloat("Forward", 0.75f);
    anim->setBool("Crouch", true);
    EXPECT_EQ(anim->getFloat("Forward"), 0.75f);
    EXPECT_TRUE(anim->getBool("Crouch"));
    EXPECT_TRUE(Log::lines().empty()) << Log::lines().front().text;  // the rig's data is clean
}

TEST_F(AnimTest, UnknownNamesAndBadValuesWarnOnceAndChangeNothing) {
    anim->setFloat("Forward", 0.5f);
    // Each case pairs a faulty call with a text that its single warning must contain.
    struct Case {
        const char* what;
        std::function<void()> call;
    };
    const Case cases[] = {
        {"\"Forwarrd\"", [&] { anim->setFloat("Forwarrd", 1.0f); }},
        {"\"Crouch\"", [&] { anim->setFloat("Crouch", 1.0f); }},  // a bool is not a float
        {"\"Forward\"", [&] { anim->setBool("Forward", true); }},
        {"\"Forward\"", [&] { anim->setFloat("Forward", NAN); }},
        {"\"Forward\"", [&] { anim->setFloat("Forward", INFINITY, 0.1f, kFrame); }},
        {"\"Nope\"", [&] { anim->getFloat("Nope"); }},
        {"\"Flying\"", [&] { anim->play("Flying"); }},
        {"\"Flying\"", [&] { EXPECT_FALSE(anim->isInState("Flying")); }},
        {"layer 7", [&] { anim->play("Grounded", 7); }},
        {"speed refused", [&] { anim->setSpeed(-1.0f); }},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the count of one belongs to that call alone.
        Log::clear();
        c.call();
        EXPECT_EQ(Log::lines().size(), 1u) << c.what;
        EXPECT_TRUE(Log::contains(c.what)) << c.what;
    }
    // The values from before the faulty calls: 0.5 set above, the rest as the rig starts.
    EXPECT_EQ(anim->getFloat("Forward"), 0.5f);
    EXPECT_FALSE(anim->getBool("Crouch"));
    EXPECT_EQ(anim->currentState(0), "Grounded");
    EXPECT_EQ(anim->speed(), 1.0f);
}

TEST_F(AnimTest, DampedSetApproachesItsTargetWithinAboutTheDampTimeWithoutOvershoot) {
    float last = 0.0f;
    for (int i = 1; i <= 30; ++i) {  // 0.5 s of 60 Hz steps with a damp time of 0.1 s
        anim->setFloat("Forward", 1.0f, 0.1f, kFrame);
        const float v = anim->getFloat("Forward");
        // Strictly greater, so the value must still be creeping up at step 30 and may not settle
        // early.
        EXPECT_GT(v, last);
        EXPECT_LE(v, 1.0f);
        last = v;
        // Six steps of 1/60 s make up the damp time of 0.1 s.
        if (i == 6) {
            EXPECT_GT(v, 0.5f);  // most of the way after the damp time
        }
    }
    EXPECT_NEAR(last, 1.0f, 0.01f);
    // The third argument is the damp time, the fourth the time passed since the last call.
    anim->setFloat("Forward", 0.0f, 0.1f, 0.0f);  // no time passed: no change
    EXPECT_EQ(anim->getFloat("Forward"), last);
    anim->setFloat("Forward", -1.0f, 0.0f, kFrame);  // no damping: at once
    EXPECT_EQ(anim->getFloat("Forward"), -1.0f);
}

// States ---------------------------------------------------------------------------------------------

TEST_F(AnimTest, BaseLayerFollowsGroundAndCrouchRules) {
    EXPECT_TRUE(anim->isInState("Grounded"));
    struct Step {
        bool onGround, crouch;
        const char* state;
    };
    // The outcomes fit the order of the rules in the rig, where the first that holds wins. Off the
    // ground with Crouch set, Airborne comes before Crouching; on the ground with Crouch set,
    // Crouching comes before Grounded.
    const Step steps[] = {
        {false, false, "Airborne"}, {false, true, "Airborne"}, {true, true, "Crouching"}, {true, false, "Grounded"}};
    for (const Step& s : steps) {
        anim->setBool("OnGround", s.onGround);
        anim->setBool("Crouch", s.crouch);
        e.runFrames(1);
        EXPECT_EQ(anim->currentState(0), s.state) << s.onGround << s.crouch;
        EXPECT_TRUE(anim->isInState(s.state, 0));
    }
    // A rule that holds wins over play at the next frame; play alone switches at once.
    anim->play("Airborne", 0);
    EXPECT_TRUE(anim->isInState("Airborne"));
    // The last step left OnGround true and Crouch false, so the Grounded rule holds again.
    e.runFrames(1);
    EXPECT_TRUE(anim->isInState("Grounded"));
}

TEST_F(AnimTest, NormalizedTimeCountsClipsAtPlaybackSpeed) {
    e.runFrames(30);
    EXPECT_NEAR(anim->normalizedTime(0), 0.5f, 1e-4f);  // half of a 1 s clip
    anim->setSpeed(1.99f);
    // One second at speed 1.99 adds 1.99 clip lengths to the 0.5 already played, giving 2.49.
    e.runFrames(60);
    EXPECT_NEAR(anim->normalizedTime(0), 0.5f + 1.99f, 1e-3f);  // a looping state counts on past 1
    anim->setBool("OnGround", false);
    e.runFrames(1);
    // The frame that changes the state already advances it: 1/60 s times 1.99 over the 0.8 s clip
    // is about 0.041.
    EXPECT_NEAR(anim->normalizedTime(0), kFrame * 1.99f / 0.8f, 1e-4f);  // a new state starts at 0
    e.setTimeScale(0.0f);
    e.runFrames(10);
    EXPECT_NEAR(anim->normalizedTime(0), kFrame * 1.99f / 0.8f, 1e-4f);  // game time stands still
}

TEST_F(AnimTest, OneShotStatePlaysToItsEndThenMovesToItsNextState) {
    anim->play("A_jump_start");  // found on the second layer
    EXPECT_TRUE(anim->isInState("A_jump_start", 1));
    // 29 frames are about 0.483 s, one frame short of the clip's 0.5 s.
    e.runFrames(29);
    EXPECT_TRUE(anim->isInState("A_jump_start", 1));
    e.runFrames(1);  // 0.5 s clip
    EXPECT_TRUE(anim->isInState("Idle", 1));
    // Rules limited to a source state do not cut into the one-shot.
    anim->setFloat("Forward", 1.0f);
    // Forward is now above 0.1, but the Walk rule applies only from Idle, so the jump start goes
    // on.
    anim->play("A_jump_start", 1);
    e.runFrames(1);
    EXPECT_TRUE(anim->isInState("A_jump_start", 1));
    // 31 frames since play: 30 finish the clip and lead to Idle, from where the rule moves on to
    // Walk.
    e.runFrames(30);
    EXPECT_TRUE(anim->isInState("Walk", 1));
}

TEST_F(AnimTest, FaultyRulesAreReportedAndLeftOut) {
    Log::clear();
    loadSceneText(e, R"({ "objects": [ { "name": "Broken", "components": [ {
        "type": "Animator", "floats": [ {"name": "Forward"} ],
        "layers": [ { "states": [ {"name": "Idle"}, {"name": "Run", "length": 0} ],
                      "rules": [ {"state": "Fly", "param": "Forward", "test": ">", "value": 0.5},
                                 {"state": "Run", "param": "Speed", "test": ">", "value": 0.5},
                                 {"state": "Run", "param": "Forward", "test": "true"},
                                 {"state": "Run", "param": "Forward", "test": ">", "value": 0.5} ] } ] } ] } ] })");
    // The rules at fault name an unknown state, name an unknown parameter, and put a true/false
    // test on a float.
    EXPECT_EQ(Log::lines().size(), 4u);  // the length, and three of the four rules
    EXPECT_TRUE(Log::contains("\"Fly\""));
    EXPECT_TRUE(Log::contains("\"Speed\""));
    Ref<Animator> a = e.find("Broken")->getComponent<Animator>();
    a->setFloat("Forward", 1.0f);
    e.runFrames(1);
    // Run is also the state whose length of 0 was reported, so a bad length doesn't remove the
    // state.
    EXPECT_TRUE(a->isInState("Run"));  // the good rule works
}

// Root motion ----------------------------------------------------------------------------------------

TEST_F(AnimTest, RootMotionMovesAlongForwardInProportionToForwardAndSpeedOnceAFrame) {
    cat->setEulerAngles({0.0f, 90.0f, 0.0f});  // forward is +X
    Ref<MotionProbe> probe = cat->addComponent<MotionProbe>();
    anim->setApplyRootMotion(true);
    struct Case {
        float forward, speed;
    };
    // The expected distances are 2, 1, 3.98 and 0 metres.
    for (const Case c : {Case{1.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 1.99f}, Case{0.0f, 1.0f}}) {
        // Sums and counts start over for each case; twiceInAFrame is left alone so that it covers
        // all of them.
        probe->moved = glm::vec3(0.0f);
        probe->calls = 0;
        anim->setFloat("Forward", c.forward);
        anim->setSpeed(c.speed);
        e.runFrames(60);  // one second
        // Reports come each frame, even in the case where Forward is 0 and nothing moves.
        EXPECT_EQ(probe->calls, 60);
        const float metres = 2.0f * c.forward * c.speed;  // rootMotionSpeed 2 m/s
        EXPECT_NEAR(probe->moved.x, metres, 1e-3f) << c.forward << " " << c.speed;
        EXPECT_NEAR(probe->moved.z, 0.0f, 1e-4f);
    }
    EXPECT_FALSE(probe->twiceInAFrame);
    EXPECT_NEAR(cat->position().x, 0.0f, 1e-6f);  // reported, not applied: the script moves the body
}

TEST_F(AnimTest, RootMotionTurnsAboutUpAndStopsMovingWhileAirborne) {
    Ref<MotionProbe> probe = cat->addComponent<MotionProbe>();
    anim->setApplyRootMotion(true);
    anim->setFloat("Forward", 1.0f);
    anim->setFloat("Turn", 0.5f);
    anim->setBool("OnGround", false);
    // Turn 0.5 at 180 degrees a second gives 90 degrees in this one second.
    e.runFrames(60);
    // Exactly zero although Forward is 1: leaving the ground stops the travel but not the turning.
    EXPECT_EQ(probe->moved, glm::vec3(0.0f));
    const glm::vec3 heading = probe->turned * glm::vec3(0.0f, 0.0f, 1.0f);  // 90 degrees: +Z -> +X
    EXPECT_NEAR(heading.x, 1.0f, 1e-3f);
    EXPECT_NEAR(heading.y, 0.0f, 1e-4f);
}

TEST_F(AnimTest, NoRootMotionWhenItIsOffOrTheScriptIsDisabled) {
    Ref<MotionProbe> probe = cat->addComponent<MotionProbe>();
    // Sits on another object and stays enabled, to show that reports aren't sent to every script.
    Ref<MotionProbe> other = e.createObject("Other")->addComponent<MotionProbe>();
    anim->setFloat("Forward", 1.0f);
    e.runFrames(10);
    EXPECT_EQ(probe->calls, 0);
    anim->setApplyRootMotion(true);
    // Root motion is on from here, so only the disabled script can explain the missing calls.
    probe->setEnabled(false);
    e.runFrames(10);
    EXPECT_EQ(probe->calls, 0);
    EXPECT_EQ(other->calls, 0);  // only the controller's own object hears it
}

TEST_F(AnimTest, CopiedControllerStartsFromTheDefaults) {
    anim->setFloat("Forward", 0.9f);
    anim->setBool("OnGround", false);
    // Lets the original reach Airborne, so that a copy which took over its live state would show
    // it.
    e.runFrames(1);
    ObjectRef copy = e.instantiate(cat);
    Ref<Animator> a = copy->getComponent<Animator>();
    EXPECT_EQ(a->getFloat("Forward"), 0.0f);
    // Checked before any frame runs: the copy begins in the entry state by itself, not through a
    // rule.
    EXPECT_TRUE(a->isInState("Grounded"));
    EXPECT_TRUE(Log::lines().empty());
}

// Tweens ---------------------------------------------------------------------------------------------

namespace {
struct TweenTest : ::testing::Test {
    // Here the log is cleared after loading, so the tests see only what the tweens report.
    static ObjectRef load(Engine& e) {
        installAnim(e);
        loadSceneText(e, R"({ "objects": [ { "name": "Box" },
            { "name": "Parent", "position": [5, 0, 0], "children": [ { "name": "Child" } ] } ] })");
        Log::clear();
        return e.find("Box");
    }
    Engine e;
    ObjectRef box = load(e);
    int completions = 0;
    // Makes a completion callback that counts on the fixture. Several tweens may share the
    // counter, so a test can expect exact totals.
    std::function<void()> count() {
        return [this] { ++completions; };
    }
};
}  // namespace

TEST_F(TweenTest, EasingCurves) {
    struct Case {
        Ease ease;
        float t, value;
    };
    // Default at 0.5 is 1 - 0.5 * 0.5 = 0.75. BackIn is negative at its middle, which is the pull
    // away from the goal, and a time past 1 gives the end value.
    const Case cases[] = {{Ease::Default, 0.5f, 0.75f},      {Ease::Default, 1.0f, 1.0f}, {Ease::Linear, 0.25f, 0.25f},
                          {Ease::BackIn, 0.5f, -0.0876975f}, {Ease::BackIn, 1.0f, 1.0f},  {Ease::BackIn, 2.0f, 1.0f}};
    for (const Case& c : cases) EXPECT_NEAR(easeValue(c.ease, c.t), c.value, 1e-5f) << c.t;
}

TEST_F(TweenTest, BackInFirstMovesAwayThenLandsExactlyAndCompletesOnce) {
    const glm::vec3 goal{10.0f, 2.0f, 0.0f};
    box->setPosition({0.0f, 2.0f, 0.0f});
    const TweenId id = tweenMove(box, goal, 1.0f, Ease::BackIn, count());
    EXPECT_TRUE(tweenRunning(id));
    float lowest = 0.0f;
    // Stops one frame before the end, so the completion can be seen not to have come early.
    for (int i = 0; i < 59; ++i) {
        e.runFrames(1);
        lowest = std::min(lowest, box->position().x);
    }
    // Over a distance of 10, a dip of about -0.1 takes x to about -1, well below this limit.
    EXPECT_LT(lowest, -0.5f);  // pulled away from the goal first (the curve dips to about -0.1)
    EXPECT_EQ(completions, 0);
    e.runFrames(1);  // the 60th frame: one second
    // Compared exactly: the last step puts the object on the goal itself, without rounding left
    // over from the curve.
    EXPECT_EQ(box->position(), goal);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tweenRunning(id));
    // Further frames must neither move the object nor complete the tween again.
    e.runFrames(30);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(box->position(), goal);
}

TEST_F(TweenTest, ZeroDurationLandsAndCompletesInsideTheCall) {
    const TweenId id = tweenMove(box, {1.0f, 2.0f, 3.0f}, 0.0f, Ease::Default, count());
    EXPECT_EQ(box->position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(completions, 1);
    // Nothing is left running, so there is no tween for an id to name.
    EXPECT_TRUE(id.isNone());
    EXPECT_FALSE(isTweening(box));
}

TEST_F(TweenTest, LocalMoveIsRelativeToTheParent) {
    ObjectRef child = e.find("Parent/Child");
    tweenMoveLocal(child, {0.0f, 0.0f, 4.0f}, 0.5f, Ease::Default, count());
    // 15 frames are 0.25 s of 0.5 s; three quarters of 4 is 3.
    e.runFrames(15);  // halfway in time, three quarters of the way with ease-out quad
    EXPECT_NEAR(child->localPosition().z, 3.0f, 1e-3f);
    e.runFrames(15);
    EXPECT_EQ(child->localPosition(), glm::vec3(0.0f, 0.0f, 4.0f));
    // The parent stands at x = 5 without rotation or scale, so the world position is a plain sum.
    EXPECT_EQ(child->position(), glm::vec3(5.0f, 0.0f, 4.0f));
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TwoTweensOnOneObjectRunSideBySideAndBothComplete) {
    // The callbacks refer to this local list, so both tweens have to finish within the test.
    std::vector<std::string> order;
    tweenMove(box, {10.0f, 0.0f, 0.0f}, 1.0f, Ease::Linear, [&] { order.push_back("long"); });
    e.runFrames(30);
    // The second starts from where the first has taken the object, and wins while it runs.
    tweenMove(box, {0.0f, 0.0f, 10.0f}, 0.25f, Ease::Linear, [&] { order.push_back("short"); });
    // 15 frames are the whole 0.25 s of the second tween, while the first reaches frame 45 of 60
    // underneath.
    e.runFrames(15);
    EXPECT_NEAR(box->position().z, 10.0f, 1e-6f);
    EXPECT_EQ(order, std::vector<std::string>{"short"});
    e.runFrames(1);  // the first takes over where it stands in its own course
    // The first tween kept its own time: 46 of 60 frames give about 7.67, with no restart from
    // where the second ended.
    EXPECT_NEAR(box->position().x, 10.0f * 46.0f / 60.0f, 1e-3f);
    // A tween writes the whole position, so the z of 10 left by the second is gone after one
    // frame.
    EXPECT_EQ(box->position().z, 0.0f);
    // Frame 60 of the first tween, where it completes.
    e.runFrames(14);
    EXPECT_EQ(order, (std::vector<std::string>{"short", "long"}));
    EXPECT_EQ(box->position(), glm::vec3(10.0f, 0.0f, 0.0f));
}

TEST_F(TweenTest, PausedWhileTheTimeScaleIsZero) {
    tweenMove(box, {6.0f, 0.0f, 0.0f}, 1.0f, Ease::Linear, count());
    e.runFrames(30);
    e.setTimeScale(0.0f);
    // Two seconds of frames, longer than the tween itself, yet no game time passes.
    e.runFrames(120);
    EXPECT_NEAR(box->position().x, 3.0f, 1e-3f);
    EXPECT_EQ(completions, 0);
    e.setTimeScale(1.0f);
    e.runFrames(30);
    // The 30 frames from before the pause and these 30 make up the full second.
    EXPECT_EQ(box->position().x, 6.0f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, TweenOfARemovedObjectEndsSilently) {
    tweenMove(box, {6.0f, 0.0f, 0.0f}, 0.5f, Ease::Default, count());
    // The tween needs 30 frames, so the object goes away while it is under way.
    e.runFrames(5);
    e.destroy(box);
    e.runFrames(60);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Log::lines().empty());
    // The entry itself must be gone too, not just silent.
    EXPECT_EQ(e.system<Tweens>()->count(), 0);
}

TEST_F(TweenTest, CompletionThatMeetsARemovedObjectWarnsAndTheOthersGoOn) {
    ObjectRef gone = e.createObject("Gone");
    // The reference is captured by value and its object is destroyed before the tween ends, so the
    // failure occurs inside the completion.
    tweenMove(box, {1.0f, 0.0f, 0.0f}, 0.1f, Ease::Default, [gone] { gone->setActive(false); });
    ObjectRef other = e.createObject("Other");
    tweenMove(other, {2.0f, 0.0f, 0.0f}, 0.1f, Ease::Default, count());
    e.destroy(gone);
    // The tweens take 6 frames; the extra ones would reveal a second warning or completion.
    e.runFrames(10);
    EXPECT_EQ(Log::count("tween completion"), 1);
    EXPECT_TRUE(Log::contains("MissingReference"));
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(other->position().x, 2.0f);
}

TEST_F(TweenTest, CancelStopsInPlaceWithoutCompletion) {
    tweenMove(box, {6.0f, 0.0f, 0.0f}, 1.0f, Ease::Linear, count());
    tweenMoveLocal(box, {0.0f, 6.0f, 0.0f}, 1.0f, Ease::Linear, count());
    e.runFrames(30);
    // Taken halfway, so staying here differs from both jumping to a goal and going back.
    const glm::vec3 at = box->position();
    // The result is the number of tweens stopped; world and local moves are both included.
    EXPECT_EQ(cancelTweens(box), 2);
    e.runFrames(60);
    EXPECT_EQ(box->position(), at);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(isTweening(box));
}

TEST_F(TweenTest, RefusesNonFiniteInputAndNoneObject) {
    EXPECT_TRUE(tweenMove(box, {NAN, 0.0f, 0.0f}, 1.0f).isNone());
    EXPECT_TRUE(tweenMove(box, {1.0f, 0.0f, 0.0f}, INFINITY).isNone());
    EXPECT_EQ(Log::count("refused"), 2);
    EXPECT_FALSE(isTweening(box));
    // Bad numbers give a warning and an empty id, but an empty object reference throws.
    EXPECT_THROW(tweenMove(ObjectRef{}, {1.0f, 0.0f, 0.0f}, 1.0f), MissingReference);
}

TEST_F(TweenTest, StartedInAFrameItAdvancesFromTheNextOne) {
    struct Starter : Behaviour {
        int* done = nullptr;
        void onFirstFrame() override {
            // The completion takes a copy of the pointer, so it doesn't reach back into the script
            // when it runs.
            tweenMove(object(), {1.0f, 0.0f, 0.0f}, 1.0f, Ease::Linear, [d = done] { ++*d; });
        }
    };
    ObjectRef o = e.createObject("Starter");
    o->setActive(false);
    // The pointer has to be set before the first frame, because the tween started there copies it.
    o->addComponent<Starter>()->done = &completions;
    o->setActive(true);
    e.runFrames(1);  // starts here, moves not yet
    EXPECT_EQ(o->position().x, 0.0f);
    // 59 steps after the starting frame, one short of the full second. If the starting frame
    // counted as a step, the tween would complete here.
    e.runFrames(59);
    EXPECT_EQ(completions, 0);
    e.runFrames(1);  // one second after the start
    EXPECT_EQ(completions, 1);
}
