#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>

namespace engine {
class SceneObject;
}
namespace ui {
class GraphHolder;
class ObjectWrapper;
}  // namespace ui

namespace parkour {

class Role;

/// Degrees a turntable preview turns per move of a swipe.
inline constexpr float kTurntableDegrees = 5;

/// One move of a swipe over a turntable preview, the gesture at `position` (its displacement
/// from the touch-down point): a move to the right of the last one (`last`, which then follows)
/// turns `role` by -kTurntableDegrees about the vertical axis, any other by +kTurntableDegrees,
/// whatever the distance. Nothing turns without a role.
void TurnPreview(Role* role, glm::vec3& last, glm::vec2 position);

/// Puts a scene object and its children on `layer` (the preview is drawn by the UI, not the
/// run's camera).
void SetLayerTree(engine::SceneObject& object, int layer);

/// Shows `model` (whose Role is `role`) as a screen's runner preview in `graph`: kept still (no
/// gravity, no collider), on the UI layer, in place of the model `wrapper` showed before (hidden
/// and stopped posing), posing every few seconds, at `scale`, turned to face the player, the
/// holder at `at`. `wrapper` is made on first use.
void ShowRolePreview(const std::shared_ptr<engine::SceneObject>& model, Role& role, ui::GraphHolder* graph,
                     std::shared_ptr<ui::ObjectWrapper>& wrapper, float scale, glm::vec2 at);

}  // namespace parkour
