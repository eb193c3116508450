#pragma once

namespace engine {

class Engine;

/// Turns frames of real time into the game's fixed ticks. Each frame adds its real length;
/// as many whole ticks as that makes are due, at most kMaxTicksPerFrame: after a stall the
/// rest is dropped, so that the game slows down for a moment instead of racing ahead. What is
/// left over, less than a tick, says how far between the last two ticks a frame is drawn.
class FixedStep {
public:
    static constexpr double kTickSeconds = 1.0 / 60.0;
    static constexpr int kMaxTicksPerFrame = 4;

    /// Adds a frame of `realSeconds` (negative counts as 0); returns the ticks it makes due.
    int Advance(double realSeconds);
    /// The part of a tick that real time has gone past the last one, in [0, 1].
    float Blend() const { return static_cast<float>(pending_ / kTickSeconds); }

private:
    double pending_ = 0;
};

/// The frame runner of a window: each frame runs the ticks that real time asks for and draws
/// once, blended between the last two ticks. Fed with frame lengths, it is also how a test
/// plays the game at any display rate without a window.
class TickedFrames {
public:
    explicit TickedFrames(Engine& engine) : engine_(engine) {}
    /// One frame that lasted `realSeconds`; returns the ticks it ran.
    int RunFrame(double realSeconds);

private:
    Engine& engine_;
    FixedStep step_;
};

}  // namespace engine
