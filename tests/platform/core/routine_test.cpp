// Routines wait in game time or real time and end with their object.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace wh;

namespace {
// Each mark pairs a label with the frame count at that moment, so a test can tell both how far a
// routine got and in which frame.
struct Waiter : Behaviour {
    std::vector<std::pair<std::string, long long>> marks;
    Routine gameWait(float s) {
        marks.push_back({"start", gameTime().frameCount});
        co_await wait(s);
        marks.push_back({"game", gameTime().frameCount});
    }
    Routine realWait(float s) {
        co_await waitRealtime(s);
        marks.push_back({"real", gameTime().frameCount});
    }
    Routine steps() {
        for (int i = 0; i < 3; ++i) {
            marks.push_back({"step", gameTime().frameCount});
            co_await nextFrame();
        }
    }
    Routine broken() {
        co_await nextFrame();
        ObjectRef none;
        // The empty handle throws here, inside a resumed routine rather than in startRoutine, so
        // the mark below is never written.
        none->setName("x");
        marks.push_back({"unreached", 0});
    }
};

struct RoutineTest : ::testing::Test {
    void SetUp() override { Log::clear(); }
    // The engine must be declared before w: members are initialised in this order, and w's
    // initialiser creates its object in e.
    Engine e;
    Ref<Waiter> w = e.createObject("W")->addComponent<Waiter>();
};
}  // namespace

TEST_F(RoutineTest, RunsAtOnceToItsFirstWaitThenResumesAfterGameTime) {
    w->startRoutine(w->gameWait(0.5f));
    ASSERT_EQ(w->marks.size(), 1u);  // ran up to the wait inside startRoutine
    e.runFrames(29);                 // 29/60 s < 0.5 s
    EXPECT_EQ(w->marks.size(), 1u);
    // The 30th frame brings game time to 30/60 = 0.5 s, which ends the wait.
    e.runFrames(1);
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_EQ(w->marks[1].first, "game");
}

TEST_F(RoutineTest, GameTimeWaitHoldsWhilePausedAndRealTimeWaitDoesNot) {
    e.setTimeScale(0.0f);
    w->startRoutine(w->gameWait(0.1f));
    w->startRoutine(w->realWait(0.1f));
    e.runFor(1.0);
    // One mark is gameWait's "start", written before its wait; the other is "real". A finished
    // game wait would have made it three.
    ASSERT_EQ(w->marks.size(), 2u);
    EXPECT_EQ(w->marks[1].first, "real");
    e.setTimeScale(1.0f);
    e.runFor(0.2);
    // At normal speed 0.2 s of game time covers the 0.1 s still to wait, and "game" is the third
    // mark.
    EXPECT_EQ(w->marks.size(), 3u);
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    w->startRoutine(w->steps());
    e.runFrames(5);
    ASSERT_EQ(w->marks.size(), 3u);
    // startRoutine writes this mark before any frame has run, so it shares count 0 with the next
    // one.
    EXPECT_EQ(w->marks[0].second, 0);
    EXPECT_EQ(w->marks[1].second, 0);  // frame 0's routine phase
    EXPECT_EQ(w->marks[2].second, 1);
}

TEST_F(RoutineTest, EndsWithItsObject) {
    w->startRoutine(w->gameWait(0.5f));
    // Removal takes effect at the end of the first frame below, long before the 0.5 s wait would
    // be over.
    e.destroy(w->object());
    e.runFor(1.0);  // must not resume into a removed script (ASan would see it)
    EXPECT_FALSE(w);
}

TEST_F(RoutineTest, EndsWhenItsSceneUnloads) {
    w->startRoutine(w->gameWait(0.5f));
    ASSERT_TRUE(e.scenes().loadNow("Next"));
    e.runFor(1.0);
    EXPECT_FALSE(w);
}

TEST_F(RoutineTest, MissingReferenceEndsTheRoutineWithOneWarning) {
    w->startRoutine(w->broken());
    // The routine fails on its first resume; the frames after that show that it is not resumed to
    // fail again.
    e.runFrames(3);
    EXPECT_EQ(Log::count("MissingReference in"), 1);
    EXPECT_TRUE(Log::contains(".routine"));
    EXPECT_TRUE(w->marks.empty());
}
