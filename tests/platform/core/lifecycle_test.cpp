// The engine calls scripts in one fixed order; these tests pin that order down.
#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/constants.hpp>

#include "platform/core/core.h"

using namespace wh;

namespace {
std::vector<std::string> g_calls;

struct Probe : Behaviour {
    std::string label = "p";
    void onCreate() override { g_calls.push_back(label + ".create"); }
    void onFirstFrame() override { g_calls.push_back(label + ".first"); }
    void onFixedStep() override { g_calls.push_back(label + ".fixed"); }
    void onFrame() override { g_calls.push_back(label + ".frame"); }
    void onAfterUpdates() override { g_calls.push_back(label + ".after"); }
};

Ref<Probe> addProbe(ObjectRef o, std::string label) {
    auto p = o->addComponent<Probe>();
    p->label = std::move(label);
    return p;
}

struct LifecycleTest : ::testing::Test {
    void SetUp() override {
        g_calls.clear();
        Log::clear();
    }
    Engine e;
};
}  // namespace

TEST_F(LifecycleTest, OneFrameRunsFirstFrameFixedFrameAfterInOrder) {
    ObjectRef o = e.createObject("A");
    o->setActive(false);
    addProbe(o, "a");
    o->setActive(true);  // creation happens inside setActive
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    g_calls.clear();
    // 1/60 s per frame: the first frame has no fixed step yet (0.0167 < 0.02), the second has one.
    e.runFrames(2);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.first", "a.frame", "a.after", "a.fixed", "a.frame", "a.after"}));
}

TEST_F(LifecycleTest, FixedStepsFollowGameTimeAtFiftyPerSecond) {
    ObjectRef o = e.createObject("A");
    addProbe(o, "a");
    e.runFrames(60);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.fixed"), 50);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.frame"), 60);
    g_calls.clear();
    e.setTimeScale(0.0f);
    e.runFrames(30);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.fixed"), 0);   // paused
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "a.frame"), 30);  // the frame loop goes on
}

TEST_F(LifecycleTest, DisabledScriptIsCreatedButGetsFirstFrameOnlyWhenEnabled) {
    ObjectRef o = e.createObject("A");
    o->setActive(false);
    auto p = addProbe(o, "a");
    p->setEnabled(false);
    e.runFrames(2);
    EXPECT_TRUE(g_calls.empty());  // inactive: not even created
    o->setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.create"}));
    e.runFrames(2);
    EXPECT_EQ(g_calls.size(), 1u);  // disabled: no first frame, no frames
    p->setEnabled(true);
    e.runFrames(1);
    EXPECT_EQ(g_calls[1], "a.first");
}

TEST_F(LifecycleTest, ChildrenOfAnInactiveParentAreCreatedWhenItTurnsOnParentsFirst) {
    ObjectRef root = e.createObject("Root");
    root->setActive(false);
    ObjectRef child = e.createObject("Child", root);
    ObjectRef off = e.createObject("Off", root);
    off->setActive(false);
    addProbe(child, "child");
    addProbe(root, "root");
    addProbe(off, "off");
    EXPECT_TRUE(g_calls.empty());
    root->setActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"root.create", "child.create"}));
}

TEST_F(LifecycleTest, AddComponentAtRunTimeCreatesAtOnce) {
    ObjectRef o = e.createObject("A");
    o->addComponent<Probe>();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.create"}));
}

TEST_F(LifecycleTest, RemovalHappensAtTheEndOfTheFrame) {
    struct Remover : Behaviour {
        ObjectRef victim;
        void onFrame() override {
            destroy(victim);
            stillThere = victim.valid();
        }
        bool stillThere = false;
    };
    ObjectRef v = e.createObject("Victim");
    addProbe(v, "victim");
    auto r = e.createObject("R")->addComponent<Remover>();
    r->victim = v;
    g_calls.clear();
    e.runFrames(1);
    EXPECT_TRUE(r->stillThere);
    EXPECT_FALSE(v);
    // The victim still had its frame and its after-updates in the frame it was removed.
    EXPECT_NE(std::find(g_calls.begin(), g_calls.end(), "victim.after"), g_calls.end());
}

TEST_F(LifecycleTest, MissingReferenceStopsOnlyThatCallbackWithOneWarning) {
    struct Broken : Behaviour {
        ObjectRef nothing;
        int before = 0, after = 0;
        void onFrame() override {
            ++before;
            nothing->setName("x");  // throws
            ++after;
        }
    };
    auto b = e.createObject("B")->addComponent<Broken>();
    registerClass<Broken>("Broken");
    addProbe(e.createObject("P"), "p");
    g_calls.clear();
    e.runFrames(2);
    EXPECT_EQ(b->before, 2);
    EXPECT_EQ(b->after, 0);
    EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "p.frame"), 2);  // the frame goes on
    EXPECT_EQ(Log::count("MissingReference in"), 1);                      // the second, same failure is only counted
    EXPECT_TRUE(Log::contains(".onFrame"));
}

// A script that keeps failing for one reason writes one warning, and the count once the run ends: when
// the callback works again, when it fails for another reason, when its scene goes.
TEST_F(LifecycleTest, RepeatedFailureWarnsOnceThenGivesItsCount) {
    struct Flaky : Behaviour {
        int mode = 0;  // 0 fails for want of a target, 1 works, 2 fails otherwise
        ObjectRef nothing;
        void onFrame() override {
            if (mode == 0) nothing->setName("x");
            if (mode == 2) throw std::runtime_error("no room");
        }
    };
    registerClass<Flaky>("Flaky");
    auto f = e.createObject("F")->addComponent<Flaky>();
    e.runFrames(600);
    EXPECT_EQ(Log::lines().size(), 1u);
    EXPECT_EQ(Log::count("MissingReference in Flaky.onFrame: "), 1);

    f->mode = 1;
    e.runFrames(3);
    ASSERT_EQ(Log::lines().size(), 2u);
    EXPECT_EQ(Log::lines()[1].level, LogLevel::Warning);
    EXPECT_NE(Log::lines()[1].text.find("Flaky.onFrame failed 600 times in a row (MissingReference: "),
              std::string::npos);

    f->mode = 0;  // failing again is a new run with a warning of its own
    e.runFrames(2);
    f->mode = 2;  // another reason: the old run's count, then the new warning
    e.runFrames(5);
    ASSERT_EQ(Log::lines().size(), 5u);
    EXPECT_NE(Log::lines()[3].text.find("failed 2 times in a row"), std::string::npos);
    EXPECT_EQ(Log::lines()[4].text, "Exception in Flaky.onFrame: no room");

    destroy(f->object());  // the script goes at the end of the frame (it fails once more): its count
    e.runFrames(1);
    ASSERT_EQ(Log::lines().size(), 6u);
    EXPECT_EQ(Log::lines()[5].text, "Flaky.onFrame failed 6 times in a row (Exception: no room)");
    e.runFrames(1);
    EXPECT_EQ(Log::lines().size(), 6u);
}

// Two scripts failing alike are two runs; one callback failing once says it once, with no count.
TEST_F(LifecycleTest, FailureRunsBelongToOneCallbackOfOneScript) {
    struct Broken : Behaviour {
        ObjectRef nothing;
        bool once = false;
        void onFrame() override {
            if (!once) nothing->setName("x");
        }
        void onAfterUpdates() override {
            once = true;
            nothing->setName("x");
        }
    };
    registerClass<Broken>("Broken2");
    e.createObject("A")->addComponent<Broken>();
    e.createObject("B")->addComponent<Broken>();
    e.runFrames(10);
    EXPECT_EQ(Log::count("MissingReference in Broken2.onFrame"), 2);
    EXPECT_EQ(Log::count("MissingReference in Broken2.onAfterUpdates"), 2);
    EXPECT_EQ(Log::count("failed"), 0);  // each onFrame failed once and then worked
    EXPECT_EQ(Log::lines().size(), 4u);
}

TEST_F(LifecycleTest, FindByNameAndTagSeesOnlyActiveObjects) {
    ObjectRef a = e.createObject("Coin");
    a->setTag("Coin");
    ObjectRef b = e.createObject("Coin");
    b->setTag("Coin");
    ObjectRef parent = e.createObject("Holder");
    ObjectRef hidden = e.createObject("Hidden", parent);
    hidden->setTag("Coin");
    parent->setActive(false);
    EXPECT_EQ(e.find("Coin"), a);
    EXPECT_FALSE(e.find("Hidden"));
    EXPECT_EQ(e.findWithTag("Coin"), a);
    EXPECT_EQ(e.findAllWithTag("Coin").size(), 2u);
    parent->setActive(true);
    EXPECT_EQ(e.find("Holder/Hidden"), hidden);
    EXPECT_EQ(e.findAllWithTag("Coin").size(), 3u);
}

TEST_F(LifecycleTest, TemplateCopyCarriesChildrenComponentsAndInnerReferences) {
    struct Linker : Behaviour {
        ObjectRef inner;
        ObjectRef outside;
        static void describe(Describe<Linker>& d) {
            d.field("inner", &Linker::inner).field("outside", &Linker::outside);
        }
    };
    registerClass<Linker>("Linker");
    registerClass<Probe>("Probe");
    ObjectRef world = e.createObject("World");
    ObjectRef tmpl = e.createObject("Template");
    ObjectRef part = e.createObject("Part", tmpl);
    auto l = tmpl->addComponent<Linker>();
    l->inner = part;
    l->outside = world;
    addProbe(part, "part");
    tmpl->setPosition({1, 2, 3});
    g_calls.clear();

    ObjectRef copy = e.instantiate(tmpl, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_EQ(g_calls, (std::vector<std::string>{"part.create"}));  // the copy's scripts are created
    ASSERT_EQ(copy->childCount(), 1);
    EXPECT_EQ(copy->child(0)->name(), "Part");
    EXPECT_EQ(copy->position(), glm::vec3(5, 0, 0));
    auto cl = copy->getComponent<Linker>();
    ASSERT_TRUE(cl);
    EXPECT_EQ(cl->inner, copy->child(0));  // points into the copy, not the template
    EXPECT_EQ(cl->outside, world);
}

// The per-step passes visit only classes that override the callback; a callback inherited from a
// script's own base class still counts, however the component was made.
TEST_F(LifecycleTest, InheritedAndSingleCallbacksRunInOrderHoweverTheComponentWasMade) {
    struct FrameOnly : Behaviour {
        std::string label;
        void onFrame() override { g_calls.push_back(label + ".frame"); }
    };
    struct Derived : FrameOnly {  // declares nothing itself
    };
    struct Quiet : Behaviour {};
    registerClass<Derived>("LifecycleDerived");
    registerClass<Quiet>("LifecycleQuiet");
    ObjectRef tmpl = e.createObject("Template");
    tmpl->setActive(false);
    tmpl->addComponent<Derived>()->label = "copied";
    ObjectRef copy = e.instantiate(tmpl, glm::vec3(0), glm::quat(1, 0, 0, 0));
    copy->setActive(true);

    ObjectRef o = e.createObject("A");
    o->addComponent<Derived>()->label = "added";
    o->addComponent<Quiet>();
    const ComponentRef made = o->addComponent(ClassRegistry::find("LifecycleDerived")->create());
    static_cast<Derived&>(*made.get()).label = "registered";
    addProbe(o, "probe");
    e.runFrames(1);
    g_calls.clear();
    e.runFrames(1);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"probe.fixed", "copied.frame", "added.frame", "registered.frame",
                                                 "probe.frame", "probe.after"}));
}

TEST_F(LifecycleTest, WorldTransformFollowsTheParentChain) {
    ObjectRef p = e.createObject("P");
    p->setPosition({10, 0, 0});
    p->setEulerAngles({0, 90, 0});
    ObjectRef c = e.createObject("C", p);
    c->setLocalPosition({0, 0, 1});  // one metre along the parent's forward
    EXPECT_NEAR(c->position().x, 11.0f, 1e-5f);
    EXPECT_NEAR(c->position().z, 0.0f, 1e-5f);
    EXPECT_NEAR(p->forward().x, 1.0f, 1e-5f);
    EXPECT_NEAR(p->right().z, -1.0f, 1e-5f);
    c->setParent({});  // keeps its world position
    EXPECT_NEAR(c->position().x, 11.0f, 1e-5f);
}

TEST_F(LifecycleTest, ReparentingUnderItselfOrADescendantIsRefusedAndKeepsTheTree) {
    ObjectRef a = e.createObject("A");
    ObjectRef b = e.createObject("B", a);
    ObjectRef c = e.createObject("C", b);
    c->setPosition({1, 2, 3});
    struct Case {
        ObjectRef child, parent;
        const char* line;
    };
    for (const Case& k : {Case{a, c, "'A': parent refused: 'C', itself or one of its children; kept no parent"},
                          Case{a, a, "'A': parent refused: 'A', itself or one of its children; kept no parent"},
                          Case{b, c, "'B': parent refused: 'C', itself or one of its children; kept 'A'"}}) {
        Log::clear();
        k.child->setParent(k.parent);
        EXPECT_EQ(Log::count(k.line), 1) << k.line;
        EXPECT_FALSE(a->parent());
        EXPECT_EQ(b->parent(), a);
        EXPECT_EQ(c->parent(), b);
        EXPECT_EQ(a->childCount(), 1);
        EXPECT_EQ(c->position(), glm::vec3(1, 2, 3));
    }
}

TEST_F(LifecycleTest, TimeScaleRefusesNonFiniteAndNegative) {
    e.setTimeScale(0.5f);
    for (float bad : {std::nanf(""), INFINITY, -1.0f}) e.setTimeScale(bad);
    EXPECT_EQ(e.time().timeScale, 0.5f);
    EXPECT_EQ(Log::count("time scale refused"), 3);
}

TEST_F(LifecycleTest, FrameTimeIsScaledAndCapped) {
    VirtualClock clock;
    EngineConfig config;
    config.clock = &clock;
    Engine slow(config);
    clock.advance(1.0);  // a one-second hitch
    slow.frame();
    EXPECT_FLOAT_EQ(slow.time().deltaTime, Time::maxDeltaTime);
    EXPECT_FLOAT_EQ(slow.time().unscaledDeltaTime, 1.0f);
    slow.setTimeScale(0.5f);
    clock.advance(0.1);
    slow.frame();
    EXPECT_FLOAT_EQ(slow.time().deltaTime, 0.05f);
}

TEST(Log, KeepsABoundedTailOfLines) {
    Log::setEcho(false);
    Log::clear();
    for (int i = 0; i < 50000; ++i) Log::plain(i == 49999 ? "last" : "NULL object");
    Log::setEcho(true);
    EXPECT_LE(Log::lines().size(), 20000u);
    EXPECT_EQ(Log::lines().back().text, "last");
    Log::clear();
}

// A child's place in the world follows every change above it, however far up and however it was
// made: each step reads the child first, so a place kept from before the change would show.
TEST_F(LifecycleTest, AChildsWorldPlaceFollowsEveryChangeAboveIt) {
    ObjectRef top = e.createObject("Top");
    ObjectRef mid = e.createObject("Mid", top);
    ObjectRef leaf = e.createObject("Leaf", mid);
    leaf->setLocalPosition({0, 0, 1});
    ObjectRef other = e.createObject("Other");
    other->setPosition({0, 10, 0});
    const auto near = [](glm::vec3 a, glm::vec3 b) { return glm::distance(a, b) < 1e-5f; };
    struct Step {
        const char* what;
        std::function<void()> change;
        glm::vec3 leafAt;
    };
    const Step steps[] = {
        {"the top moves", [&] { top->setPosition({5, 0, 0}); }, {5, 0, 1}},
        {"the middle turns a quarter about Y", [&] { mid->setLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0))); }, {6, 0, 0}},
        {"the top doubles in size", [&] { top->setLocalScale(glm::vec3(2)); }, {7, 0, 0}},
        {"the middle moves under another parent, keeping its local place", [&] { mid->setParent(other, false); }, {1, 10, 0}},
        {"the new parent moves", [&] { other->setPosition({0, 20, 0}); }, {1, 20, 0}},
    };
    for (const Step& s : steps) {
        (void)leaf->position();
        s.change();
        EXPECT_TRUE(near(leaf->position(), s.leafAt)) << s.what;
        EXPECT_TRUE(near(glm::vec3(leaf->localToWorld()[3]), s.leafAt)) << s.what;
    }
    // A copy placed under a parent stands where that parent is now.
    (void)leaf->position();
    ObjectRef copy = e.instantiate(mid, top);
    top->setPosition({0, 0, 3});
    EXPECT_TRUE(near(copy->child(0)->position(), glm::vec3(0, 0, 3) + glm::vec3(2, 0, 0))) << copy->child(0)->position().x;
}
