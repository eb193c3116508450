#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include <glm/vec2.hpp>

#include "engine/component.h"

namespace engine {
class AppContext;
}

namespace parkour {

/// A bot that plays as a careful player would, through the player's own input: taps and
/// swipes go into engine::Input as pointer events at screen positions, so every screen, gesture
/// and hit test on the way is the one a player meets. It reads the road ahead from the run's
/// state (segments, their hazards and coins, the runner's lane) but never moves the runner
/// itself.
///
/// On the main screen it starts a run; in a run it changes lanes away from cars and monsters,
/// jumps barriers and drifts towards coins; on the result pop-up it revives by ad while that is
/// offered, then collects, and so on to the next run.
class Autoplay : public engine::Component {
public:
    static constexpr const char* OBJECT_NAME = "Autoplay";

    /// Runs finished (coins collected) so far, and the best distance of any run.
    int runs = 0;
    int32_t bestDistance = 0;
    int32_t lastDistance = 0;
    int revives = 0;
    /// False: the bot only finds its way to a run's start and leaves the run itself alone (a
    /// replay plays it).
    bool steer = true;

protected:
    void OnUpdate() override;

private:
    enum class Lane { Left = -1, Centre = 0, Right = 1 };

    void Steer();
    /// Taps the UI object at `path` when it is on screen; true when it did.
    bool Tap(const std::string& path);
    void Swipe(const std::string& path, glm::vec2 displacement);
    void PlayPointer();

    struct PointerStep {
        enum Kind { Down, Move, Up } kind;
        glm::vec2 design;
    };
    std::deque<PointerStep> pointer_;
    /// Game time before which no new tap is made: a screen gets time to react to the last one.
    double quietUntil_ = 0;
    /// Speed at which the road closes in, from the segments' movement between frames.
    double lastRoadX_ = 0;
    bool haveRoadX_ = false;
    float closingSpeed_ = 5;
    bool collecting_ = false;
    /// Between a run's start and its collection, revivals included.
    bool inRun_ = false;
};

/// Creates the bot's object (kept across scenes) in `context`, once.
Autoplay& StartAutoplay(engine::AppContext& context);

}  // namespace parkour
