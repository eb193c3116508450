#pragma once

#include <memory>

#include "run/road_item.h"

namespace parkour {

/// A coin ("ob4", layer "Coin"): counted once when the runner touches it; flies to the runner
/// while `isFly` (set by the runner's magnet) and always spins.
class Coin : public RoadItem {
public:
    /// Flying to the runner.
    bool isFly = false;
    /// Units per second of the flight; the spin is speed x 10 degrees per second.
    float speed = 8;

    void ResetState() override { isFly = false; }

    /// The trigger the runner's reach is measured against; found on first use.
    engine::Collider* ReachCollider();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    std::weak_ptr<engine::Collider> collider_;
};

}  // namespace parkour
