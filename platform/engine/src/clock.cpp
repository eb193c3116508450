/*
 * Adds up game time frame by frame from a replaceable source of frame lengths, once as measured
 * and once multiplied by the time scale.
 */
#include "engine/clock.h"

#include <cmath>

namespace engine {

double FixedFrameTime::NextFrameDelta() {
    elapsed_ += frameSeconds_;
    return frameSeconds_;
}

RealTimeTicks::RealTimeTicks(double tickSeconds) : start_(SteadyClock::now()), tickSeconds_(tickSeconds) {}

double RealTimeTicks::RealTimeSinceStart() const {
    return std::chrono::duration<double>(SteadyClock::now() - start_).count();
}

Clock::Clock(std::unique_ptr<FrameTimeSource> source) : source_(std::move(source)) {}

void Clock::AdvanceFrame() {
    ++frameCount_;
    unscaledDelta_ = source_->NextFrameDelta();
    unscaledTime_ += unscaledDelta_;
    // At scale 0.5 a frame of 0.02 seconds moves time_ by 0.01 but unscaledTime_ by the full 0.02.
    deltaTime_ = unscaledDelta_ * timeScale_;
    time_ += deltaTime_;
}

// Zero, negative, infinite and NaN scales all become 1, so scaled time cannot be stopped this way.
void Clock::SetTimeScale(double scale) { timeScale_ = std::isfinite(scale) && scale > 0 ? scale : 1.0; }

}  // namespace engine
