#pragma once

#include "run/road_item.h"

namespace parkour {

/// What a car and a jump barrier share: touched by a runner that is not invincible they fail
/// the run; touched by an invincible one they are knocked away for a second and hide.
class KnockableHazard : public RoadItem {
public:
    /// Being knocked away.
    bool isCollion = false;
    /// Units per second of the knock-away.
    float speed = 0;

    void ResetState() override { isCollion = false; }

protected:
    KnockableHazard(float defaultSpeed, const char* audioEvent, const char* failLine)
        : speed(defaultSpeed), audioEvent_(audioEvent), failLine_(failLine) {}

    void OnUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;

private:
    // Deadlines checked every frame instead of routines, so a knock-away allocates nothing.
    double knockUntil_ = 0;  // game time
    const char* audioEvent_;
    const char* failLine_;
};

/// A car ("ob3", obstacle rows of type 3): avoided only by changing lanes.
class Car : public KnockableHazard {
public:
    Car();
};

/// A jump barrier ("ob1", obstacle rows of type 1): cleared by a jump.
class JumpIndicator : public KnockableHazard {
public:
    JumpIndicator();
};

}  // namespace parkour
