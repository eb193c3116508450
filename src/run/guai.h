#pragma once

#include <memory>

#include "run/reachable_item.h"

namespace engine {
class Animator;
}

namespace parkour {

/// A monster ("M1014", obstacle rows of type 8, layer "Guai"): runs towards the runner along
/// its own forward axis while the runner keeps it awake, fails the run on contact unless the
/// runner is invincible, in which case it is knocked away for a second and hides. Its model
/// sleeps until woken, wakes with a roar, runs, and tumbles when knocked away: the animator's
/// "isRun" and "isCollion" follow the flags.
class Guai : public ReachableItem<Guai> {
public:
    /// Units per second.
    float speed = 6;
    /// Running towards the runner.
    bool isRun = false;
    /// Being knocked away.
    bool isCollion = false;
    std::shared_ptr<engine::Animator> animator;  ///< found on start

    /// Puts the monster on its segment's surface and keeps it running for 2 s after the last
    /// call; the runner calls it every frame while the monster is in reach and ahead.
    void StartRun();

    void ResetState() override;

    static constexpr double RUN_SECONDS = 2.0;

protected:
    void OnStart() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    /// The animator's "isRun" and "isCollion" follow the flags: asleep, waking and running, knocked.
    void ShowState();

    // Deadlines checked every frame instead of routines: the runner wakes a monster every frame,
    // and neither waking nor a knock-away should allocate.
    double runUntil_ = 0;  // game time
    double knockUntil_ = 0;
};

}  // namespace parkour
