// Animation controllers: parameters, states and their rules, root motion; the system that runs them
// once a frame.
#include <algorithm>
#include <cmath>

#include "platform/anim/anim.h"
#include "platform/core/checks.h"
#include "platform/core/engine_internal.h"
#include "platform/core/log.h"

namespace wh {

/// Runs every live Animator once a frame, after the routines, in the order they went live.
class AnimatorSystem : public EngineSystem {
public:
    // Duplicates are not looked for: an id listed twice would be stepped twice a frame.
    void add(Id id) { live_.push_back(id); }
    void remove(Id id) {
        // Marked, not erased: this may run inside the frame's pass over the list.
        for (Id& x : live_)
            if (x == id) x = Id{};
        dirty_ = true;
    }
    void afterRoutines(Engine& e) override {
        const float dt = e.time().deltaTime;
        const std::size_t n = live_.size();  // controllers that go live during the pass start next frame
        for (std::size_t i = 0; i < n; ++i) {
            // Copied, not referenced: step runs callbacks that may bring another Animator live,
            // and the push_back in add can move the list's storage.
            const Id id = live_[i];
            // Also catches a controller that an earlier one's callback switched off during this
            // same pass.
            if (id.isNone()) continue;
            if (auto* a = static_cast<Animator*>(EngineInternal::componentAt(e, id))) a->step(e, dt);
        }
        // Compacting waits until the loop is over, since erasing inside it would shift the ids
        // that are still to be visited.
        if (dirty_) {
            std::erase_if(live_, [](Id id) { return id.isNone(); });
            dirty_ = false;
        }
    }

private:
    std::vector<Id> live_;
    bool dirty_ = false;
};

namespace {
// Measured in normalised time, not seconds: a one-shot state counts as ended from about 0.99999 of
// its clip.
constexpr float kSlack = 1e-5f;

// Rule stores these as a plain int. BadOp marks a test that opOf does not know; buildLayer drops
// such rules, so step does not meet it.
enum Op { True, False, Greater, Less, GreaterEq, LessEq, Equal, NotEqual, BadOp };

Op opOf(std::string_view test) {
    static constexpr std::pair<std::string_view, Op> table[] = {{"true", True}, {"false", False},  {">", Greater},
                                                                {"<", Less},    {">=", GreaterEq}, {"<=", LessEq},
                                                                {"==", Equal},  {"!=", NotEqual}};
    for (const auto& [name, op] : table)
        if (name == test) return op;
    return BadOp;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// currentState returns a reference, so the empty name needs storage that outlives the call.
const std::string& noName() {
    static const std::string none;
    return none;
}
}  // namespace

// Each system is added when it is absent, so a second call leaves the running ones and their lists
// alone. Controllers that are switched off at this point are not added here; onLive adds them when
// they go live.
void installAnim(Engine& e) {
    if (!e.system<AnimatorSystem>()) {
        AnimatorSystem& sys = e.addSystem(std::make_unique<AnimatorSystem>());
        // Controllers that went live before the install (they warned) run from now on.
        for (const Ref<Animator>& a : e.findComponents<Animator>())
            if (a->isActiveAndEnabled()) sys.add(a.id());
    }
    if (!e.system<Tweens>()) e.addSystem(std::make_unique<Tweens>());
    registerClass<Animator>("Animator");
}

// run_ and offSince_ are left out on purpose of the copy: the new controller builds itself from
// the lists on first use and counts as one that has not run. A speed set at run time is carried
// over.
Animator::Animator(const Animator& o)
    : Component(o),
      floats(o.floats),
      bools(o.bools),
      layers(o.layers),
      rootMotionSpeed(o.rootMotionSpeed),
      rootTurnSpeed(o.rootTurnSpeed),
      forwardParam(o.forwardParam),
      turnParam(o.turnParam),
      groundedParam(o.groundedParam),
      speed_(o.speed_),
      applyRootMotion_(o.applyRootMotion_) {}

// "speed" is bound to the private field, so a value from a scene does not pass through setSpeed.
// onLive checks it for that reason.
void Animator::describe(Describe<Animator>& d) {
    d.field("floats", &Animator::floats)
        .field("bools", &Animator::bools)
        .field("layers", &Animator::layers)
        .field("speed", &Animator::speed_)
        .field("applyRootMotion", &Animator::applyRootMotion_)
        .field("rootMotionSpeed", &Animator::rootMotionSpeed)
        .field("rootTurnSpeed", &Animator::rootTurnSpeed)
        .field("forwardParam", &Animator::forwardParam)
        .field("turnParam", &Animator::turnParam)
        .field("groundedParam", &Animator::groundedParam);
}

void Animator::warn(const std::string& text) const {
    const SceneObject* o = object().get();
    Log::warning("Animator on " + (o ? quoted(o->name()) : std::string("a removed object")) + ": " + text);
}

void Animator::onLive(bool live) {
    Engine* e = Engine::currentOrNull();
    AnimatorSystem* sys = e ? e->system<AnimatorSystem>() : nullptr;
    if (!sys) {
        if (live) warn("the animation system is not installed yet (installAnim)");
        return;
    }
    if (live) {
        if (!std::isfinite(speed_) || speed_ < 0.0f) {  // a scene's setting; the setter guards the rest
            refuse(refuser(*this), "playback speed", shown(speed_), "1");
            speed_ = 1.0f;
        }
        // Building here brings out the warnings about faulty data as the controller goes live.
        // After the first time it returns at once, so a controller switched off and on again
        // resumes with its old parameters, states and times.
        build();
        sys->add(id());
    } else {
        sys->remove(id());
        offSince_ = e->time().time;
    }
}

// Building -------------------------------------------------------------------------------------------

void Animator::build() const {
    // Methods that read run_ call this first, directly or through layerOk, so a query made before
    // the first frame already sees the authored defaults.
    if (run_.built) return;
    run_.built = true;
    auto addNames = [&](auto& list, std::vector<std::string>& names, const char* kind) {
        for (const auto& p : list) {
            // Looks in both lists, so a name belongs to one kind only. Floats are added first:
            // with a float and a bool both named "Crouch", the bool is the one left out.
            if (std::find(run_.floatNames.begin(), run_.floatNames.end(), p.name) != run_.floatNames.end() ||
                std::find(run_.boolNames.begin(), run_.boolNames.end(), p.name) != run_.boolNames.end()) {
                warn(std::string("a second parameter named ") + quoted(p.name) + " is left out (" + kind + ")");
                continue;
            }
            names.push_back(p.name);
        }
    };
    addNames(floats, run_.floatNames, "float");
    // Walks the accepted names, not the raw list, so that floats[i] belongs to floatNames[i] when
    // duplicates were dropped. Entries A=1, A=5, B=2 give the names A, B and the values 1, 2.
    for (const std::string& n : run_.floatNames)
        for (const AnimFloat& p : floats)
            if (p.name == n) {
                run_.floats.push_back(std::isfinite(p.value) ? p.value : 0.0f);
                break;
            }
    // Must stay as long as run_.floats, because setFloat uses one index for both.
    run_.velocity.assign(run_.floats.size(), 0.0f);
    addNames(bools, run_.boolNames, "bool");
    for (const std::string& n : run_.boolNames)
        for (const AnimBool& p : bools)
            if (p.name == n) {
                run_.bools.push_back(p.value);
                break;
            }

    run_.layers.resize(layers.size());
    // Layers come after the parameters: their rules are resolved against the names gathered above,
    // and would otherwise be dropped as naming unknown ones.
    for (std::size_t l = 0; l < layers.size(); ++l) buildLayer(l, layers[l], run_.layers[l]);

    // A name that is missing gives -1 without a warning, and step then uses its neutral value.
    run_.forward = floatIndex(forwardParam);
    run_.turn = floatIndex(turnParam);
    run_.grounded = boolIndex(groundedParam);
}

void Animator::buildLayer(std::size_t index, const AnimLayer& data, LayerRun& out) const {
    const std::string where = "layer " + (data.name.empty() ? std::to_string(index) : quoted(data.name)) + ": ";
    for (const AnimState& s : data.states) {
        StateRun st;
        st.name = s.name;
        float length = s.length;
        if (!(std::isfinite(length) && length > 0.0f)) {
            warn(where + "state " + quoted(s.name) + " has a clip length that is not positive; 1 s is used");
            length = 1.0f;
        }
        const float speed = std::isfinite(s.speed) ? s.speed : 1.0f;
        // Clip lengths per second: a state 0.8 s long at speed 1 gets 1.25, so 0.4 s of play
        // brings it to 0.5.
        st.rate = speed / length;
        st.loop = s.loop;
        // A faulty state is still added, which keeps out.states[i] in line with data.states[i] for
        // the loop over `next` below.
        out.states.push_back(std::move(st));
    }
    // With two states of the same name, the first one is found.
    auto find = [&](std::string_view name) {
        for (std::size_t i = 0; i < out.states.size(); ++i)
            if (out.states[i].name == name) return static_cast<int>(i);
        return -1;
    };
    // A second pass, since `next` may name a state further down the list. An unknown name leaves
    // -1, and step then holds the state at its end.
    for (std::size_t i = 0; i < data.states.size(); ++i) {
        const std::string& next = data.states[i].next;
        if (next.empty()) continue;
        out.states[i].next = find(next);
        if (out.states[i].next < 0)
            warn(where + "state " + quoted(data.states[i].name) + " names an unknown next state " + quoted(next));
    }
    // A layer without states keeps state -1, which step skips and currentState reports as an empty
    // name.
    if (!out.states.empty()) {
        out.state = data.entry.empty() ? 0 : find(data.entry);
        if (out.state < 0) {
            warn(where + "unknown entry state " + quoted(data.entry) + "; the first state is used");
            out.state = 0;
        }
    }
    for (const AnimRule& r : data.rules) {
        Rule rule;
        rule.target = find(r.state);
        // Here -1 means both "from any state" and "not found". The check on r.from.empty() below
        // separates them; without it a misspelt `from` would let the rule fire from everywhere.
        rule.from = r.from.empty() ? -1 : find(r.from);
        // At most one of the two is found, because build keeps names unique across both kinds. If
        // neither is, param becomes -1 and the rule is dropped.
        const int f = floatIndex(r.param), b = boolIndex(r.param);
        rule.isBool = b >= 0;
        rule.param = rule.isBool ? b : f;
        rule.op = opOf(r.test);
        rule.value = r.value;
        const std::string what = where + "the rule for state " + quoted(r.state);
        // The first problem found is the one reported. A rule that passes has a valid target and
        // parameter and a test of the right kind, so step uses its indices unchecked. A ">" on the
        // bool "OnGround", for example, is left out.
        if (rule.target < 0)
            warn(what + " names an unknown state; left out");
        else if (!r.from.empty() && rule.from < 0)
            warn(what + " comes from an unknown state " + quoted(r.from) + "; left out");
        else if (rule.param < 0)
            warn(what + " names an unknown parameter " + quoted(r.param) + "; left out");
        else if (rule.op == BadOp || rule.isBool != (rule.op == True || rule.op == False) || !std::isfinite(r.value))
            warn(what + " has a test " + quoted(r.test) + " that does not fit parameter " + quoted(r.param) +
                 "; left out");
        else
            out.rules.push_back(rule);
    }
}

// Lookups --------------------------------------------------------------------------------------------

int Animator::floatIndex(std::string_view name) const {
    // Does not build: callers must have done so, and build itself uses this lookup while it fills
    // run_.
    for (std::size_t i = 0; i < run_.floatNames.size(); ++i)
        if (run_.floatNames[i] == name) return static_cast<int>(i);
    return -1;
}

int Animator::boolIndex(std::string_view name) const {
    for (std::size_t i = 0; i < run_.boolNames.size(); ++i)
        if (run_.boolNames[i] == name) return static_cast<int>(i);
    return -1;
}

int Animator::stateIndex(int layer, std::string_view name) const {
    // No range check here. The layer must come from layerOk or from a loop over run_.layers.
    const auto& states = run_.layers[static_cast<std::size_t>(layer)].states;
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

bool Animator::layerOk(int layer, std::string_view call) const {
    // Needed before the range check: until the controller is built the layer list is empty and any
    // index would be refused.
    build();
    if (layer >= 0 && static_cast<std::size_t>(layer) < run_.layers.size()) return true;
    warn(std::string(call) + ": no layer " + std::to_string(layer));
    return false;
}

int Animator::layerCount() const {
    build();
    return static_cast<int>(run_.layers.size());
}

// Parameters -----------------------------------------------------------------------------------------

void Animator::setFloat(std::string_view name, float value) {
    build();
    const int i = floatIndex(name);
    if (i < 0) return warn("no float parameter " + quoted(name));
    if (!finite(value))
        return refuse(refuser(*this), "setFloat " + quoted(name), shown(value),
                      shown(run_.floats[static_cast<std::size_t>(i)]));
    run_.floats[static_cast<std::size_t>(i)] = value;
    // A value set directly drops the speed left by earlier damped calls, so the next damped call
    // starts from rest.
    run_.velocity[static_cast<std::size_t>(i)] = 0.0f;
}

void Animator::setFloat(std::string_view name, float target, float dampTime, float deltaTime) {
    build();
    const int i = floatIndex(name);
    if (i < 0) return warn("no float parameter " + quoted(name));
    if (!finite(target) || !finite(dampTime) || !finite(deltaTime))
        return refuse(refuser(*this), "setFloat " + quoted(name),
                      "target " + shown(target) + ", damp time " + shown(dampTime) + ", delta time " + shown(deltaTime),
                      shown(run_.floats[static_cast<std::size_t>(i)]));
    if (dampTime <= 0.0f) return setFloat(name, target);
    // No time has passed, as when the time scale is 0. The value and its velocity both stay, and
    // the motion goes on later.
    if (deltaTime <= 0.0f) return;
    float& value = run_.floats[static_cast<std::size_t>(i)];
    float& velocity = run_.velocity[static_cast<std::size_t>(i)];
    // Critically damped spring (the closed form of smooth-damp): no overshoot, and the velocity
    // carries over from step to step, so a moving target is followed smoothly.
    const float omega = 2.0f / dampTime;
    // Example from rest at 0 towards 1, with dampTime 0.1 and deltaTime 0.02: omega is 20, x 0.4,
    // decay about 0.670, change -1, temp -0.4. The velocity becomes about 5.36 and the new value 1
    // - 1.4 x 0.670, about 0.06.
    const float x = omega * deltaTime;
    // The polynomial stands in for exp(x). For x above 0 it is greater than 1, so decay stays
    // below 1 and a long frame cannot make the spring blow up.
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = value - target;
    const float temp = (velocity + omega * change) * deltaTime;
    // temp has to be computed before this line, as it uses the old velocity.
    velocity = (velocity - omega * temp) * decay;
    float out = target + (change + temp) * decay;
    // `value` must still be the old one here. Rising from 0 to 1, an `out` of 1.02 makes both
    // sides true; falling from 1 to 0, an `out` of -0.02 makes both false. Either way it is set to
    // the target.
    if ((target > value) == (out > target)) {  // went past the target
        out = target;
        velocity = 0.0f;
    }
    value = out;
}

float Animator::getFloat(std::string_view name) const {
    build();
    const int i = floatIndex(name);
    if (i < 0) {
        warn("no float parameter " + quoted(name));
        return 0.0f;
    }
    return run_.floats[static_cast<std::size_t>(i)];
}

void Animator::setBool(std::string_view name, bool value) {
    build();
    const int i = boolIndex(name);
    if (i < 0) return warn("no bool parameter " + quoted(name));
    // Rules look at the value when step runs, not at changes. Setting true and then false again
    // before that triggers nothing.
    run_.bools[static_cast<std::size_t>(i)] = value;
}

bool Animator::getBool(std::string_view name) const {
    build();
    const int i = boolIndex(name);
    if (i < 0) {
        warn("no bool parameter " + quoted(name));
        return false;
    }
    return run_.bools[static_cast<std::size_t>(i)] != 0;
}

bool Animator::hasParameter(std::string_view name) const {
    // Accepts either kind and does not warn, so it suits a check before a set or get call.
    build();
    return floatIndex(name) >= 0 || boolIndex(name) >= 0;
}

void Animator::setSpeed(float speed) {
    // 0 is accepted: state times and root motion stand still, while the rules go on choosing
    // states.
    if (!finite(speed) || speed < 0.0f) return refuse(refuser(*this), "playback speed", shown(speed), shown(speed_));
    speed_ = speed;
}

// States ---------------------------------------------------------------------------------------------

void Animator::enter(int layer, int state) const {
    // Both indices must be valid. Time restarts at 0, so what a one-shot clip ran past its end is
    // not carried into the next state.
    LayerRun& l = run_.layers[static_cast<std::size_t>(layer)];
    l.state = state;
    l.time = 0.0f;
}

void Animator::play(std::string_view state, int layer) {
    build();
    // Handled before layerOk, which would refuse -1 as an index. Other negative numbers are
    // refused there.
    if (layer == -1) {
        for (std::size_t l = 0; l < run_.layers.size(); ++l)
            if (const int s = stateIndex(static_cast<int>(l), state); s >= 0) return enter(static_cast<int>(l), s);
        return warn("play: no state " + quoted(state) + " in any layer");
    }
    if (!layerOk(layer, "play")) return;
    const int s = stateIndex(layer, state);
    if (s < 0) return warn("play: no state " + quoted(state) + " in layer " + std::to_string(layer));
    // The rules still apply: if one holds at the next step, it can move the layer on before this
    // state has advanced.
    enter(layer, s);
}

bool Animator::hasState(std::string_view state) const {
    build();
    for (std::size_t l = 0; l < run_.layers.size(); ++l)
        if (stateIndex(static_cast<int>(l), state) >= 0) return true;
    return false;
}

bool Animator::isInState(std::string_view state, int layer) const {
    if (!layerOk(layer, "isInState")) return false;
    const int s = stateIndex(layer, state);
    // Must come before the comparison: in a layer without states the current state is -1 too, and
    // an unknown name would count as a match.
    if (s < 0) {
        warn("isInState: no state " + quoted(state) + " in layer " + std::to_string(layer));
        return false;
    }
    return run_.layers[static_cast<std::size_t>(layer)].state == s;
}

const std::string& Animator::currentState(int layer) const {
    if (!layerOk(layer, "currentState")) return noName();
    const LayerRun& l = run_.layers[static_cast<std::size_t>(layer)];
    // The reference points into run_, whose state lists do not change once built. It stays valid
    // while the Animator lives, but keeps naming the old state after a change.
    return l.state < 0 ? noName() : l.states[static_cast<std::size_t>(l.state)].name;
}

float Animator::normalizedTime(int layer) const {
    if (!layerOk(layer, "normalizedTime")) return 0.0f;
    return run_.layers[static_cast<std::size_t>(layer)].time;
}

// The frame ------------------------------------------------------------------------------------------

void Animator::step(Engine& e, float dt) {
    // Controllers that installAnim picked up may not have been built by onLive.
    build();
    for (std::size_t li = 0; li < run_.layers.size(); ++li) {
        LayerRun& l = run_.layers[li];
        if (l.state < 0) continue;
        for (const Rule& r : l.rules) {
            if (r.from >= 0 && r.from != l.state) continue;
            const std::size_t p = static_cast<std::size_t>(r.param);
            bool holds = false;
            if (r.isBool) {
                // For test "false" the right side is false, so the rule holds while the parameter
                // is false.
                holds = (run_.bools[p] != 0) == (r.op == True);
            } else {
                const float v = run_.floats[p];
                switch (r.op) {
                    case Greater:
                        holds = v > r.value;
                        break;
                    case Less:
                        holds = v < r.value;
                        break;
                    case GreaterEq:
                        holds = v >= r.value;
                        break;
                    case LessEq:
                        holds = v <= r.value;
                        break;
                    case Equal:
                        // An exact comparison: a parameter moved by the damped setFloat may sit
                        // close to the value for many frames without matching.
                        holds = v == r.value;
                        break;
                    case NotEqual:
                        holds = v != r.value;
                        break;
                    default:
                        break;
                }
            }
            if (!holds) continue;
            // Without this check a rule that keeps holding would restart its state each frame, and
            // its time would not get past one frame's worth.
            if (r.target != l.state) enter(static_cast<int>(li), r.target);
            // Stops even if the rule names the current state, so order is priority. In the
            // header's example, off the ground and crouching gives "Airborne", because that rule
            // comes first.
            break;
        }
        // Read after the rules, so a state entered just now already advances in this frame. The
        // reference stays good after enter below, which changes the index and time but not the
        // list.
        const StateRun& s = l.states[static_cast<std::size_t>(l.state)];
        l.time += dt * speed_ * s.rate;
        if (!s.loop && l.time + kSlack >= 1.0f) {  // slack: float sums of 60 Hz frame times
            // Pinned to 1, so a state without a `next` reports exactly 1 for as long as it stays
            // current.
            l.time = 1.0f;
            if (s.next >= 0) enter(static_cast<int>(li), s.next);
        }
    }
    if (!applyRootMotion_) return;

    const ObjectRef self = object();
    const SceneObject* o = self.get();
    if (!o) return;
    const float forward = run_.forward >= 0 ? run_.floats[static_cast<std::size_t>(run_.forward)] : 0.0f;
    const float turn = run_.turn >= 0 ? run_.floats[static_cast<std::size_t>(run_.turn)] : 0.0f;
    const bool grounded = run_.grounded < 0 || run_.bools[static_cast<std::size_t>(run_.grounded)] != 0;
    // With forward 1, rootMotionSpeed 1.5, playback speed 1 and a frame of 0.02 s, the move is
    // 0.03 m; with turn 1 and rootTurnSpeed 200, the turn is 4 degrees.
    const float k = speed_ * dt;
    // Worked out once before the callbacks, so the components get the same move even if one of
    // them turns the object.
    const glm::vec3 displacement = grounded ? o->forward() * (forward * rootMotionSpeed * k) : glm::vec3(0.0f);
    const glm::quat turnBy = glm::angleAxis(glm::radians(turn * rootTurnSpeed * k), glm::vec3(0.0f, 1.0f, 0.0f));

    // By index and re-read each time: a callback may add components or remove the object.
    for (std::size_t i = 0;; ++i) {
        const SceneObject* owner = self.get();
        // Ends the loop when a callback has removed the object, or when the list, which may have
        // changed in length, is done.
        if (!owner || i >= owner->componentIds().size()) break;
        Component* c = EngineInternal::componentAt(e, owner->componentIds()[i]);
        // Skips this Animator, ids with no component behind them, and components that are not yet
        // created or are switched off, possibly by a callback earlier in this loop.
        if (!c || c == this || !c->created() || !c->isActiveAndEnabled()) continue;
        e.invoke(*c, "onRootMotion", [&] { c->onRootMotion(displacement, turnBy); });
    }
}

}  // namespace wh
