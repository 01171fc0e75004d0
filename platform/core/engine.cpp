// The engine's pool, lifecycle and frame loop.
#include "platform/core/engine.h"
#include "platform/core/checks.h"

#include <cxxabi.h>
#include <cmath>

#include "platform/core/engine_internal.h"
#include "platform/core/reflect.h"

namespace wh {
namespace {
Engine* g_current = nullptr;
std::uint32_t g_generation = 0;  // process-wide, so ids of a finished engine never match a new one
std::uint32_t nextGeneration() { return ++g_generation; }
// Tolerance for time comparisons, so that a sum of frame times that rounds to just under a step or
// a wait's end still counts as having reached it.
constexpr double kStepEpsilon = 1e-9;

}  // namespace

// __cxa_demangle returns a malloc'd buffer, which must go back through free, or null on failure.
// In that case the raw name is used, and freeing null does nothing.
std::string demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

// Handles --------------------------------------------------------------------------------------------

SceneObject* detail::resolveObject(Id id) {
    // Handles resolve against the engine current at the moment of use, so with no engine running,
    // or with index 0, they read as none.
    return g_current && id.index ? EngineInternal::objectAt(*g_current, id) : nullptr;
}
Component* detail::resolveComponent(Id id) {
    return g_current && id.index ? EngineInternal::componentAt(*g_current, id) : nullptr;
}
void detail::throwMissing(const char* what) { throw MissingReference(std::string("the ") + what + " is none"); }
double detail::gameClockNow() { return g_current ? g_current->time().time : 0.0; }
double detail::realClockNow() { return g_current ? g_current->time().realtime : 0.0; }

ObjectRef ComponentRef::object() const {
    Component* c = get();
    return c ? c->object() : ObjectRef{};
}

// Components -----------------------------------------------------------------------------------------

Component::Component(const Component& other) : class_(other.class_), hooks_(other.hooks_), enabled_(other.enabled_) {}

std::string Component::typeName() const { return componentTypeName(*this); }

std::string componentTypeName(const Component& c) {
    if (c.classInfo()) return c.classInfo()->name;
    return demangle(typeid(c).name());
}

// Works without an engine too: the flag is then merely stored. Setting the same value again
// returns early.
void Component::setEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (Engine* eng = Engine::currentOrNull()) eng->enabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    const SceneObject* o = object().get();
    return enabled_ && o && o->activeInHierarchy();
}

void Behaviour::startRoutine(Routine r) { Engine::current().startRoutine(*this, std::move(r)); }
void Behaviour::stopRoutines() { Engine::current().stopRoutines(*this); }

// Engine ---------------------------------------------------------------------------------------------

Engine::Engine(EngineConfig config) : random_(config.seed), scenes_(*this) {
    // Engines nest: the one running before is remembered and becomes current again in the
    // destructor.
    previous_ = g_current;
    g_current = this;
    if (config.clock) {
        clock_ = config.clock;
    } else {
        ownClock_ = std::make_unique<VirtualClock>();
        clock_ = ownClock_.get();
    }
    // Both marks start at the present reading, so realtime counts from construction and the first
    // frame's delta covers the time since then.
    startReal_ = lastReal_ = clock_->now();
    assetsDir_ = config.assetsDir.empty() ? std::string(WH_SOURCE_DIR) + "/assets" : config.assetsDir;
    objects_.reserve(256);
    components_.reserve(512);
    persistentScene_ = createScene("KeepAcrossLoads", -1);
    activeScene_ = createScene("Untitled", -1);
}

Engine::~Engine() {
    // Scenes go first so that every component sees onRemoved while services still exist.
    while (!sceneList_.empty()) unloadScene(sceneList_.back().id);
    // The engine took ownership of these coroutine handles in startRoutine, so it must destroy the
    // ones still suspended.
    for (auto& r : routines_)
        if (r.h) r.h.destroy();
    routines_.clear();
    failures_.endAll();
    systems_.clear();
    // Restored last, so handles used by callbacks during the teardown still resolve to this
    // engine.
    g_current = previous_;
}

Engine& Engine::current() {
    if (!g_current) throw MissingReference("no engine is running");
    return *g_current;
}
Engine* Engine::currentOrNull() { return g_current; }

// Ids store the slot number plus one. For index 0 the unsigned subtraction wraps to the largest
// value and fails the size check. A slot gets a new generation when it is freed and again when it
// is reused, so an old id no longer matches and yields null.
SceneObject* Engine::objectAt(Id id) const {
    const std::uint32_t i = id.index - 1;
    if (i >= objects_.size()) return nullptr;
    const ObjSlot& s = objects_[i];
    return s.gen == id.gen ? s.obj.get() : nullptr;
}

Component* Engine::componentAt(Id id) const {
    const std::uint32_t i = id.index - 1;
    if (i >= components_.size()) return nullptr;
    const CompSlot& s = components_[i];
    return s.gen == id.gen ? s.comp.get() : nullptr;
}

void Engine::reportFailure(const Component& c, const char* callback, const std::exception& e) {
    failures_.failed(c.id(), componentTypeName(c), callback, e);
}

// Scenes ---------------------------------------------------------------------------------------------

SceneId Engine::createScene(std::string name, int buildIndex) {
    SceneInfo s;
    s.id = nextScene_++;
    s.name = std::move(name);
    s.buildIndex = buildIndex;
    sceneList_.push_back(std::move(s));
    return sceneList_.back().id;
}

const SceneInfo* Engine::scene(SceneId id) const {
    for (const auto& s : sceneList_)
        if (s.id == id) return &s;
    return nullptr;
}
SceneInfo* Engine::sceneMut(SceneId id) {
    for (auto& s : sceneList_)
        if (s.id == id) return &s;
    return nullptr;
}

// Closes one level of building and creates the scene's components only when no other build is
// open. Until then attach and activeChanged leave out the callbacks, so scripts do not see a
// partly built scene.
void Engine::finishBuild(SceneId id) {
    if (building_ > 0) --building_;
    if (building_ > 0) return;
    SceneInfo* s = sceneMut(id);
    if (!s) return;
    // A copy, because onCreate may add or remove roots while the loop runs.
    const std::vector<ObjectRef> roots = s->roots;
    for (const ObjectRef& r : roots)
        if (SceneObject* o = r.get()) createTree(*o);
}

void Engine::unloadScene(SceneId id) {
    SceneInfo* s = sceneMut(id);
    if (!s) return;
    // The last root first: each leaves the end of the list (see removeNow).
    const std::vector<ObjectRef> roots = s->roots;
    for (auto r = roots.rbegin(); r != roots.rend(); ++r)
        if (SceneObject* o = r->get()) removeNow(*o);
    // Looked up again by id: the callbacks run by removeNow may have changed the scene list, so
    // the pointer from above is not used here.
    for (auto it = sceneList_.begin(); it != sceneList_.end(); ++it)
        if (it->id == id) {
            sceneList_.erase(it);
            break;
        }
    // Systems hear of the unload after the scene's objects have gone and the scene has left the
    // list.
    for (auto& [type, sys] : systems_) sys->sceneUnloaded(*this, id);
}

void Engine::adoptAsRoot(SceneObject& o) {
    if (SceneInfo* s = sceneMut(o.scene_)) s->roots.push_back(o.self());
}

namespace {
// Searched from the end, where a teardown in reverse finds each object at once.
void eraseFromEnd(std::vector<ObjectRef>& v, ObjectRef r) {
    // A reverse iterator's base() points one past its element, hence the next(). In [a, b, c] with
    // it at b, it.base() is c and next(it).base() is b, the one to erase.
    if (const auto it = std::find(v.rbegin(), v.rend(), r); it != v.rend()) v.erase(std::next(it).base());
}
}  // namespace

void Engine::leaveRoots(SceneObject& o) {
    if (SceneInfo* s = sceneMut(o.scene_)) eraseFromEnd(s->roots, o.self());
}

void Engine::keepAcrossLoads(ObjectRef ref) {
    SceneObject* o = ref.get();
    if (!o) return;
    if (o->parent_) {
        Log::warning("keepAcrossLoads works on root objects only: " + o->name());
        return;
    }
    // Must come before scene_ changes, because leaveRoots finds the root list through it. The
    // descendants are moved too, since an object created under one of them takes its scene from
    // its parent.
    leaveRoots(*o);
    std::vector<SceneObject*> stack{o};
    while (!stack.empty()) {
        SceneObject* x = stack.back();
        stack.pop_back();
        x->scene_ = persistentScene_;
        for (const ObjectRef& c : x->children_)
            if (SceneObject* ch = c.get()) stack.push_back(ch);
    }
    adoptAsRoot(*o);
}

// Objects and components -----------------------------------------------------------------------------

ObjectRef Engine::newObject(std::string name, SceneId scene) {
    // Takes a free slot if there is one, else grows the pool. The object is held by pointer, so it
    // stays put when the slot vector reallocates, but an ObjSlot reference does not survive that.
    // The caller must still link the new object to a parent or a root list.
    std::uint32_t index;
    if (!freeObjects_.empty()) {
        index = freeObjects_.back();
        freeObjects_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(objects_.size());
        objects_.emplace_back();
    }
    ObjSlot& slot = objects_[index];
    slot.gen = nextGeneration();
    slot.obj = std::make_unique<SceneObject>();
    SceneObject& o = *slot.obj;
    // Index 0 means none, so slot 0 is handed out as index 1.
    o.id_ = Id{index + 1, slot.gen};
    o.name_ = std::move(name);
    o.scene_ = scene;
    return o.self();
}

ObjectRef Engine::createObject(std::string name, ObjectRef parent) {
    SceneObject* p = parent.get();
    ObjectRef ref = newObject(std::move(name), p ? p->scene_ : activeScene_);
    SceneObject& o = *ref;
    if (p) {
        o.parent_ = parent;
        o.worldKnown_ = false;
        p->children_.push_back(ref);
    } else {
        adoptAsRoot(o);
    }
    // A new object has no children yet, so setting its own flag is enough and no recursion is
    // needed.
    o.activeInHierarchy_ = p ? p->activeInHierarchy_ : true;
    return ref;
}

// Takes ownership of the component and gives it its identity. Outside a build, on an active
// object, onCreate runs before this returns; otherwise it waits for createTree at the end of the
// build or on activation.
ComponentRef Engine::attach(SceneObject& o, std::unique_ptr<Component> c) {
    std::uint32_t index;
    if (!freeComponents_.empty()) {
        index = freeComponents_.back();
        freeComponents_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(components_.size());
        components_.emplace_back();
    }
    CompSlot& slot = components_[index];
    slot.gen = nextGeneration();
    Component& comp = *c;
    slot.comp = std::move(c);
    comp.id_ = Id{index + 1, slot.gen};
    comp.owner_ = o.id_;
    // A copied component already carries the class_ of its source; only a freshly made one needs
    // the lookup.
    if (!comp.class_) comp.class_ = ClassRegistry::find(std::type_index(typeid(comp)));
    o.components_.push_back(comp.id_);
    const ComponentRef ref(comp.id_);
    if (building_ == 0 && o.activeInHierarchy_) createTree(o);
    return ref;
}

// Creates every not-yet-created component of the active part of the tree, parents first, then tells
// services which components went live.
void Engine::createTree(SceneObject& root) {
    if (!root.activeInHierarchy_ || root.removing_) return;
    const ObjectRef self = root.self();
    // A copy, since onCreate may add components to this object. Those are created at once by the
    // nested createTree in attach.
    const std::vector<Id> comps = root.components_;
    for (Id id : comps) {
        Component* c = componentAt(id);
        if (!c || c->created_) continue;
        // Set before the callback, so a nested createTree on this object skips the component and
        // onCreate runs only once.
        c->created_ = true;
        // Queued even when disabled; the passes check live_ and started_ themselves. The hooks_
        // bits keep a component out of the per-step lists whose callback its class does not
        // override.
        running_.push_back(id);
        if (c->hooks_ & kHookFixedStep) fixedRunning_.push_back(id);
        if (c->hooks_ & kHookFrame) frameRunning_.push_back(id);
        if (c->hooks_ & kHookAfterUpdates) afterRunning_.push_back(id);
        pendingStart_.push_back(id);
        invoke(*c, "onCreate", [&] { c->onCreate(); });
        // Resolved again by id, because onCreate may have led to the component's removal.
        if (Component* again = componentAt(id)) updateLive(*again);
    }
    SceneObject* o = self.get();
    if (!o) return;
    // Covers components created earlier, which the loop above skipped, for example when an object
    // is switched on again after gaining a new component.
    for (Id id : o->components_)
        if (Component* c = componentAt(id)) updateLive(*c);
    const std::vector<ObjectRef> children = o->children_;
    for (const ObjectRef& ch : children)
        if (SceneObject* x = ch.get()) createTree(*x);
}

// The one place where live_ changes. It derives the state from the flags and calls onLive only on
// a change, so calling it again is harmless. live_ is set before the callback, so a setEnabled
// inside onLive compares against the new state.
void Engine::updateLive(Component& c) {
    const bool live = c.created_ && !c.removing_ && c.isActiveAndEnabled();
    if (live == c.live_) return;
    c.live_ = live;
    invoke(c, live ? "onLive(true)" : "onLive(false)", [&] { c.onLive(live); });
}

void Engine::activeChanged(SceneObject& o) {
    const SceneObject* p = o.parent_.get();
    // The flags of the whole subtree are settled before any callback runs, so a script asking
    // about another object in it sees the final state.
    o.setActiveInHierarchyRecursive(p ? p->activeInHierarchy_ : true);
    if (building_ > 0) return;
    // Objects that went inactive leave the live world; newly active ones are created (first time) or
    // go live again.
    std::vector<ObjectRef> stack{o.self()};
    // Collected as handles, so objects removed by a callback are skipped later. Children are
    // pushed in reverse to be popped in order: A with children B and C gives A, B, C.
    std::vector<ObjectRef> order;
    while (!stack.empty()) {
        ObjectRef r = stack.back();
        stack.pop_back();
        SceneObject* x = r.get();
        if (!x) continue;
        order.push_back(r);
        for (auto it = x->children_.rbegin(); it != x->children_.rend(); ++it) stack.push_back(*it);
    }
    for (const ObjectRef& r : order) {
        SceneObject* x = r.get();
        if (!x) continue;
        if (x->activeInHierarchy_) {
            bool allCreated = true;
            for (Id id : x->components_)
                if (Component* c = componentAt(id); c && !c->created_) allCreated = false;
            if (!allCreated) {
                // createTree also updates the live state and descends into the children. When the
                // loop reaches those later, updateLive finds nothing changed.
                createTree(*x);
                continue;
            }
        }
        const std::vector<Id> comps = x->components_;
        for (Id id : comps)
            if (Component* c = componentAt(id)) updateLive(*c);
    }
}

void Engine::enabledChanged(Component& c) {
    if (building_ > 0) return;
    updateLive(c);
}

// Only marks and queues. The object and its components keep running until runRemovals at the end
// of the frame, and a second call returns early because of the flag.
void Engine::destroy(ObjectRef ref) {
    SceneObject* o = ref.get();
    if (!o || o->removing_) return;
    o->removing_ = true;
    removals_.push_back(ref);
}

void Engine::destroy(ComponentRef ref) {
    Component* c = ref.get();
    if (!c || c->removing_) return;
    c->removing_ = true;
    stopRoutines(*c);
    updateLive(*c);  // out of the live world at once, so services and per-frame calls drop it
    componentRemovals_.push_back(ref);
}

// removing_ is set first so that updateLive takes the component out of the live world, which makes
// onLive(false) come before onRemoved. For a component queued by destroy, the stop and the live
// update have already happened and change nothing.
void Engine::removeComponentNow(Component& c) {
    const Id id = c.id_;
    c.removing_ = true;
    stopRoutines(c);
    updateLive(c);
    invoke(c, "onRemoved", [&] { c.onRemoved(); });
    // onRemoved is game code and may have freed this component, so c must not be touched again
    // until the id resolves.
    Component* again = componentAt(id);
    if (!again) return;
    if (SceneObject* o = objectAt(again->owner_)) std::erase(o->components_, id);
    failures_.forget(id);
    const std::uint32_t i = id.index - 1;
    // The new generation turns outstanding handles to none before the slot is offered for reuse.
    components_[i].gen = nextGeneration();
    components_[i].comp.reset();
    freeComponents_.push_back(i);
    componentsFreed_ = true;
}

// A tree comes down in the reverse of the order it was built: the last child first, each object after
// everything under it. So each object leaves the end of its parent's list and each component the end of
// its service's list, and tearing down n objects costs n, not n * n.
void Engine::removeNow(SceneObject& o) {
    // The handle and the copied child list are needed because removing a child edits children_ and
    // runs callbacks, which may even remove this object.
    const ObjectRef self = o.self();
    o.removing_ = true;
    const std::vector<ObjectRef> children = o.children_;
    for (auto ch = children.rbegin(); ch != children.rend(); ++ch)
        if (SceneObject* x = ch->get()) removeNow(*x);
    SceneObject* me = self.get();
    if (!me) return;
    for (Id id : me->components_) {
        Component* c = componentAt(id);
        if (!c) continue;
        c->removing_ = true;
        stopRoutines(*c);
        updateLive(*c);
        invoke(*c, "onRemoved", [&] { c->onRemoved(); });
    }
    // The parent still exists here, as a tree is removed from the bottom up, so the object can be
    // unlinked while its own handle still resolves.
    if (SceneObject* p = me->parent_.get()) {
        eraseFromEnd(p->children_, self);
    } else {
        leaveRoots(*me);
    }
    freeObject(*me);
}

void Engine::freeObject(SceneObject& o) {
    for (Id id : o.components_) {
        const std::uint32_t i = id.index - 1;
        // The generation check passes over a component whose slot was already freed, and perhaps
        // reused by another one.
        if (i < components_.size() && components_[i].gen == id.gen) {
            failures_.forget(id);
            components_[i].gen = nextGeneration();
            components_[i].comp.reset();
            freeComponents_.push_back(i);
            componentsFreed_ = true;
        }
    }
    const std::uint32_t i = o.id_.index - 1;
    objects_[i].gen = nextGeneration();
    objects_[i].obj.reset();  // `o` is gone after this line
    freeObjects_.push_back(i);
}

void Engine::runRemovals() {
    // Removals requested while removing (an onRemoved that destroys) run in the same pass.
    for (std::size_t i = 0; i < componentRemovals_.size(); ++i)
        if (Component* c = componentRemovals_[i].get()) removeComponentNow(*c);
    componentRemovals_.clear();
    for (std::size_t i = 0; i < removals_.size(); ++i)
        if (SceneObject* o = removals_[i].get()) removeNow(*o);
    removals_.clear();
    if (!componentsFreed_) return;  // most frames remove nothing: no sweep over every component
    componentsFreed_ = false;
    // Callback lists hold ids, not pointers, so stale entries are merely skipped until this sweep
    // drops them. pendingStart_ is cleaned in frame.
    for (std::vector<Id>* list : {&running_, &fixedRunning_, &frameRunning_, &afterRunning_})
        std::erase_if(*list, [&](Id id) { return componentAt(id) == nullptr; });
}

// Routines -------------------------------------------------------------------------------------------

void Engine::startRoutine(Component& owner, Routine r) {
    // release hands the coroutine to the engine, which destroys it from here on. A routine that is
    // already empty is ignored.
    Routine::Handle h = r.release();
    if (!h) return;
    // Between frames the next frame is frameCount itself, so a routine started then may resume in it.
    const long long frame = inFrame_ ? time_.frameCount : time_.frameCount - 1;
    routines_.push_back({h, owner.id_, frame, false});
    // Run at once up to the first wait. The slot may move while it runs (a nested start), so look it up
    // by handle afterwards.
    RoutineSlot slot = routines_.back();
    const bool alive = resumeRoutine(slot);
    for (auto& s : routines_)
        if (s.h == h) {
            s.suspendedFrame = frame;
            if (!alive) s.dead = true;
        }
}

void Engine::stopRoutines(const Component& owner) {
    // Marks only, since the routine may be the one running right now; frame destroys dead ones
    // after its routine pass.
    for (auto& r : routines_)
        if (r.owner == owner.id_) r.dead = true;
}

// Returns whether the routine has more to do: false if its owner is gone, it threw, or it ran to
// its end. An exception is kept in the promise and thrown again here only to read it for the
// failure log.
bool Engine::resumeRoutine(RoutineSlot& r) {
    Component* owner = componentAt(r.owner);
    if (!owner) return false;
    r.h.resume();
    if (r.h.promise().error) {
        try {
            std::rethrow_exception(r.h.promise().error);
        } catch (const std::exception& e) {
            // The owner is looked up afresh, because the routine may have caused its removal
            // before throwing.
            if (Component* c = componentAt(r.owner)) reportFailure(*c, "routine", e);
        }
        return false;
    }
    failures_.succeeded(r.owner, "routine");
    return !r.h.done();
}

// Frame ----------------------------------------------------------------------------------------------

template <class F>
void Engine::forEachRunning(const std::vector<Id>& list, const char* callback, F&& f) {
    // Walks by index, because a callback that creates components can append to this very list and
    // move its storage.
    const std::size_t n = list.size();  // components created during the pass wait for the next one
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = componentAt(list[i]);
        // started_ keeps the per-step callbacks from running before onFirstFrame, and live_ drops
        // components disabled or destroyed earlier in the same pass.
        if (!c || !c->started_ || !c->live_) continue;
        invoke(*c, callback, [&] { f(*c); });
    }
}

void Engine::setTimeScale(float scale) {
    // NaN, infinity and negative values are refused and the old scale stays. Zero is valid and
    // pauses: game time stands still and no fixed steps come due, but onFrame and real-time waits
    // go on.
    if (!finite(scale) || scale < 0.0f) {
        refuse("engine", "time scale", shown(scale), shown(time_.timeScale));
        return;
    }
    time_.timeScale = scale;
}

// The order is a contract with scripts: time, first frames, fixed steps, onFrame, routines, the
// systems' afterRoutines, onAfterUpdates, then removals. Objects destroyed during the frame are
// therefore still there for the later passes.
void Engine::frame() {
    inFrame_ = true;
    scenes_.fresh_ = false;
    for (auto& [type, sys] : systems_) sys->beginFrame(*this);

    const double now = clock_->now();
    // A clock that steps back gives a delta of zero, not a negative one.
    const double realDt = std::max(0.0, now - lastReal_);
    lastReal_ = now;
    time_.realtime = now - startReal_;
    time_.unscaledDeltaTime = static_cast<float>(realDt);
    // The cap applies after scaling and only to game time. A long stall thus slows the game down
    // and does not make it catch up with a burst of fixed steps; unscaledDeltaTime keeps the full
    // length.
    time_.deltaTime = std::min(static_cast<float>(realDt) * time_.timeScale, Time::maxDeltaTime);
    time_.time += time_.deltaTime;

    // First frames: every created, enabled, live component that has not had one.
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        // The list's size is read anew on each turn, so a component created by an onFirstFrame
        // gets its own in the same frame.
        Component* c = componentAt(pendingStart_[i]);
        if (!c || c->started_ || !c->live_) continue;
        c->started_ = true;
        invoke(*c, "onFirstFrame", [&] { c->onFirstFrame(); });
    }
    // Components that are disabled or inactive stay queued and get their first frame once they go
    // live.
    std::erase_if(pendingStart_, [&](Id id) {
        const Component* c = componentAt(id);
        return !c || c->started_;
    });

    accumulator_ += time_.deltaTime;
    // At 1/60 s a frame, the first frame collects 0.0167 and runs no step; the second reaches
    // 0.0333, runs one and keeps 0.0133. The next four run one each, so six frames give five
    // steps. A frame longer than 0.04 s runs several.
    while (accumulator_ + kStepEpsilon >= Time::fixedDeltaTime) {
        accumulator_ -= Time::fixedDeltaTime;
        forEachRunning(fixedRunning_, "onFixedStep", [](Component& c) { c.onFixedStep(); });
        for (auto& [type, sys] : systems_) sys->fixedStep(*this, Time::fixedDeltaTime);
        for (auto& [type, sys] : systems_) sys->afterFixedStep(*this);
    }

    forEachRunning(frameRunning_, "onFrame", [](Component& c) { c.onFrame(); });

    // The count is fixed before the pass, so routines started by other routines are not visited
    // now. Nothing is erased until the pass ends, which keeps the index i valid across a resume.
    const std::size_t n = routines_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A copy, because a resumed routine may start another and move the vector. It is read
        // fresh for each index, so a routine stopped by an earlier one in this pass is skipped.
        RoutineSlot r = routines_[i];
        if (r.dead || r.suspendedFrame >= time_.frameCount) continue;  // never twice in one frame
        const RoutineWait& w = r.h.promise().wait;
        // A wait of another kind passes both checks and resumes on the next frame.
        if (w.kind == RoutineWait::Kind::GameTime && time_.time + kStepEpsilon < w.until) continue;
        if (w.kind == RoutineWait::Kind::RealTime && time_.realtime + kStepEpsilon < w.until) continue;
        const bool alive = resumeRoutine(r);
        routines_[i].suspendedFrame = time_.frameCount;
        if (!alive) routines_[i].dead = true;
    }
    for (auto& r : routines_)
        if (r.dead && r.h) {
            // Destroyed here, when no routine is on the call stack any more, so a routine may stop
            // itself while it runs.
            r.h.destroy();
            r.h = {};
        }
    std::erase_if(routines_, [](const RoutineSlot& r) { return !r.h; });

    for (auto& [type, sys] : systems_) sys->afterRoutines(*this);
    forEachRunning(afterRunning_, "onAfterUpdates", [](Component& c) { c.onAfterUpdates(); });

    runRemovals();
    scenes_.endOfFrame();
    for (auto& [type, sys] : systems_) sys->endFrame(*this);
    // Counted up at the end, so between frames frameCount is already the number of the coming
    // frame, which startRoutine relies on.
    ++time_.frameCount;
    inFrame_ = false;
}

void Engine::sceneLoading() {
    for (auto& [type, sys] : systems_) sys->sceneLoading(*this);
}

void Engine::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        // Only the engine's own virtual clock is advanced, by 1/60 s a frame; a clock given in the
        // config moves on its own terms.
        if (ownClock_) ownClock_->advance(1.0 / 60.0);
        frame();
    }
}

void Engine::runFor(double seconds) {
    // The small allowance prevents an extra frame from rounding: 0.05 s is three frames of 1/60 s,
    // even if their sum falls a hair short. With a supplied clock the loop ends only as that clock
    // advances.
    const double end = time_.realtime + seconds - 1e-9;
    while (time_.realtime < end) runFrames(1);
}

}  // namespace wh
