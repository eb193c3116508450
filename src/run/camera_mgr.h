#pragma once

#include <memory>
#include <glm/vec3.hpp>
#include <string>

#include "engine/component.h"
#include "run/view_clearance.h"

namespace engine {
class SceneObject;
}

namespace parkour {

class Role;

/// The run camera: follows the runner's lane sideways and its height exactly, and shows the
/// speed effect `fx` while the runner is powered up. Its x stays where the runner's ReSet puts it.
/// The road's objects that come between it and the runner are left out of the picture. It
/// shakes when ScreenMotion says so (a crash), and shows the speed effect only while
/// ScreenMotion lets streaks show.
class CameraMgr : public engine::Component {
public:
    /// The main camera with this component and its speed effect, for the run's scene.
    static constexpr const char* TEMPLATE_PATH = "Game/Scene1/Prefabs/MainCamera";

    /// Rate of the sideways follow, per second.
    float speed = 18;
    /// Height of the camera above the runner's origin, world units.
    float cha = 1.22f;
    /// The speed effect; when not set, the child named by fxPath is taken on creation.
    std::shared_ptr<engine::SceneObject> fx;
    /// Child path of the speed effect (templates cannot hold object references).
    std::string fxPath = "fx";
    /// Camera z for the left, centre and right lane.
    float leftPos = -0.6f;
    float centerPos = 0;
    float rightPos = 0.6f;

    /// The current runner (GameData's).
    std::shared_ptr<Role> role() const;

protected:
    void OnCreate() override;
    void OnUpdate() override;
    /// After the road and the runner have moved in this frame.
    void OnLateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    ViewClearance clearance_;
    glm::vec3 shake_{0};  // the shake's offset in the position set last frame
};

}  // namespace parkour
