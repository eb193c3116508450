#pragma once

#include <functional>

#include "run/replay.h"

namespace engine {
class AppContext;
}

namespace parkour {

class BaseView;

/// Watching a run again on the run screen: the run's seed and inputs play through the run
/// inputs while the player's own are dropped, at 1x or 2x, until the run ends as it did (a
/// moment later the main screen follows) or the player skips the rest. Nothing of a watched
/// run is paid or kept: the result pop-up and the revival pop-ups stay shut, no replay is
/// written. A single of the application context.
class WatchAgain {
public:
    explicit WatchAgain(engine::AppContext& context);
    ~WatchAgain();
    WatchAgain(const WatchAgain&) = delete;
    WatchAgain& operator=(const WatchAgain&) = delete;

    /// Opens the run screen on `replay`.
    void Start(const Replay& replay);
    bool Watching() const;
    /// Back to 1x and the player's own inputs; the main screen follows (or onFinished).
    void Finish();
    /// 1x to 2x and back.
    void ToggleSpeed();
    double Speed() const { return speed_; }
    /// The run screen's view of a run that has come to an end: when it is the watched run's
    /// end, the main screen follows a moment later. True while watching: no pop-up opens.
    bool OnRunEnded();
    /// Called when the watching ends instead of opening the main screen (`--replay` in a window).
    std::function<void()> onFinished;

    /// Seconds the watched run's end stays on screen before the main screen.
    static constexpr double kEndSeconds = 1.5;

    /// The run screen's watching buttons ("n20" speed, "n21" skip): shown while watching.
    static void WireRunScreen(BaseView& runScreen);
    static void RefreshRunScreen(BaseView& runScreen);

private:
    void OnFrame();

    engine::AppContext& context_;
    int hook_ = 0;
    double speed_ = 1;
    double finishAt_ = -1;
};

}  // namespace parkour
