#pragma once

#include "run/road_item.h"

namespace parkour {

// The four power-ups: each raises its sound event, hands its effect to the runner and hides.

/// "Dj_citie": nine seconds of magnet.
class Magnet : public RoadItem {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// "Dj_wudi": nine seconds of invincibility.
class Invincible : public RoadItem {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// "Dj_tanhuang": a big jump.
class Spring : public RoadItem {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

/// "Dj_jiasu": nine seconds of acceleration; it uses the invincibility sound.
class Accelerate : public RoadItem {
protected:
    void OnTriggerEnter(engine::Collider& other) override;
};

}  // namespace parkour
