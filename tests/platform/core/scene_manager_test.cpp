// Scene loads: ordinary ones at the end of the frame, background ones a frame later, by name or build
// index; objects kept across loads survive; singletons of an unloaded scene read as none.
#include <gtest/gtest.h>

#include "platform/core/core.h"

using namespace wh;

namespace {
struct Singleton : Behaviour {
    // The handle is static, so it outlives scenes and engines. It reads as none once its object is
    // gone, which lets onCreate below hand the place to the next scene's script; while the holder
    // lives, later ones leave it alone.
    static inline Ref<Singleton> instance;
    void onCreate() override {
        if (!instance) instance = Ref<Singleton>(id());
    }
};

// Says when it is removed, and how many children its object's parent still holds then.
struct Leaving : Behaviour {
    static inline std::vector<std::string> order;
    void onRemoved() override {
        const SceneObject* parent = obj().parent().get();
        order.push_back(obj().name() + (parent ? "/" + std::to_string(parent->childCount()) : ""));
    }
};

struct SceneManagerTest : ::testing::Test {
    SceneManagerTest() {
        Log::clear();
        // The position in this list is the build index: Splash 0, Menu 1, Level 2.
        e.scenes().setBuildList({"Splash", "Menu", "Level"});
        // Each scene gets one root named after it, such as "MenuRoot", so a test can tell from the
        // objects which scene was built.
        e.scenes().setBuilder([this](Engine& eng, SceneId, const std::string& name) {
            built.push_back(name);
            eng.createObject(name + "Root")->addComponent<Singleton>();
            return true;
        });
    }
    Engine e;
    std::vector<std::string> built;
};

// Asks for a load from inside a frame callback, as a game script would. A negative index means
// there is nothing to ask for.
struct Loader : Behaviour {
    int index = -1;
    bool background = false;
    void onFrame() override {
        if (index < 0) return;
        if (background)
            scenes().loadBackground(index);
        else
            scenes().load(index);
        // Without this reset a loader that lives on during a background load would ask again in
        // the next frame.
        index = -1;
    }
};
}  // namespace

// A scene built at the end of a frame has had no first frame yet: not worth drawing until the next.
TEST_F(SceneManagerTest, AFreshlyBuiltSceneIsFreshOnlyUntilTheNextFrameBegins) {
    struct FirstFrame : Behaviour {
        bool had = false;
        void onFirstFrame() override { had = true; }
    };
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    EXPECT_FALSE(e.scenes().freshlyBuilt()) << "a scene loaded at start-up runs its first frame before any drawing";
    auto loader = e.createObject("L")->addComponent<Loader>();
    loader->index = 2;
    e.runFrames(1);
    ASSERT_EQ(e.scenes().activeName(), "Level");
    EXPECT_TRUE(e.scenes().freshlyBuilt());
    const auto script = e.find("LevelRoot")->addComponent<FirstFrame>();
    EXPECT_FALSE(script->had);
    e.runFrames(1);
    EXPECT_TRUE(script->had);
    EXPECT_FALSE(e.scenes().freshlyBuilt());
}

TEST_F(SceneManagerTest, OrdinaryLoadTakesEffectAtTheEndOfTheFrame) {
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    auto loader = e.createObject("L")->addComponent<Loader>();
    loader->index = 1;
    e.runFrames(1);
    EXPECT_EQ(e.scenes().activeName(), "Menu");
    EXPECT_EQ(e.scenes().activeBuildIndex(), 1);
    EXPECT_FALSE(loader);  // the old scene's objects are gone
    EXPECT_TRUE(e.find("MenuRoot"));
}

TEST_F(SceneManagerTest, BackgroundLoadLetsTheCurrentSceneRunOneMoreFrame) {
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    auto loader = e.createObject("L")->addComponent<Loader>();
    loader->index = 2;
    loader->background = true;
    e.runFrames(1);
    // The request was made during this frame, yet the old scene is still active at its end; the
    // switch comes with the second frame.
    EXPECT_EQ(e.scenes().activeName(), "Splash");
    EXPECT_TRUE(e.scenes().loading());
    e.runFrames(1);
    EXPECT_EQ(e.scenes().activeName(), "Level");
}

TEST_F(SceneManagerTest, SingletonOfAnUnloadedSceneReadsAsNoneAndTheNextTakesOver) {
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    // A separate copy of the handle, since the static one will point to Menu's script after the
    // next load.
    Ref<Singleton> first = Singleton::instance;
    ASSERT_TRUE(first);
    ASSERT_TRUE(e.scenes().loadNow("Menu"));
    EXPECT_FALSE(first);
    // Menu's script could only take the place because Splash's had already gone when its onCreate
    // ran.
    ASSERT_TRUE(Singleton::instance);
    EXPECT_EQ(Singleton::instance->obj().name(), "MenuRoot");
}

TEST_F(SceneManagerTest, KeptObjectsOutliveLoads) {
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    ObjectRef kept = e.createObject("Service");
    e.keepAcrossLoads(kept);
    // Two loads in a row, one by name and one by index, so the kept object has to survive more
    // than a single switch.
    e.scenes().load("Menu");
    e.runFrames(1);
    e.scenes().load(2);
    e.runFrames(1);
    EXPECT_TRUE(kept);
    EXPECT_EQ(e.find("Service"), kept);
}

TEST_F(SceneManagerTest, UnknownBuildIndexWarnsAndKeepsTheScene) {
    ASSERT_TRUE(e.scenes().loadNow("Splash"));
    // The list holds indices 0 to 2, so 7 and -1 miss it on either side, and each request gives
    // its own warning.
    e.scenes().load(7);
    e.scenes().load(-1);
    e.runFrames(1);
    EXPECT_EQ(e.scenes().activeName(), "Splash");
    EXPECT_EQ(Log::count("no scene at build index"), 2);
}

// A scene comes down in the reverse of the order it was built: the last root first, each object after
// everything under it, the last child first, each while its parent still holds it.
TEST_F(SceneManagerTest, AnUnloadTakesTheSceneDownInTheReverseOfItsBuild) {
    e.scenes().setBuilder([](Engine& eng, SceneId, const std::string& name) {
        if (name != "Level") return true;
        for (const char* root : {"A", "B"}) {
            ObjectRef r = eng.createObject(root);
            r->addComponent<Leaving>();
            for (const char* child : {"1", "2", "3"})
                eng.createObject(std::string(root) + child, r)->addComponent<Leaving>();
        }
        return true;
    });
    ASSERT_TRUE(e.scenes().loadNow("Level"));
    Leaving::order.clear();
    ASSERT_TRUE(e.scenes().loadNow("Menu"));
    EXPECT_EQ(Leaving::order, (std::vector<std::string>{"B3/3", "B2/2", "B1/1", "B", "A3/3", "A2/2", "A1/1", "A"}));
    EXPECT_FALSE(e.find("A"));
    EXPECT_TRUE(e.scene(e.activeSceneId())->roots.empty());
}
