#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>

#include <glm/vec2.hpp>

#include "engine/component.h"
#include "screens/autoplay_planner.h"

namespace engine {
class AppContext;
class SceneObject;
}  // namespace engine

namespace parkour {

/// A bot that plays as a careful player would, through the player's own input: taps go into
/// engine::Input as pointer events at screen positions, so every screen and hit test on the way
/// is the one a player meets, and in a run it presses the run keys the player has bound. It
/// reads the road ahead from the run's state (segments, their hazards and coins, the runner)
/// but never moves the runner itself.
///
/// On the main screen it starts a run; in a run it plans its lane changes and jumps a couple of
/// seconds ahead (AutoplayPlanner) to stay clear of cars, monsters and barriers and to pick up
/// coins and power-ups; on the result pop-up it revives by ad while that is offered, then
/// collects, and so on to the next run. Every life (a start or a revival to the next failure)
/// is logged with its length.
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
    /// Revivals by ad the bot takes in one run, at most; it declines the rest.
    int revivalsWanted = 1 << 30;
    /// Seconds of a life after which the bot stops steering, so that the life soon ends (0:
    /// never). Short lives make short runs that still hold revivals.
    double carelessAfter = 0;
    /// Lives ended so far, and the distance played over every run.
    int lives = 0;
    double distancePlayed = 0;
    /// Where no run screen takes the run keys (a layout's test run in the editor), each move goes
    /// here instead: a lane step (-1 left, +1 right, 0 none) and whether to jump.
    std::function<void(int laneStep, bool jump)> onMove;

  protected:
    void OnUpdate() override;

  private:
    void Steer();
    RoadSnapshot Look() const;
    void Press(const char* action);
    void FollowLife(bool running, double now);
    /// Taps the UI object at `path` when it is on screen; true when it did.
    bool Tap(const std::string& path);
    void PlayPointer();

    struct PointerStep {
        enum Kind { Down, Move, Up } kind;
        glm::vec2 design;
    };
    std::deque<PointerStep> pointer_;
    AutoplayPlanner planner_;
    /// Where each object on the road was last frame, to tell how fast it closes in.
    std::map<const engine::SceneObject*, float> lastX_;
    /// What a monster adds to the road's speed when it runs, until it is seen running.
    float monsterExtraSpeed_ = 2;
    /// A command given and not yet seen in the runner: nothing more is planned meanwhile.
    int pendingFrames_ = 0;
    int pendingLane_ = 0;
    bool pendingJump_ = false;
    /// When the runner's lane change, jump and big jump were first seen, game time.
    double laneSeen_ = -1, jumpSeen_ = -1, bigJumpSeen_ = -1;
    bool running_ = false;
    double lifeStart_ = 0;
    double lastDis_ = 0;
    /// Game time before which no new tap is made: a screen gets time to react to the last one.
    double quietUntil_ = 0;
    bool collecting_ = false;
    /// A revival's ad was asked for and has not come back yet.
    bool awaitingAd_ = false;
    /// Between a run's start and its collection, revivals included.
    bool inRun_ = false;
};

/// Creates the bot's object (kept across scenes) in `context`, once.
Autoplay& StartAutoplay(engine::AppContext& context);

}  // namespace parkour
