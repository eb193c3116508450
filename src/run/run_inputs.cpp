/*
 * Collects inputs between ticks and applies them to the runner or the run manager in one place,
 * OnTick, which the engine calls in its Input phase. Submit and SubmitClock fill a queue; OnTick
 * counts the tick, takes the queue or the recorded inputs that are due, stamps them with the tick,
 * records them and applies them. StartRun must come first for ticks to count and inputs to be
 * recorded.
 */
#include "run/run_inputs.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/engine.h"
#include "run/game_mgr.h"
#include "run/role.h"

namespace parkour {

namespace {
constexpr std::array<std::pair<RunInput, const char*>, 7> kNames{{{RunInput::Left, "left"},
                                                                   {RunInput::Right, "right"},
                                                                   {RunInput::Jump, "jump"},
                                                                   {RunInput::Pause, "pause"},
                                                                   {RunInput::Resume, "resume"},
                                                                   {RunInput::Revive, "revive"},
                                                                   {RunInput::Clock, "clock"}}};
}  // namespace

// Names come from kNames in both directions, so a new RunInput needs a row there; without one it
// reads "?" here and cannot be parsed back.
const char* RunInputName(RunInput input) {
    for (const auto& [value, name] : kNames) {
        if (value == input) return name;
    }
    return "?";
}

std::optional<RunInput> RunInputFromName(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (name == known) return value;
    }
    return std::nullopt;
}

// The hook captures this, so the object must stay at its address and the destructor must remove
// the hook before the object goes.
RunInputs::RunInputs(engine::AppContext& context) : context_(context) {
    hook_ = context.GetEngine().AddFrameHook(engine::FramePhase::Input, [this] { OnTick(); });
}

RunInputs::~RunInputs() { context_.GetEngine().RemoveFrameHook(hook_); }

void RunInputs::Submit(RunInput input) {
    if (playing_) return;
    // One revival a tick: a host that reports one ad twice revives once.
    if (input == RunInput::Revive &&
        std::ranges::any_of(pending_, [](const TimedInput& pending) { return pending.input == RunInput::Revive; })) {
        return;
    }
    // The tick 0 is a placeholder that OnTick overwrites.
    pending_.push_back({0, input});
}

// Clock inputs are not merged: with 0.8 and then 0.5 in one tick both are recorded, and 0.5 stays
// in force.
void RunInputs::SubmitClock(float factor) {
    if (playing_) return;
    pending_.push_back({0, RunInput::Clock, factor});
}

// Inputs still waiting are kept and land on the new run's next tick. Playback rewinds too, so each
// run started while playing replays from the first input.
void RunInputs::StartRun() {
    inRun_ = true;
    tick_ = 0;
    recorded_.clear();
    nextPlayed_ = 0;
}

void RunInputs::Play(std::vector<TimedInput> inputs, std::uint64_t seed, float startClock) {
    playbackSeed_ = seed;
    playbackClock_ = startClock;
    // The stable sort keeps inputs of the same tick in their given order; OnTick relies on
    // ascending ticks, as it stops at the first input not yet due.
    std::stable_sort(inputs.begin(), inputs.end(),
                     [](const TimedInput& a, const TimedInput& b) { return a.tick < b.tick; });
    playback_ = std::move(inputs);
    nextPlayed_ = 0;
    playing_ = true;
    pending_.clear();
}

// With the list emptied PlaybackDone is true; the stored seed and start clock stay as they were.
void RunInputs::StopPlaying() {
    playing_ = false;
    playback_.clear();
    nextPlayed_ = 0;
    pending_.clear();
}

void RunInputs::OnTick() {
    // Counted before anything is applied, so the first tick of a run is 1. A recorded input with
    // tick 0 is also applied there, because the test below is "at or before".
    if (inRun_) ++tick_;
    std::vector<TimedInput> now;
    if (playing_) {
        while (inRun_ && nextPlayed_ < playback_.size() && playback_[nextPlayed_].tick <= tick_) {
            now.push_back(playback_[nextPlayed_++]);
        }
    } else {
        // Swapping empties the queue first, so an input submitted while these are applied waits
        // for the next tick instead of changing the list being looped over.
        now.swap(pending_);
    }
    for (TimedInput& input : now) {
        input.tick = tick_;
        // Played inputs are recorded as well, so a replayed run builds its own recording. Before
        // the first run, inputs are applied but not recorded.
        if (inRun_) recorded_.push_back(input);
        Apply(input);
    }
}

// Without a runner or manager the input has no effect, though within a run OnTick has already
// recorded it.
void RunInputs::Apply(const TimedInput& timed) {
    auto& data = GameData::Instance();
    auto gameMgr = data.GetGameMgr();
    const RunInput input = timed.input;
    switch (input) {
        case RunInput::Left:
        case RunInput::Right:
        case RunInput::Jump:
            if (auto role = data.GetRole()) {
                if (input == RunInput::Left) role->RoleLeft();
                if (input == RunInput::Right) role->RoleRight();
                if (input == RunInput::Jump) role->RoleJump();
            }
            break;
        case RunInput::Pause:
            if (gameMgr) gameMgr->Stop();
            break;
        case RunInput::Resume:
            if (gameMgr) gameMgr->ReStart();
            break;
        case RunInput::Revive:
            if (gameMgr) gameMgr->Resurrection();
            break;
        case RunInput::Clock:
            if (gameMgr) gameMgr->clockScale = timed.clock;
            break;
    }
}

}  // namespace parkour
