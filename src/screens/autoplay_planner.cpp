/*
 * Picks the runner's next move by a memoised depth-first search over a fixed time grid. Plan turns
 * the snapshot into per-sample lists of the items that overlap the runner along the road, Tabulate
 * precomputes the runner's own motion, and Best recurses step by step, asking Touch what each
 * position would hit. The x axis is thus settled before the search, which deals with z and height
 * alone. Best reads its step counts, tables and stamp from members, so Plan has to fill them
 * first.
 */
#include "screens/autoplay_planner.h"

#include <algorithm>
#include <cmath>

namespace parkour {

namespace {

// Room kept around every box: the road's speed changes by a tenth at a recycle, the runner's
// lane is eased to, not reached, and a monster's run starts when it comes within reach.
constexpr float kMarginX = 0.05f;
constexpr float kMarginZ = 0.02f;
constexpr float kMarginY = 0.04f;

// Weighs pick-ups between plans that survive equally long. Touch counts just the invincibility the
// runner already has, so the protection of a new one enters a plan through this 30 alone.
float GainOf(RoadSnapshot::Kind kind) {
    switch (kind) {
        case RoadSnapshot::Kind::Coin:
            return 1;
        case RoadSnapshot::Kind::Invincible:
            return 30;  // nine seconds no hazard can end
        case RoadSnapshot::Kind::Magnet:
            return 3;
        default:
            return 0;
    }
}

}  // namespace

// Once a lane is settled, `from` equals `to`, so the difference is zero and the result is the
// lane's own z whatever `since` is.
float AutoplayPlanner::LaneZ(int from, int to, int since, int sample) const {
    if (from == kFromStart) return startZ_[static_cast<std::size_t>(sample)];
    const float target = road_->laneZ[to + 1];
    return target + (road_->laneZ[from + 1] - target) * easeLeft_[static_cast<std::size_t>(since)];
}

float AutoplayPlanner::Height(int jumpSince, int sample) const {
    const float flight = flight_[static_cast<std::size_t>(sample)];
    return jumpSince < 0 ? flight : std::max(flight, jumpHeight_[static_cast<std::size_t>(jumpSince)]);
}

void AutoplayPlanner::Tabulate() {
    // Everything the search asks about the runner's own motion, once per plan, by sample.
    const RoadSnapshot& road = *road_;
    // Share of the distance left after one frame: at 60 frames a second 1 - 12/60 = 0.8, so the 12
    // frames of a lane change leave 0.8^12, about 7 percent. The floor at 0 matters for frames
    // longer than 1/12 s, where pow of a negative base and a fractional exponent would be NaN.
    const float keep = std::max(0.0f, 1 - rules_.laneEasePerSecond * road.frameTime);
    const float delay = rules_.commandDelayFrames * road.frameTime;
    const float sampleTime = kStep / kSamples;
    const int samples = kHorizonSteps * kSamples;
    const float target = road.laneZ[road.lane + 1];
    startZ_.resize(static_cast<std::size_t>(samples + 1));
    flight_.resize(static_cast<std::size_t>(samples + 1));
    for (int sample = 0; sample <= samples; ++sample) {
        const float t = sample * sampleTime;
        // The lane change under way eases on by itself until it ends; the flight under way, if
        // any, comes down and stays down.
        startZ_[static_cast<std::size_t>(sample)] =
            target + (road.z - target) * std::pow(keep, std::min(t, road.laneChangeLeft) / road.frameTime);
        flight_[static_cast<std::size_t>(sample)] =
            std::max(0.0f, road.height + road.climb * t - rules_.gravity / 2 * t * t);
    }
    easeLeft_.resize(static_cast<std::size_t>((laneSteps_ + 1) * kSamples + 1));
    for (std::size_t n = 0; n < easeLeft_.size(); ++n) {
        // Zero until the command delay is over, so the runner holds its old lane that long.
        const float eased =
            std::clamp(static_cast<float>(n) * sampleTime - delay, 0.0f, rules_.laneChangeSeconds);
        easeLeft_[n] = std::pow(keep, eased / road.frameTime);
    }
    jumpHeight_.resize(static_cast<std::size_t>((jumpSteps_ + 1) * kSamples + 1));
    for (std::size_t n = 0; n < jumpHeight_.size(); ++n) {
        // With the default rules the feet peak at 3.9 * 3.9 / 19.62, about 0.78 units, 0.4 s after
        // the delay, and are back on the ground at about 0.8 s.
        const float up = static_cast<float>(n) * sampleTime - delay;
        jumpHeight_[n] = up > 0 ? std::max(0.0f, rules_.jumpClimb * up - rules_.gravity / 2 * up * up) : 0;
    }
}

float AutoplayPlanner::Touch(int sample, float z, float h) const {
    const RoadSnapshot& road = *road_;
    const float lowZ = z - road.runnerHalfZ;
    const float highZ = z + road.runnerHalfZ;
    const bool invincible = sample * kStep / kSamples < road.invincibleFor;
    float gain = 0;
    for (const int i : atSample_[static_cast<std::size_t>(sample)]) {
        const Reach& reach = reach_[static_cast<std::size_t>(i)];
        const auto& item = road.items[static_cast<std::size_t>(i)];
        if (highZ <= item.z - item.halfZ - kMarginZ || lowZ >= item.z + item.halfZ + kMarginZ) continue;
        // Clear above or below: a box topped at 0.5 needs the feet at 0.54, and a runner 0.55 tall
        // passes under one that starts at 0.6 with its feet no higher than 0.01.
        if (h >= item.maxY + kMarginY || h + road.runnerHeight <= item.minY - kMarginY) continue;
        if (item.kind == RoadSnapshot::Kind::Hazard) {
            if (!invincible) return -1;
        } else {
            gain += reach.perSample;
        }
    }
    return gain;
}

// Returns the steps survived and the gain from this state to the horizon. `jump` counts steps
// since a planned jump and rests at jumpSteps_ when none is under way.
AutoplayPlanner::Value AutoplayPlanner::Best(int step, int from, int to, int k, int jump) {
    if (step >= kHorizonSteps) return {0, 0};
    // A `from` of -1 makes ZIndex negative and lands among the previous step's kFromStart states.
    // The two never meet: kFromStart keeps k at 0, while a planned change has k of at least 1.
    const std::size_t index = static_cast<std::size_t>(StateIndex(step, ZIndex(from, to, k), jump));
    if (memoStamp_[index] == stamp_) return memo_[index];

    const bool laneReady = from == kFromStart ? step >= startLaneReady_ : k == laneSteps_;
    // A jump with nothing to clear or reach during it only spends the next one.
    const bool jumpReady =
        jump == jumpSteps_ && step >= startJumpReady_ && jumpUseful_[static_cast<std::size_t>(step)];
    Value best{0, 0};
    bool first = true;
    // Staying put is tried first and a later move must be strictly better, which is what makes it
    // win ties.
    for (int laneStep : {0, -1, 1}) {
        if (laneStep != 0 && (!laneReady || to + laneStep < -1 || to + laneStep > 1)) continue;
        for (bool jumps : {false, true}) {
            if (jumps && !jumpReady) continue;
            int nextFrom = from, nextTo = to, nextK = k;
            if (laneStep != 0) {
                nextFrom = to;
                nextTo = to + laneStep;
                nextK = 1;
            } else if (from != kFromStart && k < laneSteps_ && ++nextK == laneSteps_) {
                nextFrom = to;  // settled: where it came from no longer matters
            }
            const int nextJump = jumps ? 1 : std::min(jump + 1, jumpSteps_);
            // Looked at a few times within the step, as the physics does.
            float gain = 0;
            for (int part = 1; part <= kSamples && gain >= 0; ++part) {
                if (atSample_[static_cast<std::size_t>(step * kSamples + part)].empty()) continue;
                const int sample = step * kSamples + part;
                const int before = kSamples - part;
                // Samples left in this step, so `since` and `jumpSince` run on evenly: the first
                // step after a command covers samples 1 and 2, the next 3 and 4.
                const int since = nextFrom == kFromStart ? 0 : nextK * kSamples - before;
                const int jumpSince = nextJump < jumpSteps_ ? nextJump * kSamples - before : -1;
                const float touched =
                    Touch(sample, LaneZ(nextFrom, nextTo, since, sample), Height(jumpSince, sample));
                gain = touched < 0 ? -1 : gain + touched;
            }
            Value value{0, 0};
            if (gain >= 0) {
                const Value rest = Best(step + 1, nextFrom, nextTo, nextK, nextJump);
                value = {1 + rest.survives, gain + rest.gain};
            }
            const bool better = value.survives > best.survives ||
                                (value.survives == best.survives && value.gain > best.gain + 1e-4f);
            if (first || better) {
                best = value;
                // Step 0 is entered once per plan, so deeper calls cannot overwrite the move.
                if (step == 0) firstMove_ = {laneStep, jumps, 0, 0};
            }
            first = false;
        }
    }
    memoStamp_[index] = stamp_;
    memo_[index] = best;
    return best;
}

PlannedMove AutoplayPlanner::Plan(const RoadSnapshot& road) {
    road_ = &road;
    const float delay = rules_.commandDelayFrames * road.frameTime;
    laneSteps_ = static_cast<int>(std::ceil((rules_.laneChangeSeconds + delay) / kStep));
    jumpSteps_ = static_cast<int>(std::ceil((rules_.jumpSeconds + delay) / kStep));
    zStates_ = 4 * 3 * (laneSteps_ + 1);
    const std::size_t states = static_cast<std::size_t>(kHorizonSteps + 1) * zStates_ * (jumpSteps_ + 1);
    // The step counts depend on the frame time, so the table may change size between plans.
    // Otherwise it is reused uncleared, since a new stamp outdates the old entries.
    if (memo_.size() != states) {
        memo_.assign(states, {});
        memoStamp_.assign(states, 0);
        stamp_ = 0;
    }
    if (++stamp_ == 0) {  // wrapped: start the stamps again
        std::fill(memoStamp_.begin(), memoStamp_.end(), 0);
        stamp_ = 1;
    }

    // Where each item is along the road over time: the road's speed, its power-up part for as long
    // as it lasts, and what the item adds of its own.
    const float base = road.boostFor > 0 ? road.roadSpeed / road.boostFactor : road.roadSpeed;
    auto travelled = [&](float t, float extra) {
        return base * t + (road.roadSpeed - base) * std::min(t, road.boostFor) + extra * t;
    };
    reach_.assign(road.items.size(), {});
    for (std::size_t i = 0; i < road.items.size(); ++i) {
        const auto& item = road.items[i];
        Reach& reach = reach_[i];
        reach.first = kHorizonSteps * kSamples + 1;
        for (int sample = 1; sample <= kHorizonSteps * kSamples; ++sample) {
            const float t = sample * kStep / kSamples;
            const float front = item.maxX + travelled(t, item.extraSpeed);
            const float back = item.minX + travelled(t, item.extraSpeed);
            if (front > road.runnerMinX - kMarginX && back < road.runnerMaxX + kMarginX) {
                reach.first = std::min(reach.first, sample);
                reach.last = sample;
            }
        }
        if (reach.last >= reach.first) {
            // A coin within reach for 10 samples gives 0.1 at each, so brushing it briefly earns
            // part of its worth.
            reach.perSample = GainOf(item.kind) / static_cast<float>(reach.last - reach.first + 1);
        }
    }

    atSample_.resize(kHorizonSteps * kSamples + 1);
    for (auto& list : atSample_) list.clear();
    bool anything = false;
    for (std::size_t i = 0; i < reach_.size(); ++i) {
        for (int sample = reach_[i].first; sample <= reach_[i].last; ++sample) {
            atSample_[static_cast<std::size_t>(sample)].push_back(static_cast<int>(i));
            anything = true;
        }
    }
    if (!anything) return {0, false, kHorizonSteps * kStep, 0};  // an empty road ahead: nothing to do
    jumpUseful_.assign(kHorizonSteps + 1, false);
    for (int step = 0; step <= kHorizonSteps; ++step) {
        const int last = std::min(kHorizonSteps, step + jumpSteps_) * kSamples;
        for (int sample = step * kSamples + 1; sample <= last && !jumpUseful_[static_cast<std::size_t>(step)];
             ++sample) {
            jumpUseful_[static_cast<std::size_t>(step)] =
                !atSample_[static_cast<std::size_t>(sample)].empty();
        }
    }

    Tabulate();
    // Rounded up so that no change is planned too early: 0.11 s left is 3.3 steps, hence step 4.
    startLaneReady_ = static_cast<int>(std::ceil(road.laneChangeLeft / kStep));
    startJumpReady_ = static_cast<int>(std::ceil(road.jumpBlockedFor / kStep));

    firstMove_ = {};
    // The jump state starts at rest even in mid-air: flight_ carries the current flight and
    // startJumpReady_ holds back the next jump.
    const Value best = Best(0, kFromStart, road.lane, 0, jumpSteps_);
    PlannedMove move = firstMove_;
    move.survives = best.survives * kStep;
    move.gain = best.gain;
    return move;
}

}  // namespace parkour
