#pragma once

#include <chrono>
#include <functional>

#include "engine/component.h"

namespace parkour {

using EventHander = std::function<void()>;
/// A countdown's report: the remaining time as a span and in whole seconds.
using EventHander1 = std::function<void(std::chrono::seconds ts, int timeSecCurr)>;

/// A whole-second countdown. Started at N it reports N-1, ..., 0 at one-second steps (the first
/// about a second after it starts), then calls OnOver one step later and removes itself from
/// its object. Each step lasts at least one second: the part of a frame beyond it is dropped.
class TimerCountDown : public engine::Component {
public:
    EventHander OnOver;
    EventHander1 OnChange;
    int totalSeconds = 10;
    std::chrono::seconds s{0};
    /// Seconds left until the next step.
    float tempTime = 1;
    bool running = true;

    /// Freezes the countdown, including the part of the second already gone.
    void Pause() { running = false; }
    void Resume() { running = true; }
    void TotalSeconds(int totalSecond);

protected:
    void OnStart() override;
    void OnUpdate() override;
};

}  // namespace parkour
