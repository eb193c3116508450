#include "engine/clock.h"

#include <algorithm>

namespace engine {

double FixedFrameTime::NextFrameDelta() {
    elapsed_ += frameSeconds_;
    return frameSeconds_;
}

SteadyFrameTime::SteadyFrameTime(double maxFrameSeconds)
    : start_(SteadyClock::now()), last_(start_), maxFrameSeconds_(maxFrameSeconds) {}

double SteadyFrameTime::NextFrameDelta() {
    const auto now = SteadyClock::now();
    const double delta = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    return std::clamp(delta, 0.0, maxFrameSeconds_);
}

double SteadyFrameTime::RealTimeSinceStart() const {
    return std::chrono::duration<double>(SteadyClock::now() - start_).count();
}

Clock::Clock(std::unique_ptr<FrameTimeSource> source) : source_(std::move(source)) {}

void Clock::AdvanceFrame() {
    ++frameCount_;
    deltaTime_ = source_->NextFrameDelta();
    time_ += deltaTime_;
}

}  // namespace engine
