#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace parkour {

/// What the bot knows of the run at one moment, in world units and seconds: the runner, and
/// every object on the road that it could touch, each as the box of its trigger.
struct RoadSnapshot {
    enum class Kind { Hazard, Coin, Invincible, Magnet, Other };
    struct Item {
        Kind kind = Kind::Hazard;
        float minX = 0, maxX = 0;  // along the road; the road comes from -x towards the runner
        float z = 0, halfZ = 0;    // across the road
        float minY = 0, maxY = 0;  // above the runner's ground
        /// Speed at which it closes in beyond the road's own (a monster running), units per second.
        float extraSpeed = 0;
    };

    /// The three lanes' z, left to right.
    std::array<float, 3> laneZ{-0.6f, 0.0f, 0.6f};
    float runnerMinX = 6.35f, runnerMaxX = 6.65f;
    float runnerHalfZ = 0.15f;
    float runnerHeight = 0.55f;

    int lane = 0;                 // the lane the runner is in or heading for, -1, 0, 1
    float z = 0;                  // where it is now
    float laneChangeLeft = 0;     // seconds before the current lane change ends and another may start
    float jumpBlockedFor = 0;     // seconds before a jump may start
    float height = 0, climb = 0;  // its feet above the ground, and their vertical speed
    float invincibleFor = 0;      // seconds of invincibility it surely has left
    float frameTime = 1.0f / 60;  // the frame's length, which sets how a lane change eases in

    float roadSpeed = 5;  // units per second, now
    float boostFor = 0;   // seconds the power-up speed factor, already in roadSpeed, lasts
    float boostFactor = 1.6f;

    std::vector<Item> items;
};

/// The run's rules the plan keeps to: a lane change lasts 0.2 s and eases the runner across at
/// twelve times the frame time per frame; a jump lasts 0.8 s and climbs as thrown by the jump
/// force against gravity.
struct RunnerRules {
    float laneChangeSeconds = 0.2f;
    float laneEasePerSecond = 12;
    float jumpSeconds = 0.8f;
    float jumpClimb = 3.9f;  // upward speed at the jump's start
    float gravity = 9.81f;
    /// A command acts about one frame after the bot gives it.
    float commandDelayFrames = 1;
};

/// What the bot does now: a lane change, a jump, both, or nothing.
struct PlannedMove {
    int laneStep = 0;  // -1 left, +1 right
    bool jump = false;
    /// Seconds the best plan keeps the runner alive within the horizon, and what it picks up.
    float survives = 0;
    float gain = 0;
};

/// Looks ahead along the road over every sequence of lane changes and jumps the rules allow
/// within the horizon, on a grid of steps, and returns the first move of the sequence that stays
/// clear of hazards longest, and among those picks up most. Staying put wins ties.
class AutoplayPlanner {
  public:
    static constexpr float kStep = 1.0f / 30;
    static constexpr int kHorizonSteps = 66;  // 2.2 s
    /// Looks at the runner's place this many times a step, at even intervals.
    static constexpr int kSamples = 2;

    explicit AutoplayPlanner(RunnerRules rules = {}) : rules_(rules) {}

    PlannedMove Plan(const RoadSnapshot& road);

  private:
    struct Reach {
        int first = 0, last = -1;  // the samples at which the item overlaps the runner along the road
        float perSample = 0;       // its gain, spread over those samples
    };
    struct Value {
        float survives = -1;  // steps; -1 not computed
        float gain = 0;
    };

    // A lane state is where the runner heads and how far into its change it is; `from` 3 means
    // the move under way at the start of the plan.
    static constexpr int kFromStart = 3;
    int laneSteps_ = 6;
    int jumpSteps_ = 24;
    int ZIndex(int from, int to, int k) const { return (from * 3 + (to + 1)) * (laneSteps_ + 1) + k; }
    int StateIndex(int step, int zIndex, int jump) const {
        return (step * zStates_ + zIndex) * (jumpSteps_ + 1) + jump;
    }

    /// The runner's z at sample `sample`, `since` samples after the command of a lane change
    /// from `from` to `to`, and its feet's height `jumpSince` samples after a jump (negative: none).
    float LaneZ(int from, int to, int since, int sample) const;
    float Height(int jumpSince, int sample) const;
    void Tabulate();
    /// The gain of being at (z, h) at sample `sample`, or a negative value on touching a hazard.
    float Touch(int sample, float z, float h) const;
    Value Best(int step, int from, int to, int k, int jump);

    RunnerRules rules_;
    const RoadSnapshot* road_ = nullptr;
    std::vector<Reach> reach_;
    std::vector<std::vector<int>> atSample_;  // per sample: the items it may touch
    std::vector<bool> jumpUseful_;            // per step: something within a jump's length
    std::vector<float> startZ_, flight_;      // per sample: the move and the flight under way
    std::vector<float> easeLeft_;             // per sample since a lane command: the share still to go
    std::vector<float> jumpHeight_;           // per sample since a jump command: the feet's height
    int startLaneReady_ = 0;                  // first step at which a new lane change may start
    int startJumpReady_ = 0;
    int zStates_ = 0;
    std::vector<Value> memo_;
    std::vector<std::uint32_t> memoStamp_;
    std::uint32_t stamp_ = 0;
    PlannedMove firstMove_;
};

}  // namespace parkour
