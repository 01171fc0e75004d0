// The build list and scene loads: ordinary loads at the end of the frame, background loads a frame later.
#include "platform/core/engine.h"

namespace wh {

int SceneManager::buildIndexOf(std::string_view name) const {
    // Linear search for an exact match: a name listed twice gives its first index, an unlisted one
    // -1.
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == name) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> SceneManager::nameOf(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= build_.size()) {
        Log::warning("no scene at build index " + std::to_string(index));
        return std::nullopt;
    }
    return build_[static_cast<std::size_t>(index)];
}

// There is one pending slot, so a later request of either kind replaces the one still waiting.
void SceneManager::load(std::string_view name) { pending_ = Pending{std::string(name), 0}; }
void SceneManager::load(int index) {
    // A bad index only logs a warning and leaves an already pending load in place.
    if (auto n = nameOf(index)) load(*n);
}
// The count of 1 makes the first endOfFrame only decrement it; the second one loads.
void SceneManager::loadBackground(std::string_view name) { pending_ = Pending{std::string(name), 1}; }
void SceneManager::loadBackground(int index) {
    if (auto n = nameOf(index)) loadBackground(*n);
}

const SceneInfo& SceneManager::active() const {
    static const SceneInfo none;
    const SceneInfo* s = engine_.scene(engine_.activeSceneId());
    return s ? *s : none;
}

bool SceneManager::loadNow(std::string_view name) {
    Engine& e = engine_;
    e.sceneLoading();
    const std::string n(name);
    const int index = buildIndexOf(n);
    // The old scene goes first: its scripts' singletons read as none from here on.
    const SceneId old = e.activeSceneId();
    if (old != e.persistentSceneId()) e.unloadScene(old);
    // The index is -1 for a name outside the build list, which does not stop the load.
    const SceneId id = e.createScene(n, index);
    e.setActiveScene(id);
    bool ok = true;
    e.beginBuild();
    if (builder_) ok = builder_(e, id, n);
    // Runs even after a failed build, so each beginBuild is matched; the new scene stays active.
    e.finishBuild(id);
    if (!ok) Log::warning("scene " + n + " could not be loaded");
    return ok;
}

void SceneManager::endOfFrame() {
    if (!pending_) return;
    if (pending_->framesLeft > 0) {
        --pending_->framesLeft;
        return;
    }
    const std::string name = pending_->name;
    // Cleared before loading, so a request made during the build survives until the next
    // endOfFrame.
    pending_.reset();
    fresh_ = loadNow(name);
}

}  // namespace wh
