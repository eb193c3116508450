#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class AppContext;
}

namespace parkour {

/// What a player (or the host, for a revival) does to a run. Clock: the run's clock factor (a
/// slower game) is set to the input's `clock`.
enum class RunInput { Left, Right, Jump, Pause, Resume, Revive, Clock };

const char* RunInputName(RunInput input);
std::optional<RunInput> RunInputFromName(std::string_view name);

struct TimedInput {
    /// Ticks since the run started; the input takes effect at the start of that tick.
    int tick = 0;
    RunInput input = RunInput::Left;
    /// The clock factor a Clock input sets, in (0, 1]; 0 for every other input.
    float clock = 0;

    bool operator==(const TimedInput&) const = default;
};

/// The one way into a run: screens, keys and the host's answers submit inputs here, and each is
/// applied at the start of the next tick (the Input phase), so that a run is its seed and a list
/// of inputs on their ticks. From a run's start on, every applied input is recorded with its
/// tick. While a recording is played back, submitted inputs are dropped and the recorded ones
/// are applied on their ticks instead.
class RunInputs {
public:
    explicit RunInputs(engine::AppContext& context);
    ~RunInputs();
    RunInputs(const RunInputs&) = delete;
    RunInputs& operator=(const RunInputs&) = delete;

    void Submit(RunInput input);
    /// The run's clock factor becomes `factor` (a Clock input).
    void SubmitClock(float factor);
    /// A run starts: the tick count and the recording begin again.
    void StartRun();
    /// Plays `inputs` (in tick order) in the runs from now on, in place of submitted ones; each
    /// such run starts with its clock at `startClock`.
    void Play(std::vector<TimedInput> inputs, std::uint64_t seed, float startClock);
    /// Back to the player's own inputs.
    void StopPlaying();
    /// Every input of the recording played back has been applied.
    bool PlaybackDone() const { return nextPlayed_ >= playback_.size(); }
    /// The seed of the run played back, and its clock factor at the start.
    std::uint64_t PlaybackSeed() const { return playbackSeed_; }
    float PlaybackClock() const { return playbackClock_; }
    bool Playing() const { return playing_; }

    /// Ticks since the run's start, and the inputs applied in it so far.
    int Tick() const { return tick_; }
    const std::vector<TimedInput>& Recorded() const { return recorded_; }

private:
    void OnTick();
    static void Apply(const TimedInput& input);

    engine::AppContext& context_;
    int hook_ = 0;
    bool inRun_ = false;
    int tick_ = 0;
    std::vector<TimedInput> pending_;  ///< their ticks are set once applied
    std::vector<TimedInput> recorded_;
    bool playing_ = false;
    std::vector<TimedInput> playback_;
    std::size_t nextPlayed_ = 0;
    std::uint64_t playbackSeed_ = 0;
    float playbackClock_ = 1;
};

}  // namespace parkour
