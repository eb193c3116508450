#include "engine/clock.h"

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
    deltaTime_ = source_->NextFrameDelta();
    time_ += deltaTime_;
}

}  // namespace engine
