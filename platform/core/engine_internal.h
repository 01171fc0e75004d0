// The engine's internal face: the object pool and scene building that the scene loader, the
// scene manager and the engine services use. It promises nothing to scripts; only platform/ includes it.
#pragma once
#include <string>

#include "platform/core/engine.h"

namespace wh {

struct EngineInternal {
    /// The live object or component in a slot, or null (stale id, removed, or never made).
    static SceneObject* objectAt(const Engine& e, Id id) { return e.objectAt(id); }
    static Component* componentAt(const Engine& e, Id id) { return e.componentAt(id); }

    /// A new, empty scene; `buildIndex` -1 for one off the build list.
    static SceneId createScene(Engine& e, std::string name, int buildIndex) {
        return e.createScene(std::move(name), buildIndex);
    }
    /// While building, new objects and components are not created; finishBuild creates the scene's
    /// active objects in document order, parents before children.
    static void beginBuild(Engine& e) { e.beginBuild(); }
    static void finishBuild(Engine& e, SceneId id) { e.finishBuild(id); }
    /// Removes every object of the scene now (its routines end) and forgets the scene.
    static void unloadScene(Engine& e, SceneId id) { e.unloadScene(id); }
    /// Makes `id` the active scene: new objects without a parent go there.
    static void setActiveScene(Engine& e, SceneId id) { e.setActiveScene(id); }
    /// Where failed callbacks are reported (services whose callbacks belong to no component).
    static FailureLog& failures(Engine& e) { return e.failures_; }
};

}  // namespace wh
