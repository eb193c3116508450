#pragma once

#include <memory>

#include "run/reachable_item.h"

namespace parkour {

/// A coin ("ob4", layer "Coin"): counted once when the runner touches it; flies to the runner
/// while `isFly` (set by the runner's magnet). Its look (the object's children) always spins;
/// the object with the trigger stays unturned, so that the spin never changes what the runner
/// touches and a coin placed again plays as a new one.
class Coin : public ReachableItem<Coin> {
public:
    /// Flying to the runner.
    bool isFly = false;
    /// Units per second of the flight; the spin is speed x 10 degrees per second.
    float speed = 8;

    void ResetState() override { isFly = false; }

protected:
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace parkour
