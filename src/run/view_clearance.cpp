#include "run/view_clearance.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/camera.h"
#include "engine/material.h"
#include "engine/model_instance.h"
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

/// Depth along a camera's view: world units in front of the camera's position.
struct ViewAxis {
    glm::vec3 origin;
    glm::vec3 forward;
};

ViewAxis AxisOf(const engine::Camera& camera) {
    return {camera.GetTransform().Position(), camera.GetTransform().Forward()};
}

/// Widens `span` by a box of half extent `half` about `centre`, both in the object's own axes.
void ExtendByBox(const ViewAxis& axis, const glm::mat4& model, glm::vec3 centre, glm::vec3 half,
                 std::optional<DepthSpan>& span) {
    const float depth = glm::dot(glm::vec3(model * glm::vec4(centre, 1.0f)) - axis.origin, axis.forward);
    // A box's corners reach, along the view, its centre's depth plus or minus the sum of its
    // half axes' lengths along it: the same span as its eight corners, without visiting them.
    const glm::vec3 reach{std::abs(glm::dot(glm::vec3(model[0]), axis.forward)),
                          std::abs(glm::dot(glm::vec3(model[1]), axis.forward)),
                          std::abs(glm::dot(glm::vec3(model[2]), axis.forward))};
    const float extent = glm::dot(reach, half);
    if (!span) span = DepthSpan{depth - extent, depth + extent};
    span->nearest = std::min(span->nearest, depth - extent);
    span->farthest = std::max(span->farthest, depth + extent);
}

void Extend(const ViewAxis& axis, const engine::SceneObject& object, std::optional<DepthSpan>& span) {
    if (!object.ActiveInHierarchy()) return;
    std::optional<glm::mat4> model;
    const auto modelOf = [&]() -> const glm::mat4& {
        if (!model) model = object.GetTransform().LocalToWorld();
        return *model;
    };
    object.ForEachComponent<engine::MeshRenderer>([&](const engine::MeshRenderer& renderer) {
        ExtendByBox(axis, modelOf(), glm::vec3(0), HalfExtent(renderer.mesh), span);
    });
    // A model's mesh is judged by the whole model's rest-pose box (a road model is one mesh).
    object.ForEachComponent<engine::ModelMeshRenderer>([&](const engine::ModelMeshRenderer& renderer) {
        if (!renderer.model) return;
        const glm::vec3 low = renderer.model->boundsMin, high = renderer.model->boundsMax;
        ExtendByBox(axis, modelOf(), (low + high) * 0.5f, (high - low) * 0.5f, span);
    });
    for (const auto& child : object.Children()) Extend(axis, *child, span);
}

void CollectRenderers(const engine::SceneObject& object, std::vector<std::shared_ptr<engine::Component>>& out) {
    if (!object.ActiveInHierarchy()) return;
    object.ForEachComponent<engine::MeshRenderer>([&](engine::MeshRenderer& renderer) { out.push_back(renderer.shared_from_this()); });
    object.ForEachComponent<engine::ModelMeshRenderer>(
        [&](engine::ModelMeshRenderer& renderer) { out.push_back(renderer.shared_from_this()); });
    for (const auto& child : object.Children()) CollectRenderers(*child, out);
}

}  // namespace

std::optional<DepthSpan> MeshDepths(const engine::Camera& camera, const engine::SceneObject& object) {
    std::optional<DepthSpan> span;
    Extend(AxisOf(camera), object, span);
    return span;
}

bool ViewClearance::InTheWay(DepthSpan item, float runnerNearest) {
    return item.nearest < kNearClearance || (item.nearest + item.farthest) / 2 < runnerNearest;
}

void ViewClearance::Visit(const engine::Camera& camera, float runnerNearest, engine::SceneObject& object,
                          std::vector<std::shared_ptr<engine::Component>>& inTheWay) const {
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
    // Kept between frames so that a steady run allocates nothing here.
    auto& inTheWay = inTheWay_;
    inTheWay.clear();
    for (const auto& root : roots) Visit(camera, runnerNearest, *root, inTheWay);
    for (const auto& weak : leftOut_) {
        auto renderer = weak.lock();
        if (renderer && std::find(inTheWay.begin(), inTheWay.end(), renderer) == inTheWay.end()) {
            renderer->SetEnabled(true);
        }
    }
    auto& still = still_;
    still.clear();
    for (const auto& renderer : inTheWay) {
        const bool ours = std::any_of(leftOut_.begin(), leftOut_.end(),
                                      [&](const auto& weak) { return weak.lock() == renderer; });
        // A mesh its object keeps off for reasons of its own stays the object's business.
        if (!ours && !renderer->Enabled()) continue;
        renderer->SetEnabled(false);
        still.push_back(renderer);
    }
    std::swap(leftOut_, still);
    inTheWay.clear();
}

void ViewClearance::Restore() {
    for (const auto& weak : leftOut_) {
        if (auto renderer = weak.lock()) renderer->SetEnabled(true);
    }
    leftOut_.clear();
}

}  // namespace parkour
