#include "screens/role_preview.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/collider.h"
#include "engine/rigid_body.h"
#include "engine/scene_object.h"
#include "run/role.h"
#include "ui/graph_holder.h"
#include "view/resource_mgr.h"

namespace parkour {

void SetLayerTree(engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    for (const auto& child : object.Children()) SetLayerTree(*child, layer);
}

void TurnPreview(Role* role, glm::vec3& last, glm::vec2 position) {
    if (role) role->GetTransform().Rotate({0.0f, 1.0f, 0.0f}, position.x > last.x ? -kTurntableDegrees : kTurntableDegrees);
    last.x = position.x;
}

void ShowRolePreview(const std::shared_ptr<engine::SceneObject>& model, Role& role, ui::GraphHolder* graph,
                     std::shared_ptr<ui::ObjectWrapper>& wrapper, float scale, glm::vec2 at) {
    role.isUI = true;
    if (role.rigidbody) role.rigidbody->gravity = false;
    if (role.collider) role.collider->SetEnabled(false);
    SetLayerTree(*model, ResourceMgr::kUiLayer);

    if (wrapper) {
        if (auto* shown = wrapper->Target(); shown && shown != model.get()) {
            shown->SetActive(false);
            if (auto previous = shown->GetComponent<Role>()) previous->RemovePos();
        }
        wrapper->SetTarget(model);
    } else {
        wrapper = std::make_shared<ui::ObjectWrapper>(model);
        if (graph) graph->SetWrapper(wrapper);
    }
    model->SetActive(true);
    // A model shown again keeps one pose timer, not two.
    role.RemovePos();
    role.UIModel();

    auto& transform = model->GetTransform();
    transform.SetLocalScale(glm::vec3(scale));
    // Turned a little off the camera (about -150 degrees about the vertical axis), so that the
    // runner faces the player with a hint of its side.
    transform.SetLocalRotation(glm::angleAxis(glm::radians(-150.0f), glm::vec3(0, 1, 0)));
    transform.SetLocalPosition({0, 0, 0});
    if (graph) graph->SetPosition(at);
}

}  // namespace parkour
