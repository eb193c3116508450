#include "run/camera_mgr.h"

#include <algorithm>
#include <glm/common.hpp>

#include "data/game_data.h"
#include "engine/engine.h"
#include "run/role.h"

namespace parkour {

std::shared_ptr<Role> CameraMgr::role() const { return GameData::Instance().GetRole(); }

void CameraMgr::OnCreate() {
    if (!fx && !fxPath.empty()) {
        if (auto* found = Object().FindByPath(fxPath)) fx = found->Shared();
    }
}

void CameraMgr::OnUpdate() {
    auto runner = role();
    if (!runner) return;
    auto& transform = GetTransform();
    glm::vec3 position = transform.Position();
    float target = position.z;
    switch (runner->currentRoad) {
        case -1: target = leftPos; break;
        case 0: target = centerPos; break;
        case 1: target = rightPos; break;
        default: break;
    }
    const float fraction = std::clamp(GetEngine().GetClock().DeltaTime() * speed, 0.0f, 1.0f);
    position = glm::mix(position, glm::vec3(position.x, position.y, target), fraction);
    position.y = runner->GetTransform().Position().y + cha;
    transform.SetPosition(position);
    if (fx) {
        const bool powered = runner->IsPowered();
        if (fx->ActiveSelf() != powered) fx->SetActive(powered);
    }
}

}  // namespace parkour
