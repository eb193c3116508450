/*
 * Plays a state machine read from JSON on a scene object: it keeps a current state and its time,
 * fires that state's events and poses a model's nodes from the clips the states name. Read turns
 * the document into checked data that the Animator shares as const, keeping its own copy of the
 * parameter values. An update takes transitions first, then time and events, then the pose. An
 * event may enter another state midway, so entered_, which Enter counts up, is compared around the
 * calls that fire events. state_ and fadeFrom_ point into the controller's states and hold only
 * while it is kept.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "engine/engine.h"
#include "engine/json_reader.h"
#include "engine/model_instance.h"

namespace engine {

using nlohmann::json;

namespace {

// A state shorter than a frame would otherwise loop thousands of times in one update.
constexpr int kMaxLoopsPerUpdate = 8;

// Equal to the bit (so a zero's sign counts): what a setter would store again unchanged.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// The variant's index records the kind, which Read compares between a declared parameter and a
// condition. A number written as 1.0 is not an integer in the JSON library, so it gives nothing.
std::optional<AnimatorController::Value> ToValue(const JsonReader& in) {
    if (in.Json().is_boolean()) return in.Get<bool>();
    if (in.Json().is_number_integer()) return in.Get<int>();
    return std::nullopt;
}

AnimatorController::State ReadState(const JsonReader& in) {
    in.OnlyMembers({"name", "clip", "length", "loop", "steady", "events"});
    AnimatorController::State state;
    state.name = in.Member("name").Get<std::string>();
    if (state.name.empty() || state.name == "*") in.Member("name").Fail("needs a name other than \"*\"");
    state.clip = in.Get("clip", std::string());
    state.lengthGiven = in.Has("length");
    state.length = in.Get("length", 1.0);
    // Above 0 because the length is a divisor in the std::fmod calls that wrap looping times.
    if (!(state.length > 0)) in.Member("length").Fail("must be above 0 seconds");
    state.loop = in.Get("loop", true);
    state.steady = in.Get("steady", false);
    if (auto events = in.FindMember("events")) {
        events->ForEachElement([&](std::size_t, const JsonReader& at) {
            at.OnlyMembers({"time", "method", "arg"});
            AnimatorController::Event event;
            event.time = at.Member("time").Get<double>();
            event.method = at.Member("method").Get<std::string>();
            event.arg = at.Get("arg", std::string());
            // A clip's length is known once the model is: until then only the start is checked.
            const bool clipLength = !state.lengthGiven && !state.clip.empty();
            // The end of a looping state is the start of its next pass, so an event there must be
            // written as time 0; a state that stops does reach its end. With length 2, an event at
            // 2.0 is refused when looping and accepted otherwise.
            const bool inside = clipLength || (state.loop ? event.time < state.length : event.time <= state.length);
            if (event.time < 0 || !inside) at.Member("time").Fail("lies outside the state");
            if (event.method.empty()) at.Member("method").Fail("needs a method name");
            state.events.push_back(std::move(event));
        });
    }
    // FireEvents stops at the first event past its range, so the list must be in time order. The
    // stable sort keeps events of equal time in the document's order.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const auto& a, const auto& b) { return a.time < b.time; });
    return state;
}

}  // namespace

// The order of reading matters: conditions are checked against the parameters, and the default and
// the transitions against the states, so those must be complete first.
AnimatorController AnimatorController::Read(const JsonReader& in) {
    in.OnlyMembers({"parameters", "default", "states", "transitions"});
    AnimatorController result;
    if (auto parameters = in.FindMember("parameters")) {
        parameters->ForEachMember([&](const std::string& name, const JsonReader& value) {
            auto parsed = ToValue(value);
            if (!parsed) value.Fail("must be true, false or a whole number");
            result.parameters[name] = *parsed;
        });
    }
    const JsonReader states = in.Member("states");
    if (!states.Json().is_array() || states.Json().empty()) states.Fail("needs at least one state");
    states.ForEachElement([&](std::size_t, const JsonReader& at) {
        State state = ReadState(at);
        // Names must be unique because FindState returns the first match and a later state of the
        // same name could not be reached.
        if (result.FindState(state.name)) at.Fail("repeats " + state.name);
        result.states.push_back(std::move(state));
    });
    result.defaultState = in.Get("default", result.states.front().name);
    if (!result.FindState(result.defaultState)) in.Member("default").Fail("names no state");
    if (auto transitions = in.FindMember("transitions")) {
        transitions->ForEachElement([&](std::size_t, const JsonReader& at) {
            at.OnlyMembers({"from", "to", "when", "atEnd", "fade"});
            Transition transition;
            // Without "from" a transition leaves any state. ReadState refuses "*" as a state name
            // so that the two cannot be confused.
            transition.from = at.Get("from", std::string("*"));
            transition.to = at.Member("to").Get<std::string>();
            transition.atEnd = at.Get("atEnd", false);
            transition.fade = at.Get("fade", 0.0);
            if (!(transition.fade >= 0)) at.Member("fade").Fail("must be 0 seconds or more");
            if (transition.from != "*" && !result.FindState(transition.from)) at.Member("from").Fail("names no state");
            if (!result.FindState(transition.to)) at.Member("to").Fail("names no state");
            if (auto when = at.FindMember("when")) {
                when->ForEachMember([&](const std::string& name, const JsonReader& value) {
                    auto declared = result.parameters.find(name);
                    auto parsed = ToValue(value);
                    // The kinds must agree as well as the names: for a parameter declared as 0, a
                    // condition of true is refused, since values of different kinds would never
                    // compare equal.
                    if (declared == result.parameters.end() || !parsed || parsed->index() != declared->second.index()) {
                        value.Fail("is not a declared parameter of that kind");
                    }
                    transition.when[name] = *parsed;
                });
            }
            result.transitions.push_back(std::move(transition));
        });
    }
    return result;
}

// The result points into `states`, so it holds only while that vector is neither changed nor
// freed.
const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const auto& state : states) {
        if (state.name == name) return &state;
    }
    return nullptr;
}

// --- Animator ---

void Animator::Register(ComponentRegistry& registry) {
    // With Play registered by name, an animation event can call it through the registry's Invoke
    // and so change the state while FireEvents is still running.
    registry.Register<Animator>("Animator")
        .Field("controller", &Animator::controller)
        .Method("Play", static_cast<void (Animator::*)(const std::string&)>(&Animator::Play));
}

// Starts afresh with another controller: everything that points into the old one or its values is
// dropped. Setting loadTried_ means that a null controller stays null, as EnsureLoaded then no
// longer reads the path in `controller`.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    loadTried_ = true;
    state_ = nullptr;
    fadeFrom_ = nullptr;
    fadeLength_ = 0;
    values_.clear();
    stateNames_.clear();
    resolved_.clear();
    conditions_.clear();
    if (!controller_) return;
    values_ = controller_->parameters;
    // Must follow the copy into values_, because the resolved conditions keep pointers to its
    // entries. Setters write through to those same entries, so a check sees new values without a
    // lookup.
    ResolveTransitions();
    namesClips_ = std::any_of(controller_->states.begin(), controller_->states.end(),
                              [](const auto& state) { return !state.clip.empty(); });
    // The lookup is not checked here: Read guarantees that the default names a state, and a
    // controller made in code must do the same.
    Enter(*controller_->FindState(controller_->defaultState));
}

const AnimatorController* Animator::Controller() { return EnsureLoaded() ? controller_.get() : nullptr; }

// Loads on first use, so parameters can be set before the first update. One attempt is made: after
// a failure each later call returns false at once instead of reading and logging again every
// frame.
bool Animator::EnsureLoaded() {
    if (controller_) return true;
    if (loadTried_) return false;
    loadTried_ = true;
    if (controller.empty()) {
        GetEngine().GetLog().Error("animator " + Where() + " has no controller");
        return false;
    }
    auto loaded = LoadJsonDocument(GetEngine().GetResources(), GetEngine().GetLog(), "animator controller",
                                   controller, &AnimatorController::Read);
    if (!loaded) return false;
    SetController(std::make_shared<const AnimatorController>(std::move(*loaded)));
    return true;
}

std::string Animator::Where() const { return "on '" + Object().Name() + "'"; }

// The key starts with the kind of fault, so a missing state "run" does not silence a missing
// parameter "run".
void Animator::LogOnce(const std::string& key, const std::string& text) {
    if (logged_.insert(key).second) GetEngine().GetLog().Error(text);
}

// Gives the entry in values_ itself, for the setters to write to. A missing name or the wrong kind
// gives nullptr, on which the setters do nothing and the getters return false or 0.
AnimatorController::Value* Animator::FindParameter(std::string_view name, bool wantBool) {
    if (!EnsureLoaded()) return nullptr;
    auto found = values_.find(name);
    if (found == values_.end()) {
        LogOnce("parameter " + std::string(name), "animator " + Where() + " has no parameter '" + std::string(name) + "'");
        return nullptr;
    }
    if (std::holds_alternative<bool>(found->second) != wantBool) {
        LogOnce("parameter " + std::string(name), "animator " + Where() + ": parameter '" + std::string(name) +
                                                      "' is not " + (wantBool ? "a bool" : "an int"));
        return nullptr;
    }
    return &found->second;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (auto* slot = FindParameter(name, true)) *slot = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (auto* slot = FindParameter(name, false)) *slot = value;
}

bool Animator::GetBool(std::string_view name) {
    const auto* slot = FindParameter(name, true);
    return slot != nullptr && std::get<bool>(*slot);
}

int Animator::GetInteger(std::string_view name) {
    const auto* slot = FindParameter(name, false);
    return slot != nullptr ? std::get<int>(*slot) : 0;
}

// Playing the current state again restarts it from time 0, whereas CheckTransitions skips a
// transition to the state already playing.
void Animator::Play(const std::string& state) {
    if (!EnsureLoaded()) return;
    const auto* found = controller_->FindState(state);
    if (found == nullptr) {
        LogOnce("state " + state, "animator " + Where() + " has no state '" + state + "'");
        return;
    }
    Enter(*found);
}

const std::string& Animator::CurrentState() {
    // Static because the function returns a reference, which must outlive the call when there is
    // no state.
    static const std::string kNone;
    return EnsureLoaded() && state_ != nullptr ? state_->name : kNone;
}

// Counts entered_ up even when the same state is entered again, so a caller can tell a restart
// from no change. Only one outgoing state is kept: a fade begun during another starts from the
// state that was coming in and drops the older one.
void Animator::Enter(const AnimatorController::State& state, double fade) {
    if (fade > 0 && state_ != nullptr) {
        // The outgoing state and its time must be saved before state_ and time_ are overwritten
        // below.
        fadeFrom_ = state_;
        fadeFromTime_ = time_;
        fadeLength_ = fade;
    } else {
        fadeFrom_ = nullptr;
        fadeLength_ = 0;
    }
    fadeElapsed_ = 0;
    poseTime_ = 0;
    state_ = &state;
    time_ = 0;
    reachedEnd_ = false;
    ++entered_;
}

void Animator::OnUpdate() {
    if (!EnsureLoaded() || state_ == nullptr) return;
    CheckTransitions();
    const double delta = GetEngine().GetClock().DeltaTime();
    // Taken after CheckTransitions, so a difference later means that an event changed the state
    // during Advance. A state entered by a transition still gets this frame's time.
    const int entered = entered_;
    const double rate = state_->steady ? 1.0 : speed_;
    Advance(delta * rate);
    // An event may have destroyed this component or taken its controller away, so state_ has to be
    // checked again before use.
    if (IsDestroyed() || state_ == nullptr) return;
    if (entered == entered_) {
        const double length = LengthOf(*state_);
        // The pose has a clock of its own: poseRate_ changes how fast the clip is drawn, while
        // events and the end of the state follow time_. With a rate of 1, a poseRate_ of 2 and a
        // delta of 0.1, time_ gains 0.1 and poseTime_ 0.2; in a loop of length 1, 0.95 becomes
        // 0.15.
        poseTime_ += delta * rate * (state_->name == poseRateState_ ? poseRate_ : 1.0f);
        poseTime_ = state_->loop ? std::fmod(poseTime_, length) : std::min(poseTime_, length);
    } else {
        // The state was entered by an event, so its pose starts where its time does and takes no
        // share of this frame's delta.
        poseTime_ = time_;
    }
    if (fadeFrom_ != nullptr && entered == entered_) {
        // The fade runs on the clock's own seconds, so speed_ does not shorten or stretch it.
        fadeElapsed_ += delta;
        const double length = LengthOf(*fadeFrom_);
        fadeFromTime_ += delta * speed_;
        fadeFromTime_ = fadeFrom_->loop ? std::fmod(fadeFromTime_, length) : std::min(fadeFromTime_, length);
    }
    if (namesClips_) Pose();
    // Dropped only after Pose has run: that last pass still visits the nodes that only the
    // outgoing clip moves and brings them to the new state's pose. Dropping it earlier would leave
    // them part way through the blend.
    if (fadeFrom_ != nullptr && fadeElapsed_ >= fadeLength_) {
        fadeFrom_ = nullptr;
        fadeLength_ = 0;
    }
}

double Animator::StateLength() { return EnsureLoaded() && state_ != nullptr ? LengthOf(*state_) : 0; }

// A length given in the document wins, then the clip's duration, then the default in state.length.
// A clip of duration 0 is passed over, since callers take remainders by the result.
double Animator::LengthOf(const AnimatorController::State& state) {
    if (state.lengthGiven || state.clip.empty()) return state.length;
    const ModelClip* clip = ClipOf(state, Object().FindComponentInChildren<ModelInstance>());
    return clip != nullptr && clip->duration > 0 ? clip->duration : state.length;
}

// Gives nullptr when the state names no clip, when there is no model yet and when the model lacks
// the clip; only the last is logged.
const ModelClip* Animator::ClipOf(const AnimatorController::State& state, const ModelInstance* instance) {
    if (state.clip.empty() || instance == nullptr || !instance->GetModel()) return nullptr;
    const ModelClip* clip = instance->GetModel()->FindClip(state.clip);
    if (clip == nullptr) {
        LogOnce("clip " + state.clip, "model " + instance->Path() + " has no clip '" + state.clip + "' (state '" +
                                          state.name + "' of animator " + Where() + "): that state poses nothing");
    }
    return clip;
}

// Writes the sampled pose into the node objects that the playing clips animate.
void Animator::Pose() {
    const ModelInstance* instance = Object().FindComponentInChildren<ModelInstance>();
    if (!instance || !instance->GetModel() || instance->GetModel()->detail != ModelDetail::Full) return;
    const Model& model = *instance->GetModel();
    const ModelClip* clip = ClipOf(*state_, instance);
    const ModelClip* from = fadeFrom_ != nullptr ? ClipOf(*fadeFrom_, instance) : nullptr;
    if (clip == nullptr && from == nullptr) return;
    // Sampling starts from the rest pose, so whatever the clip has no channel for is at rest and
    // not left over from the previous frame.
    RestPose(model, pose_);
    if (clip != nullptr) SampleClip(*clip, static_cast<float>(poseTime_), pose_);
    const float weight = FadeWeight();
    if (from != nullptr && weight < 1) {
        RestPose(model, fadePose_);
        SampleClip(*from, static_cast<float>(fadeFromTime_), fadePose_);
    }
    // Both clips' nodes are visited, so a node that only one of them moves blends to or from its
    // rest pose. A node met twice gets the same pose again, and the comparisons below then skip
    // the second write.
    for (const ModelClip* playing : {clip, from}) {
        if (playing == nullptr) continue;
        for (const auto& channel : playing->channels) {
            SceneObject* node = instance->Node(channel.node);
            if (node == nullptr) continue;
            const std::size_t n = static_cast<std::size_t>(channel.node);
            const NodePose pose = from != nullptr && weight < 1 ? BlendPose(fadePose_[n], pose_[n], weight) : pose_[n];
            // What a clip holds still is left alone: a set marks the node and all below it
            // changed, and a move or scale also its parents' extent.
            auto& transform = node->GetTransform();
            if (!SameBits(transform.LocalPosition(), pose.translation)) transform.SetLocalPosition(pose.translation);
            // SetLocalRotation stores the normalised rotation, so that is what must be compared; a
            // sample slightly off unit length would otherwise count as a change every frame.
            if (!SameBits(transform.LocalRotation(), glm::normalize(pose.rotation))) transform.SetLocalRotation(pose.rotation);
            if (!SameBits(transform.LocalScale(), pose.scale)) transform.SetLocalScale(pose.scale);
        }
    }
}

// Turns state and parameter names into indices and pointers once, so the check in each update
// compares no strings. Conditions lie in one flat list, and a transition keeps its first index and
// count: transitions with 2, 0 and 3 conditions start at 0, 2 and 2.
void Animator::ResolveTransitions() {
    const auto& states = controller_->states;
    const auto nameOf = [&](const std::string& name) {
        for (std::size_t i = 0; i < states.size(); ++i) {
            if (states[i].name == name) return static_cast<int>(i);
        }
        return kNoState;
    };
    // A state maps to the first one of its name, so states sharing a name would count as the same
    // state in the checks.
    for (const auto& state : states) stateNames_.push_back(nameOf(state.name));
    for (const auto& transition : controller_->transitions) {
        resolved_.push_back({transition.from == "*" ? kAnyState : nameOf(transition.from), nameOf(transition.to),
                             conditions_.size(), transition.when.size()});
        for (const auto& [name, wanted] : transition.when) {
            const auto value = values_.find(name);
            // A parameter that does not exist gives a null slot, and such a condition never holds.
            conditions_.push_back({value != values_.end() ? &value->second : nullptr, wanted});
        }
    }
}

// Takes at most one transition per update, the first in the document's order that fits.
void Animator::CheckTransitions() {
    // The subtraction gives the state's index, which requires state_ to point into this
    // controller's own vector.
    const int current = stateNames_[static_cast<std::size_t>(state_ - controller_->states.data())];
    for (std::size_t i = 0; i < resolved_.size(); ++i) {
        const ResolvedTransition& resolved = resolved_[i];
        const auto& transition = controller_->transitions[i];
        if (resolved.to == current) continue;  // "any state" must not restart its target every frame
        if (resolved.from != kAnyState && resolved.from != current) continue;
        // reachedEnd_ stays set until the next Enter, so a looping state may leave at any check
        // after its first full pass, not just as it wraps.
        if (transition.atEnd && !reachedEnd_) continue;
        const auto first = conditions_.begin() + static_cast<std::ptrdiff_t>(resolved.firstCondition);
        // With no conditions this is true, so such a transition is taken at the first check that
        // gets here.
        const bool holds = std::all_of(first, first + static_cast<std::ptrdiff_t>(resolved.conditionCount),
                                       [](const Condition& condition) {
                                           return condition.slot != nullptr && *condition.slot == condition.wanted;
                                       });
        if (!holds) continue;
        Enter(*controller_->FindState(transition.to), transition.fade);
        return;
    }
}

// Moves the state's time and fires the events passed on the way. For a loop of length 1 at 0.75,
// adding 1.5 gives 2.25: events in [0.75, 1) fire, then [0, 1), then [0, 0.25), and the time ends
// at 0.25.
void Animator::Advance(double seconds) {
    if (seconds <= 0) return;
    const int entered = entered_;
    const double length = LengthOf(*state_);
    if (!state_->loop) {
        // A state already at its end stays there, so the events at its end fire once.
        if (time_ >= length) return;
        const double from = time_;
        // The time and reachedEnd_ are written before the events fire, because an event may call
        // Enter, which resets both; writing them afterwards would spoil the new state's start.
        time_ = std::min(time_ + seconds, length);
        reachedEnd_ = time_ >= length;
        FireEvents(from, time_, reachedEnd_);
        return;
    }
    double from = time_;
    double to = time_ + seconds;
    for (int loops = 0; to >= length; ++loops) {
        if (loops == kMaxLoopsPerUpdate) {
            // After eight passes the remaining whole loops are skipped without their events, and
            // only the part of a loop left over is played.
            to = std::fmod(to, length);
            from = 0;
            break;
        }
        time_ = 0;
        reachedEnd_ = true;
        FireEvents(from, length, false);
        // The seconds left belonged to the state that was playing, so they are not passed on to
        // the new one.
        if (entered_ != entered) return;
        from = 0;
        to -= length;
    }
    time_ = to;
    FireEvents(from, to, false);
}

// Events in [from, to), or [from, to] at the end of a non-looping state. Stops when an event
// changes the state: the rest belong to a state no longer playing.
void Animator::FireEvents(double from, double to, bool includeEnd) {
    const int entered = entered_;
    const auto state = state_;
    for (const auto& event : state->events) {
        if (event.time < from) continue;
        // An event exactly at `to` waits for the next call, whose range starts there, so it fires
        // once and not twice.
        if (event.time > to || (event.time == to && !includeEnd)) break;
        const int calls = GetEngine().GetComponentRegistry().Invoke(Object(), event.method, event.arg);
        if (calls == 0) {
            LogOnce("event " + event.method, "animation event '" + event.method + "' of state '" + state->name + "' " +
                                                 Where() + ": no active component has that method");
        }
        // The count is compared, not the state, so that an event restarting its own state also
        // ends the loop.
        if (entered_ != entered || IsDestroyed()) return;
    }
}

}  // namespace engine
