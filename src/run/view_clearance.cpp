#include "run/view_clearance.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/camera.h"
#include "engine/engine.h"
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

/// An upper bound of how far the boxes of the meshes of `object` and its descendants, active or
/// not, reach from its origin, in its own units (before its own scale); negative with no mesh.
/// Turning an object about its origin leaves the bound as it is, so that it holds under the
/// object's extent stamp (spinning coins, rolling wheels).
float MeshReach(const engine::SceneObject& object) {
    float reach = -1;
    object.ForEachComponent<engine::MeshRenderer>(
        [&](const engine::MeshRenderer& renderer) { reach = std::max(reach, glm::length(HalfExtent(renderer.mesh))); });
    object.ForEachComponent<engine::ModelMeshRenderer>([&](const engine::ModelMeshRenderer& renderer) {
        if (!renderer.model) return;
        const glm::vec3 low = renderer.model->boundsMin, high = renderer.model->boundsMax;
        reach = std::max(reach, glm::length((low + high) * 0.5f) + glm::length((high - low) * 0.5f));
    });
    for (const auto& child : object.Children()) {
        const float below = MeshReach(*child);
        if (below < 0) continue;
        const auto& transform = child->GetTransform();
        const glm::vec3 scale = glm::abs(transform.LocalScale());
        reach = std::max(reach, glm::length(transform.LocalPosition()) + std::max({scale.x, scale.y, scale.z}) * below);
    }
    return reach;
}

/// The road item that judges `object` as a whole, or nullptr: its first live one.
const RoadItem* JudgingItem(const engine::SceneObject& object) { return object.FindComponent<RoadItem>(); }

/// Whether the view clearance judges `item`'s object: it is live and active, it is the object's
/// first road item, and no object above it is a road object or going away. `roadObjects`
/// remembers, for one pass over the items, which of the objects above (the few segments and
/// what holds them, shared by every item) carry a road item.
bool Judged(const RoadItem& item, std::vector<std::pair<const engine::SceneObject*, bool>>& roadObjects) {
    const engine::SceneObject& object = item.Object();
    if (item.IsDestroyed() || object.IsDestroyed() || !object.ActiveInHierarchy() || object.IsDestroyRequested()) {
        return false;
    }
    if (JudgingItem(object) != &item) return false;
    for (const engine::SceneObject* above = object.Parent(); above != nullptr; above = above->Parent()) {
        if (above->IsDestroyRequested()) return false;
        const auto known = std::find_if(roadObjects.begin(), roadObjects.end(),
                                        [above](const auto& entry) { return entry.first == above; });
        const bool road = known != roadObjects.end() ? known->second
                                                     : roadObjects.emplace_back(above, JudgingItem(*above) != nullptr).second;
        if (road) return false;
    }
    return true;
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

bool ViewClearance::SurelyClear(glm::vec3 origin, glm::vec3 forward, float runnerNearest, RoadItem& item) {
    const engine::SceneObject& object = item.Object();
    if (item.reachStamp_ != object.ExtentStamp()) {
        item.meshReach_ = MeshReach(object);
        item.reachStamp_ = object.ExtentStamp();
    }
    if (item.meshReach_ < 0) return true;  // no mesh: nothing to judge
    // Every mesh point p (in the object's units, |p| <= reach) lies at the depth of the origin
    // plus dot(M p, forward) = dot(p, transpose(M) forward), which is at least -|transpose(M)
    // forward| * reach. Clear when even that is beyond the runner and the near clearance, with
    // room for the rounding of the exact span.
    const glm::mat4& model = object.GetTransform().LocalToWorld();
    const float depth = glm::dot(glm::vec3(model[3]) - origin, forward);
    const glm::vec3 along{glm::dot(glm::vec3(model[0]), forward), glm::dot(glm::vec3(model[1]), forward),
                          glm::dot(glm::vec3(model[2]), forward)};
    const float extent = glm::length(along) * item.meshReach_;
    const float margin = 1e-4f * (1.0f + std::abs(depth) + extent);
    return depth - extent - margin >= std::max(kNearClearance, runnerNearest);
}

void ViewClearance::Update(const engine::Camera& camera, float runnerNearest) {
    // Kept between frames so that a steady run allocates nothing here, with room from the first
    // pass for more meshes in the way than a road shows at once.
    if (inTheWay_.capacity() < kRoomForMeshes) {
        for (auto* list : {&leftOut_, &still_}) list->reserve(kRoomForMeshes);
        inTheWay_.reserve(kRoomForMeshes);
        roadObjects_.reserve(kRoomForRoadObjects);
    }
    auto& inTheWay = inTheWay_;
    inTheWay.clear();
    const engine::Engine& engine = camera.GetEngine();
    const ViewAxis axis = AxisOf(camera);
    // No hook runs in this pass, so what it learns of the objects above the items holds for it.
    auto& roadObjects = roadObjects_;
    roadObjects.clear();
    for (RoadItem* item : RoadItem::All()) {
        if (!item->IsAttached() || &item->GetEngine() != &engine || !Judged(*item, roadObjects)) continue;
        if (SurelyClear(axis.origin, axis.forward, runnerNearest, *item)) continue;
        // One road object is judged whole, its parts together.
        const auto span = MeshDepths(camera, item->Object());
        if (span && InTheWay(*span, runnerNearest)) CollectRenderers(item->Object(), inTheWay);
    }
    for (const auto& weak : leftOut_) {
        auto renderer = weak.lock();
        if (renderer && std::find(inTheWay.begin(), inTheWay.end(), renderer) == inTheWay.end()) {
            renderer->SetEnabled(true);
        }
    }
    auto& still = still_;
    still.clear();
    for (const auto& renderer : inTheWay) {
        // The same renderer by its owner, without taking a share of each: a live renderer's
        // owner is never an expired one's.
        const bool ours = std::any_of(leftOut_.begin(), leftOut_.end(), [&](const auto& weak) {
            return !weak.owner_before(renderer) && !renderer.owner_before(weak);
        });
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
