#include "run/view_clearance.h"

#include <algorithm>
#include <glm/mat4x4.hpp>

#include "engine/camera.h"
#include "engine/material.h"
#include "engine/scene_object.h"
#include "run/road_item.h"

namespace parkour {
namespace {

/// Half the extent of a primitive mesh along each of its own axes.
glm::vec3 HalfExtent(engine::MeshKind mesh) {
    switch (mesh) {
        case engine::MeshKind::Capsule:
        case engine::MeshKind::Cylinder: return {0.5f, 1.0f, 0.5f};
        case engine::MeshKind::Plane: return {5.0f, 0.0f, 5.0f};
        default: return {0.5f, 0.5f, 0.5f};
    }
}

void Extend(const engine::Camera& camera, const engine::SceneObject& object, std::optional<DepthSpan>& span) {
    if (!object.ActiveInHierarchy()) return;
    const auto renderers = object.GetComponents<engine::MeshRenderer>();
    if (!renderers.empty()) {
        const glm::mat4 model = object.GetTransform().LocalToWorld();
        for (const auto& renderer : renderers) {
            const glm::vec3 half = HalfExtent(renderer->mesh);
            for (int corner = 0; corner < 8; ++corner) {
                const glm::vec3 local{corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                      corner & 4 ? half.z : -half.z};
                const float depth = camera.ToScreen(glm::vec3(model * glm::vec4(local, 1))).z;
                if (!span) span = DepthSpan{depth, depth};
                span->nearest = std::min(span->nearest, depth);
                span->farthest = std::max(span->farthest, depth);
            }
        }
    }
    for (const auto& child : object.Children()) Extend(camera, *child, span);
}

void CollectRenderers(const engine::SceneObject& object, std::vector<std::shared_ptr<engine::MeshRenderer>>& out) {
    if (!object.ActiveInHierarchy()) return;
    for (auto& renderer : object.GetComponents<engine::MeshRenderer>()) out.push_back(std::move(renderer));
    for (const auto& child : object.Children()) CollectRenderers(*child, out);
}

}  // namespace

std::optional<DepthSpan> MeshDepths(const engine::Camera& camera, const engine::SceneObject& object) {
    std::optional<DepthSpan> span;
    Extend(camera, object, span);
    return span;
}

bool ViewClearance::InTheWay(DepthSpan item, float runnerNearest) {
    return item.nearest < kNearClearance || (item.nearest + item.farthest) / 2 < runnerNearest;
}

void ViewClearance::Visit(const engine::Camera& camera, float runnerNearest, engine::SceneObject& object,
                          std::vector<std::shared_ptr<engine::MeshRenderer>>& inTheWay) const {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return;
    if (object.GetComponent<RoadItem>()) {
        // One road object is judged whole, its parts together.
        const auto span = MeshDepths(camera, object);
        if (span && InTheWay(*span, runnerNearest)) CollectRenderers(object, inTheWay);
        return;
    }
    for (const auto& child : object.Children()) Visit(camera, runnerNearest, *child, inTheWay);
}

void ViewClearance::Update(const engine::Camera& camera, float runnerNearest,
                           const std::vector<std::shared_ptr<engine::SceneObject>>& roots) {
    std::vector<std::shared_ptr<engine::MeshRenderer>> inTheWay;
    for (const auto& root : roots) Visit(camera, runnerNearest, *root, inTheWay);
    for (const auto& weak : leftOut_) {
        auto renderer = weak.lock();
        if (renderer && std::find(inTheWay.begin(), inTheWay.end(), renderer) == inTheWay.end()) {
            renderer->SetEnabled(true);
        }
    }
    std::vector<std::weak_ptr<engine::MeshRenderer>> still;
    for (const auto& renderer : inTheWay) {
        const bool ours = std::any_of(leftOut_.begin(), leftOut_.end(),
                                      [&](const auto& weak) { return weak.lock() == renderer; });
        // A mesh its object keeps off for reasons of its own stays the object's business.
        if (!ours && !renderer->Enabled()) continue;
        renderer->SetEnabled(false);
        still.push_back(renderer);
    }
    leftOut_ = std::move(still);
}

void ViewClearance::Restore() {
    for (const auto& weak : leftOut_) {
        if (auto renderer = weak.lock()) renderer->SetEnabled(true);
    }
    leftOut_.clear();
}

}  // namespace parkour
