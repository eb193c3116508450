#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

namespace engine {

/// Where the length of each frame comes from. Game code never reads the OS clock: it reads the
/// Clock, which is fed by one of these.
class FrameTimeSource {
public:
    virtual ~FrameTimeSource() = default;
    /// Seconds since the previous frame; called once at the start of every frame.
    virtual double NextFrameDelta() = 0;
    /// Seconds since the source was created.
    virtual double RealTimeSinceStart() const = 0;
    /// True when frames are ticks of a window's real time rather than frames of their own length.
    virtual bool FollowsRealTime() const { return false; }
};

/// Every frame lasts exactly `frameSeconds`, and real time advances with the frames: headless
/// runs are repeatable.
class FixedFrameTime final : public FrameTimeSource {
public:
    explicit FixedFrameTime(double frameSeconds) : frameSeconds_(frameSeconds) {}
    double NextFrameDelta() override;
    double RealTimeSinceStart() const override { return elapsed_; }

private:
    double frameSeconds_;
    double elapsed_ = 0;
};

/// A window's clock: every frame is one fixed tick of game time, however long it really took
/// (the frame runner decides how many ticks real time asks for); real time reads the steady
/// clock.
class RealTimeTicks final : public FrameTimeSource {
public:
    explicit RealTimeTicks(double tickSeconds);
    double NextFrameDelta() override { return tickSeconds_; }
    double RealTimeSinceStart() const override;
    bool FollowsRealTime() const override { return true; }

private:
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point start_;
    double tickSeconds_;
};

/// The frame clock read by everything that acts on time.
class Clock {
public:
    explicit Clock(std::unique_ptr<FrameTimeSource> source);

    /// Starts the next frame: one more frame, the new delta, game time advanced by it.
    void AdvanceFrame();

    /// Seconds of game time the current frame lasts: its length times the time scale.
    float DeltaTime() const { return static_cast<float>(deltaTime_); }
    /// The length of the last frame as the clock counts it.
    double DeltaSeconds() const { return deltaTime_; }
    /// Game time in seconds: the sum of every frame's delta so far.
    double Time() const { return time_; }
    /// The frame's length and the sum of them before any time scale: the pace of what must not
    /// slow down with the game (the UI's tweens, sounds, a script's waits).
    float UnscaledDeltaTime() const { return static_cast<float>(unscaledDelta_); }
    double UnscaledDeltaSeconds() const { return unscaledDelta_; }
    double UnscaledTime() const { return unscaledTime_; }

    /// How fast game time runs against frames, from the next frame on: 1 normal, 0.7 slower.
    /// The frames themselves (a window's fixed ticks) keep their length. Not positive or not
    /// finite: 1.
    void SetTimeScale(double scale);
    double TimeScale() const { return timeScale_; }
    double RealTimeSinceStart() const { return source_->RealTimeSinceStart(); }
    bool FollowsRealTime() const { return source_->FollowsRealTime(); }
    /// Frames started so far; 0 before the first frame.
    std::int64_t FrameCount() const { return frameCount_; }

    /// Frames per second a windowed loop aims for; 0 means no limit of the game's own.
    int TargetFrameRate() const { return targetFrameRate_; }
    void SetTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond; }

    /// The length of one physics step in seconds.
    static constexpr double kFixedDeltaTime = 0.02;

private:
    std::unique_ptr<FrameTimeSource> source_;
    double deltaTime_ = 0;
    double time_ = 0;
    double unscaledDelta_ = 0;
    double unscaledTime_ = 0;
    double timeScale_ = 1;
    std::int64_t frameCount_ = 0;
    int targetFrameRate_ = 60;
};

}  // namespace engine
