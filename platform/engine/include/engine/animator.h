#pragma once

#include <algorithm>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/component.h"
#include "engine/model_pose.h"

namespace engine {

class ComponentRegistry;
class JsonReader;
class ModelInstance;

/// The states, parameters and events of an animation state machine, described in JSON
/// and shared by every Animator that names it. Unknown members are refused, so a misspelt key
/// is reported instead of silently ignored:
///
///     {
///       "parameters": {"isRun": false, "fail": 0},
///       "default": "f_Idle",
///       "states": [
///         {"name": "f_Idle", "length": 1.0},
///         {"name": "run", "length": 0.6, "events": [{"time": 0.3, "method": "OnHit"}]},
///         {"name": "die", "length": 1.2, "loop": false},
///         {"name": "jump", "length": 0.8, "loop": false, "steady": true}
///       ],
///       "transitions": [
///         {"from": "f_Idle", "to": "run", "when": {"isRun": true}, "fade": 0.2},
///         {"from": "*", "to": "die", "when": {"fail": 1}}
///       ]
///     }
struct AnimatorController {
    using Value = std::variant<bool, int>;

    struct Event {
        /// Seconds into the state; below the length of a looping state, at most it otherwise.
        double time = 0;
        /// A component method registered under this name on the animator's object.
        std::string method;
        std::string arg;
    };
    struct State {
        std::string name;
        /// A clip of the object's model that this state plays; empty for none.
        std::string clip;
        /// Seconds at playback speed 1; above 0. A state with a clip and no length of its own
        /// lasts as long as the clip.
        double length = 1;
        bool lengthGiven = false;
        bool loop = true;
        /// Plays at speed 1 whatever the animator's playback speed: a clip timed to a move of
        /// its own (a jump), which must not slow down or hurry with the run cycle's speed.
        bool steady = false;
        std::vector<Event> events;  // by time
    };
    struct Transition {
        /// A state name, or "*" for any state.
        std::string from = "*";
        std::string to;
        /// Every parameter must hold its value.
        std::map<std::string, Value> when;
        /// Only once the state has played to its end (a non-looping one) or through a loop.
        bool atEnd = false;
        /// Seconds of game time over which the pose of the old state fades into the new one.
        double fade = 0;
    };

    /// Declared parameters with their starting values; bool or int by the JSON value's kind.
    std::map<std::string, Value, std::less<>> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    /// The state entered first; the first state when the JSON names none.
    std::string defaultState;

    /// Reads and checks a controller; a fault fails the reader.
    static AnimatorController Read(const JsonReader& in);
    const State* FindState(std::string_view name) const;
};

/// An animation state machine on a scene object: one state plays at a time, at a playback speed;
/// its events call component methods of the same object as play passes their times (once per
/// loop), and transitions change state when parameters hold the values they ask for.
///
/// The controller comes from the resource path in `controller` (set by a template), loaded on
/// first use, or from SetController. Playback advances in the per-frame hook by frame time ×
/// speed; transitions are checked before it advances.
///
/// A parameter or state the controller does not declare is logged once per name and ignored;
/// reading an unknown parameter gives false or 0.
///
/// On an object with a model (a ModelInstance on it or below it), each state's clip poses the model's nodes after
/// play advances; a transition with a fade blends the old state's pose, still playing, into
/// the new one's over its fade time. A clip the model lacks is logged once and that state
/// poses nothing.
class Animator : public Component {
public:
    /// Adds "Animator" (field "controller", method "Play") to `registry`.
    static void Register(ComponentRegistry& registry);

    /// Resource path of the controller JSON.
    std::string controller;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    /// nullptr until a controller has loaded (a missing or malformed one is logged once).
    const AnimatorController* Controller();

    void SetBool(std::string_view name, bool value);
    void SetInteger(std::string_view name, int value);
    bool GetBool(std::string_view name);
    int GetInteger(std::string_view name);

    /// Plays the named state from its start (again, if it is the current one).
    void Play(const std::string& state);
    /// "" without a controller.
    const std::string& CurrentState();
    /// Seconds of playback into the current state.
    double StateTime() const { return time_; }

    /// Multiplies the rate of playback; negative counts as 0 (paused).
    void SetSpeed(float speed) { speed_ = speed < 0 ? 0 : speed; }
    float Speed() const { return speed_; }

    /// A presentation rate for one state's pose alone: its clip is sampled `rate` times as fast,
    /// while its time, events and transitions keep the playback speed (a run cycle matched to
    /// the road's speed, so that the feet keep to the ground). Rates of 0 or less count as 1.
    void SetPoseRate(std::string_view state, float rate) {
        poseRateState_ = state;
        poseRate_ = rate > 0 ? rate : 1;
    }
    /// Seconds into the current state's clip as its pose is sampled.
    double PoseTime() const { return poseTime_; }

    /// How far the current cross-fade has come: 1 when none is running.
    float FadeWeight() const { return fadeLength_ > 0 ? static_cast<float>(std::min(fadeElapsed_ / fadeLength_, 1.0)) : 1.0f; }
    /// Seconds the current state lasts at speed 1: its own length, or its clip's.
    double StateLength();

protected:
    void OnUpdate() override;

private:
    bool EnsureLoaded();
    void Enter(const AnimatorController::State& state, double fade = 0);
    double LengthOf(const AnimatorController::State& state);
    const ModelClip* ClipOf(const AnimatorController::State& state, const ModelInstance* instance);
    void Pose();
    AnimatorController::Value* FindParameter(std::string_view name, bool wantBool);
    void CheckTransitions();
    void Advance(double seconds);
    void FireEvents(double from, double to, bool includeEnd);
    void LogOnce(const std::string& key, const std::string& text);
    std::string Where() const;

    std::shared_ptr<const AnimatorController> controller_;
    bool loadTried_ = false;
    bool namesClips_ = false;  // some state plays a clip: only then is a model looked for
    std::map<std::string, AnimatorController::Value, std::less<>> values_;
    // The controller's transitions with their names and parameters looked up once, for the
    // check made every frame: states by a number per distinct name (kNoState for a name no
    // state has, kAnyState for "*"), conditions as the parameter slot and the value it needs.
    static constexpr int kNoState = -2;
    static constexpr int kAnyState = -1;
    struct Condition {
        const AnimatorController::Value* slot;  // in values_; nullptr when not declared
        AnimatorController::Value wanted;
    };
    struct ResolvedTransition {
        int from;
        int to;
        std::size_t firstCondition;
        std::size_t conditionCount;
    };
    void ResolveTransitions();
    std::vector<int> stateNames_;  // by state index
    std::vector<ResolvedTransition> resolved_;
    std::vector<Condition> conditions_;
    const AnimatorController::State* state_ = nullptr;
    double time_ = 0;
    double poseTime_ = 0;
    std::string poseRateState_;
    float poseRate_ = 1;
    bool reachedEnd_ = false;  // played to the end, or through a loop, since it was entered
    float speed_ = 1;
    // The state faded out of, still advancing while the fade runs.
    const AnimatorController::State* fadeFrom_ = nullptr;
    double fadeFromTime_ = 0;
    double fadeElapsed_ = 0;
    double fadeLength_ = 0;
    std::vector<NodePose> pose_, fadePose_;
    int entered_ = 0;  // counts Enter calls: an event may change state while play advances
    std::set<std::string> logged_;
};

}  // namespace engine
