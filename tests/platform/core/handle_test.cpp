// Handles read as none once their object is removed or its scene is unloaded.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace wh;

namespace {
struct Marker : Behaviour {
    int value = 0;
};
}  // namespace

TEST(Handles, ReadAsNoneAfterRemovalAtEndOfFrame) {
    Engine e;
    ObjectRef o = e.createObject("Box");
    Ref<Marker> m = o->addComponent<Marker>();
    m->value = 3;
    e.destroy(o);
    EXPECT_TRUE(o);  // removal waits for the end of the frame
    EXPECT_TRUE(m);
    e.runFrames(1);
    EXPECT_FALSE(o);
    EXPECT_FALSE(m);
    EXPECT_THROW(o->name(), MissingReference);
    EXPECT_THROW(m->value, MissingReference);
}

TEST(Handles, ReusedSlotDoesNotRevive) {
    Engine e;
    ObjectRef a = e.createObject("A");
    e.destroy(a);
    e.runFrames(1);
    ObjectRef b = e.createObject("B");
    EXPECT_EQ(a.id().index, b.id().index);  // the slot is reused ...
    EXPECT_FALSE(a);                        // ... but the old handle stays none
    EXPECT_TRUE(b);
}

TEST(Handles, FromAFinishedEngineAreNone) {
    ObjectRef stale;
    {
        Engine e;
        stale = e.createObject("Gone");
    }
    Engine e2;
    ObjectRef fresh = e2.createObject("Fresh");
    EXPECT_FALSE(stale);
    EXPECT_TRUE(fresh);
}

TEST(Handles, ZeroInitialisedIsNone) {
    Engine e;
    ObjectRef none;
    Ref<Marker> m;
    EXPECT_FALSE(none);
    EXPECT_FALSE(m);
    EXPECT_THROW(*none, MissingReference);
}

TEST(Handles, ListPastItsEndThrowsMissingReference) {
    std::vector<int> v{1, 2};
    EXPECT_EQ(at(v, 1), 2);
    EXPECT_THROW(at(v, 2), MissingReference);
    EXPECT_THROW(at(v, -1), MissingReference);
}

TEST(Handles, RemovedComponentLeavesItsObjectAtTheEndOfTheFrame) {
    struct Counter : Behaviour {
        int frames = 0;
        void onFrame() override { ++frames; }
        Routine forever() {
            for (;;) co_await nextFrame();
        }
    };
    Engine e;
    ObjectRef o = e.createObject("Item");
    Ref<Counter> c = o->addComponent<Counter>();
    c->startRoutine(c->forever());
    e.runFrames(2);
    e.destroy(c);
    EXPECT_FALSE(o->getComponent<Counter>());  // gone for lookups at once ...
    EXPECT_TRUE(c);                            // ... and from the pool at the end of the frame
    e.runFrames(1);
    EXPECT_FALSE(c);
    EXPECT_TRUE(o);
    EXPECT_TRUE(o->componentIds().empty());
    Ref<Counter> again = o->addComponent<Counter>();  // a fresh one can take its place
    e.runFrames(2);
    EXPECT_EQ(again->frames, 2);
}
