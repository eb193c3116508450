#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>

#include "engine/component.h"

namespace parkour {

/// The main screen's look at the street behind its UI: the run camera lifted and drawn back a
/// little, tipped further down the road, drifting slowly along it and swaying from side to side,
/// and put back exactly where it was once the screen is left, so that a run starts from the run
/// camera's own place.
class StreetDrift : public engine::Component {
public:
    /// The main camera's drift, added to it on first need; nullptr without a main camera.
    static std::shared_ptr<StreetDrift> OfMainCamera();

    /// Offset from the run camera's place (x back along the road, y up), world units.
    glm::vec3 lift{1.6f, 0.55f, 0};
    /// Extra tilt down the road, degrees.
    float tilt = 4;
    /// How far the drift goes along the road and sideways, world units, and the sway, degrees.
    float along = 1.2f;
    float sideways = 0.3f;
    float sway = 3;
    /// Seconds of one drift along the road and back.
    float period = 26;

    /// Starts drifting from the camera's present place (kept until End).
    void Begin();
    /// Puts the camera back where Begin found it.
    void End();
    bool Drifting() const { return drifting_; }

    /// The drift's offset and turn `seconds` after it began.
    struct Pose {
        glm::vec3 offset;
        float yaw;    // degrees about the world's up
        float pitch;  // degrees about the camera's right
    };
    Pose At(double seconds) const;

protected:
    void OnLateUpdate() override;
    void OnDestroy() override { End(); }

private:
    bool drifting_ = false;
    double seconds_ = 0;
    glm::vec3 restPosition_{0};
    glm::quat restRotation_{1, 0, 0, 0};
};

}  // namespace parkour
