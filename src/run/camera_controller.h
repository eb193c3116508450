#pragma once

#include "engine/component.h"

namespace parkour {

/// A free-flying camera for looking around a scene: W and S move along its own forward and back
/// axes, D and A along its right and left axes.
class CameraController : public engine::Component {
public:
    /// Units per second.
    float speed = 5;

protected:
    void OnUpdate() override;
};

}  // namespace parkour
