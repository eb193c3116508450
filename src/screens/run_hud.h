#pragma once

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/json_config.h"

namespace engine {
class Engine;
}

namespace ui {
class Image;
class Loader;
class TextField;
class UiComponent;
class UiObject;
}  // namespace ui

namespace parkour {

/// The time left of a power-up. A counter of whole seconds drops once a second: its drops are
/// the ticks, and between them the time runs down smoothly. Otherwise the time runs down from
/// the moment the value was set. A rise is a new start whose value is the full time.
class PowerTimer {
  public:
    PowerTimer() = default;
    explicit PowerTimer(bool wholeSeconds) : wholeSeconds_(wholeSeconds) {}
    /// The counter as the runner has it now (0: off), at game time `now`.
    void Track(float seconds, double now);
    /// Seconds left at `now`, never below the counter's own last second.
    float Remaining(double now) const;
    float Full() const { return full_; }
    bool Active() const { return value_ > 0; }

  private:
    bool wholeSeconds_ = true;
    float value_ = 0;
    float full_ = 0;
    double tickedAt_ = 0;
};

/// The nearest task target past both the best distance and this run's distance, when this run
/// is within `reach` metres of it; nothing otherwise.
std::optional<int> NearTaskTarget(const std::vector<GameTaskConfig>& tasks, int best, int run, int reach = 100);

/// What the run screen shows beyond its two counters: one icon per active power-up with a
/// ring of its time that blinks in the last two seconds (the invincibility after a revival
/// too), the next task's distance near it, and counters that roll as they change (the coins at
/// every coin, the distance at every hundred metres).
class RunHud {
  public:
    static constexpr float kBlinkSeconds = 2;
    static constexpr float kRollSeconds = 0.18f;
    static constexpr int kRingSteps = 24;

    RunHud(engine::Engine& engine, ui::UiComponent& view, ui::TextField* coins, ui::TextField* distance);
    ~RunHud();
    RunHud(const RunHud&) = delete;
    RunHud& operator=(const RunHud&) = delete;

    /// Once per frame, before drawing.
    void Update();

  private:
    struct Slot {
        ui::UiComponent* root = nullptr;
        ui::Image* icon = nullptr;
        ui::Loader* ring = nullptr;
        PowerTimer timer;
    };
    struct Roll {
        ui::TextField* field = nullptr;
        /// It rolls when its number passes a multiple of this: every coin, every 100 m.
        long step = 1;
        long shown = 0;
        double changedAt = -1;
        float restY = 0;
    };
    void UpdatePowers(double now);
    void UpdateGoal();
    static void UpdateRoll(Roll& roll, double now);

    engine::Engine& engine_;
    int hook_ = 0;
    std::array<Slot, 4> slots_{};  // invincible, magnet, accelerate, spring
    ui::UiComponent* goal_ = nullptr;
    ui::TextField* goalText_ = nullptr;
    std::pair<int, int> goalShown_{-1, -1};  // metres left and target on the goal now
    std::array<Roll, 2> rolls_{};
};

}  // namespace parkour
