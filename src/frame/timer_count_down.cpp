#include "frame/timer_count_down.h"

#include "engine/engine.h"

namespace parkour {

void TimerCountDown::TotalSeconds(int totalSecond) {
    totalSeconds = totalSecond;
    s = std::chrono::seconds(totalSeconds);
}

void TimerCountDown::OnStart() { s = std::chrono::seconds(totalSeconds); }

void TimerCountDown::OnUpdate() {
    if (!running) return;
    tempTime -= GetEngine().GetClock().DeltaTime();
    if (tempTime >= 0) return;
    if (totalSeconds <= 0) {
        // Removed first: a callback that restarts a countdown on this object gets a new one.
        Destroy();
        if (OnOver) OnOver();
        return;
    }
    --totalSeconds;
    s = std::chrono::seconds(totalSeconds);
    if (OnChange) OnChange(s, totalSeconds);
    tempTime = 1;
}

}  // namespace parkour
