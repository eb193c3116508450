#include "engine/fixed_step.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"

namespace engine {

namespace {
// Frame lengths such as 1/144 s add up to a whole tick a rounding error short of it.
constexpr double kTickSlack = 1e-9;
}  // namespace

int FixedStep::Advance(double realSeconds) {
    pending_ += std::max(realSeconds, 0.0);
    int ticks = static_cast<int>(std::floor(pending_ / kTickSeconds + kTickSlack));
    if (ticks > kMaxTicksPerFrame) {
        ticks = kMaxTicksPerFrame;
        pending_ = std::fmod(pending_, kTickSeconds);
    } else {
        pending_ -= ticks * kTickSeconds;
    }
    pending_ = std::clamp(pending_, 0.0, kTickSeconds);
    return ticks;
}

int TickedFrames::RunFrame(double realSeconds) {
    const int ticks = step_.Advance(realSeconds * engine_.RealTimeRate());
    for (int i = 0; i < ticks; ++i) engine_.Tick();
    engine_.Draw(step_.Blend());
    return ticks;
}

}  // namespace engine
