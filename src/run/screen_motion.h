#pragma once

#include <glm/vec3.hpp>

namespace engine {
class AppContext;
class Engine;
}  // namespace engine

namespace parkour {

/// The motion effects of the run that a player may turn off (the "reduced motion" setting, read
/// through ReducedMotion()): the camera's shake on a crash, the speed streaks while powered up,
/// and flashes. Everything in the run that shakes, streaks or flashes asks here first. A single
/// of the application context.
class ScreenMotion {
public:
    explicit ScreenMotion(engine::AppContext& context);
    static ScreenMotion& Ins();

    /// Reduced: no shakes (a running one stops at once), no streaks, no flashes.
    static bool Reduced();

    /// Shakes the run camera briefly; strength 1 is a crash's (about 0.06 units at first, dying
    /// away over SHAKE_SECONDS), and a stronger shake replaces a weaker one still running.
    /// Nothing while reduced.
    void Shake(float strength);
    /// Where the shake puts the camera now, relative to where it would be: zero when still.
    glm::vec3 ShakeOffset() const;
    /// Speed streaks and flashes may show.
    bool StreaksShown() const { return !Reduced(); }
    bool FlashesShown() const { return !Reduced(); }

    static constexpr double SHAKE_SECONDS = 0.35;
    static constexpr float SHAKE_UNITS = 0.06f;

private:
    engine::Engine& engine_;
    float strength_ = 0;
    double shakeStart_ = 0;  // game time
};

}  // namespace parkour
