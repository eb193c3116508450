/*
 * Keeps the camera with the runner in two phases of a frame: OnUpdate places it and adds the
 * screen shake, then OnLateUpdate measures how near the runner's body is and hands that depth to
 * the view clearance. The shake last applied is kept in shake_ and taken out before the next
 * placement, so it does not build up in the followed position.
 */
#include "run/camera_mgr.h"

#include <algorithm>
#include <glm/common.hpp>

#include "data/game_data.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/engine.h"
#include "run/role.h"
#include "run/screen_motion.h"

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
    // The follow works from where the camera would be without last frame's shake.
    glm::vec3 position = transform.Position() - shake_;
    // A lane outside -1 to 1 keeps the present z, so the mix below moves nothing sideways.
    float target = position.z;
    switch (runner->currentRoad) {
        case -1: target = leftPos; break;
        case 0: target = centerPos; break;
        case 1: target = rightPos; break;
        default: break;
    }
    // The clamp stops a long frame from overshooting the lane: at speed 18, 0.02 s covers 0.36 of
    // the gap.
    const float fraction = std::clamp(GetEngine().GetClock().DeltaTime() * speed, 0.0f, 1.0f);
    position = glm::mix(position, glm::vec3(position.x, position.y, target), fraction);
    position.y = runner->GetTransform().Position().y + cha;
    auto& motion = ScreenMotion::Ins();
    shake_ = motion.ShakeOffset();
    transform.SetPosition(position + shake_);
    if (fx) {
        const bool powered = runner->IsPowered() && motion.StreaksShown();
        if (fx->ActiveSelf() != powered) fx->SetActive(powered);
    }
}

void CameraMgr::OnLateUpdate() {
    auto runner = role();
    auto camera = Object().GetComponent<engine::Camera>();
    if (!runner || !camera || !runner->Object().ActiveInHierarchy()) {
        clearance_.Restore();
        return;
    }
    // Where the runner's body begins, seen from the camera.
    float nearest = camera->Depth(runner->GetTransform().Position());
    if (runner->collider) {
        const engine::Bounds body = runner->collider->WorldBounds();
        // The bits of the counter pick max or min per axis, so 0 to 7 visit all corners of the
        // box; 5 is max x, min y, max z.
        for (int corner = 0; corner < 8; ++corner) {
            const glm::vec3 at{corner & 1 ? body.max.x : body.min.x, corner & 2 ? body.max.y : body.min.y,
                               corner & 4 ? body.max.z : body.min.z};
            nearest = std::min(nearest, camera->Depth(at));
        }
    }
    clearance_.Update(*camera, nearest);
}

void CameraMgr::OnDisable() {
    clearance_.Restore();
    GetTransform().SetPosition(GetTransform().Position() - shake_);
    // Zeroed together with the move back, or the next OnUpdate would subtract the same shake
    // twice.
    shake_ = glm::vec3(0);
}

void CameraMgr::OnDestroy() { clearance_.Restore(); }

}  // namespace parkour
