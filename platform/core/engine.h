// The engine as scripts and services see it: objects, scenes, the frame loop in its fixed order, time
// and random numbers. One engine runs at a time; Engine::current() reaches it. What only the engine's
// own loaders and services may touch (the pool, scene building) is in engine_internal.h.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/detail/failure_log.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/routine.h"
#include "platform/core/time.h"

namespace wh {

class Engine;
struct EngineInternal;

/// A service hooked into the frame loop (physics, input, tweens, audio, drawing). Every hook is optional.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    /// Before anything else in the frame (input is read here).
    virtual void beginFrame(Engine&) {}
    /// Inside each fixed step, after the scripts' onFixedStep: advance the world by `dt` seconds.
    virtual void fixedStep(Engine&, float /*dt*/) {}
    /// Inside each fixed step, after every system's fixedStep (collision-begin events are sent here).
    virtual void afterFixedStep(Engine&) {}
    /// After the routines of the frame, before onAfterUpdates (tweens run here).
    virtual void afterRoutines(Engine&) {}
    /// Last in the frame, after removals and scene loads (drawing, audio mixing).
    virtual void endFrame(Engine&) {}
    /// A scene was unloaded; its objects are already gone.
    virtual void sceneUnloaded(Engine&, SceneId) {}
    /// A scene is about to load, before the old one goes (the preferences store writes through here).
    virtual void sceneLoading(Engine&) {}
};

struct EngineConfig {
    std::uint64_t seed = 1;        ///< the run's random seed
    const Clock* clock = nullptr;  ///< null: the engine's own virtual clock (headless)
    std::string assetsDir;         ///< folder with scenes/ and prefabs/; empty: the source tree's assets/
};

/// A loaded scene.
struct SceneInfo {
    SceneId id = 0;
    std::string name;
    int buildIndex = -1;
    std::vector<ObjectRef> roots;  ///< in document order
};

/// Builds a scene's objects (the scene file loader installs one). Runs with creation deferred; returns
/// false when the scene could not be built (the loader has logged why).
using SceneBuilder = std::function<bool(Engine&, SceneId, const std::string& name)>;

/// The build list and scene loading: ordinary loads take effect at the end of the frame; background
/// loads let the current scene run until the new one is ready (the end of the next frame).
class SceneManager {
public:
    explicit SceneManager(Engine& e) : engine_(e) {}
    void setBuildList(std::vector<std::string> names) { build_ = std::move(names); }
    const std::vector<std::string>& buildList() const { return build_; }
    /// -1 when the name is not on the build list.
    int buildIndexOf(std::string_view name) const;
    void setBuilder(SceneBuilder b) { builder_ = std::move(b); }

    void load(std::string_view name);
    void load(int buildIndex);
    void loadBackground(std::string_view name);
    void loadBackground(int buildIndex);
    /// Loads at once (start-up, tests); false when it could not be built.
    bool loadNow(std::string_view name);
    bool loading() const { return pending_.has_value(); }
    /// True from the end of the frame that built the active scene until the next frame begins: its
    /// scripts have not had their first frame, so nothing of it is laid out or placed yet.
    bool freshlyBuilt() const { return fresh_; }

    const SceneInfo& active() const;
    const std::string& activeName() const { return active().name; }
    int activeBuildIndex() const { return active().buildIndex; }

private:
    friend class Engine;
    struct Pending {
        std::string name;
        int framesLeft;
    };
    std::optional<std::string> nameOf(int index) const;
    void endOfFrame();
    Engine& engine_;
    std::vector<std::string> build_;
    SceneBuilder builder_;
    std::optional<Pending> pending_;
    bool fresh_ = false;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /// The running engine; throws MissingReference when there is none.
    static Engine& current();
    static Engine* currentOrNull();

    // Objects -------------------------------------------------------------------------------------
    /// A new active object in the parent's scene (or the active scene), created at once.
    ObjectRef createObject(std::string name, ObjectRef parent = {});
    /// Copies an object with its children and components (references inside the copy point at the
    /// copy); the copies' scripts are created before this returns, if the copy is active.
    ObjectRef instantiate(ObjectRef source, ObjectRef parent = {});
    ObjectRef instantiate(ObjectRef source, glm::vec3 position, glm::quat rotation, ObjectRef parent = {});
    /// Removes the object and its descendants at the end of the frame.
    void destroy(ObjectRef object);
    /// Takes one component off its object at the end of the frame; from now on getComponent no longer
    /// finds it, and its routines end.
    void destroy(ComponentRef component);
    /// The first active object with this name, or a path "Root/Child" from a root; none if missing.
    ObjectRef find(std::string_view nameOrPath) const;
    ObjectRef findWithTag(std::string_view tag) const;
    std::vector<ObjectRef> findAllWithTag(std::string_view tag) const;
    /// Moves a root object into the scene that outlives every load.
    void keepAcrossLoads(ObjectRef object);
    /// Every live component of type T in creation order (slow: tests and tools).
    template <class T>
    std::vector<Ref<T>> findComponents() const;

    // Frame ---------------------------------------------------------------------------------------
    /// One frame at the clock's current time.
    void frame();
    /// Headless: advance the virtual clock by 1/60 s and run a frame, n times.
    void runFrames(int n);
    /// Runs frames until `seconds` of real (virtual) time have passed.
    void runFor(double seconds);
    /// Non-null when the engine runs on its own virtual clock.
    VirtualClock* virtualClock() { return ownClock_.get(); }
    const Time& time() const { return time_; }
    /// NaN, infinite or negative scales are refused with a warning.
    void setTimeScale(float scale);
    Random& random() { return random_; }
    SceneManager& scenes() { return scenes_; }
    const SceneManager& scenes() const { return scenes_; }
    const std::string& assetsDir() const { return assetsDir_; }
    void requestQuit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Systems -------------------------------------------------------------------------------------
    template <class T>
    T& addSystem(std::unique_ptr<T> s) {
        T& ref = *s;
        systems_.push_back({std::type_index(typeid(T)), std::move(s)});
        return ref;
    }
    template <class T>
    T* system() const {
        for (auto& [type, s] : systems_)
            if (type == std::type_index(typeid(T))) return static_cast<T*>(s.get());
        return nullptr;
    }

    /// Calls `f` as the callback `callback` of component `c`: a MissingReference (or any other
    /// exception) stops that callback with one warning line naming script and callback; the same
    /// failure again is counted, not written (see FailureLog).
    template <class F>
    void invoke(Component& c, const char* callback, F&& f) {
        const Id id = c.id();
        try {
            f();
        } catch (const std::exception& e) {
            reportFailure(c, callback, e);
            return;
        }
        failures_.succeeded(id, callback);
    }

    // Scenes --------------------------------------------------------------------------------------
    /// The loaded scene with this id, or null.
    const SceneInfo* scene(SceneId id) const;
    SceneId activeSceneId() const { return activeScene_; }
    /// The scene of objects that outlive every load.
    SceneId persistentSceneId() const { return persistentScene_; }

private:
    friend class SceneObject;
    friend class Component;
    friend class Behaviour;
    friend class SceneManager;
    friend struct EngineInternal;

    // The scene loader and the services reach the pool and scene building through EngineInternal
    // (engine_internal.h); objects, components and the scene manager call the rest as friends.
    void reportFailure(const Component& c, const char* callback, const std::exception& e);
    SceneId createScene(std::string name, int buildIndex);
    void beginBuild() { ++building_; }
    void finishBuild(SceneId id);
    void unloadScene(SceneId id);
    void setActiveScene(SceneId id) { activeScene_ = id; }
    void sceneLoading();
    SceneObject* objectAt(Id id) const;
    Component* componentAt(Id id) const;
    ComponentRef attach(SceneObject& o, std::unique_ptr<Component> c);
    void activeChanged(SceneObject& o);
    void enabledChanged(Component& c);
    void adoptAsRoot(SceneObject& o);
    void leaveRoots(SceneObject& o);
    void startRoutine(Component& owner, Routine r);
    void stopRoutines(const Component& owner);

    struct ObjSlot {
        std::unique_ptr<SceneObject> obj;
        std::uint32_t gen = 0;
    };
    struct CompSlot {
        std::unique_ptr<Component> comp;
        std::uint32_t gen = 0;
    };
    struct RoutineSlot {
        Routine::Handle h;
        Id owner;
        long long suspendedFrame = 0;
        bool dead = false;
    };

    ObjectRef newObject(std::string name, SceneId scene);
    void createTree(SceneObject& root);
    void updateLive(Component& c);
    void removeNow(SceneObject& o);
    void freeObject(SceneObject& o);
    void removeComponentNow(Component& c);
    void runRemovals();
    bool resumeRoutine(RoutineSlot& r);
    template <class F>
    void forEachRunning(const std::vector<Id>& list, const char* callback, F&& f);
    ObjectRef findInTree(const SceneObject& o, std::string_view name) const;
    void collectTag(const SceneObject& o, std::string_view tag, std::vector<ObjectRef>& out, bool first) const;
    ObjectRef copyTree(const SceneObject& src, SceneId scene, std::vector<std::pair<Id, Id>>& objMap,
                       std::vector<std::pair<Id, Id>>& compMap);
    SceneInfo* sceneMut(SceneId id);

    Engine* previous_ = nullptr;
    std::unique_ptr<VirtualClock> ownClock_;
    const Clock* clock_ = nullptr;
    double lastReal_ = 0.0;
    double startReal_ = 0.0;
    double accumulator_ = 0.0;
    Time time_;
    Random random_;
    SceneManager scenes_;
    std::string assetsDir_;
    bool quit_ = false;
    int building_ = 0;
    bool inFrame_ = false;

    std::vector<ObjSlot> objects_;
    std::vector<std::uint32_t> freeObjects_;
    std::vector<CompSlot> components_;
    std::vector<std::uint32_t> freeComponents_;
    std::vector<Id> running_;  // created components, in creation order
    // The same, kept to those whose class overrides each per-step callback.
    std::vector<Id> fixedRunning_, frameRunning_, afterRunning_;
    bool componentsFreed_ = false;  // since the lists above were last swept
    std::vector<Id> pendingStart_;  // created, first frame not yet run
    std::vector<ObjectRef> removals_;
    std::vector<ComponentRef> componentRemovals_;
    std::vector<RoutineSlot> routines_;
    std::vector<SceneInfo> sceneList_;
    SceneId activeScene_ = 0;
    SceneId persistentScene_ = 0;
    SceneId nextScene_ = 1;
    std::vector<std::pair<std::type_index, std::unique_ptr<EngineSystem>>> systems_;
    FailureLog failures_;
};

template <class T>
std::vector<Ref<T>> Engine::findComponents() const {
    std::vector<Ref<T>> out;
    for (Id id : running_)
        if (Component* c = componentAt(id); c && dynamic_cast<T*>(c)) out.push_back(Ref<T>(id));
    return out;
}

}  // namespace wh
