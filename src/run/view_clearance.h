#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {
class Camera;
class Component;
class SceneObject;
}  // namespace engine

namespace parkour {

class RoadItem;

/// How far an object reaches along a camera's view: the nearest and the farthest depth (world
/// units in front of the camera) of the boxes of its meshes.
struct DepthSpan {
    float nearest = 0;
    float farthest = 0;
};

/// The span of every mesh of `object` and its active descendants, drawn or not; nothing when it
/// has none.
std::optional<DepthSpan> MeshDepths(const engine::Camera& camera, const engine::SceneObject& object);

/// Keeps the road's objects (every object with a road item) out of the picture while they come
/// between the camera and the runner, where they would cover the screen: a car just passed, an
/// obstacle knocked towards the camera. Their meshes are switched off while in the way and on
/// again once they are not, or once they have gone back to the pools.
class ViewClearance {
public:
    /// Nearer than this to the camera, an object is in the way wherever the runner is.
    static constexpr float kNearClearance = 0.5f;

    /// Whether an object of `item`'s span is in the way of a runner whose body starts at depth
    /// `runnerNearest`: its middle is nearer than the runner, or it reaches the camera.
    static bool InTheWay(DepthSpan item, float runnerNearest);

    /// Looks at every active road object of the camera's engine and leaves out those in the way
    /// of the runner whose body is seen from depth `runnerNearest`.
    void Update(const engine::Camera& camera, float runnerNearest);
    /// Puts every mesh left out back.
    void Restore();

private:
    /// Whether the object of `item` cannot be in the way, told from a bound of its meshes' reach
    /// without visiting them (most of the road lies far ahead of the runner).
    static bool SurelyClear(glm::vec3 origin, glm::vec3 forward, float runnerNearest, RoadItem& item);

    static constexpr std::size_t kRoomForMeshes = 256;
    static constexpr std::size_t kRoomForRoadObjects = 64;

    std::vector<std::weak_ptr<engine::Component>> leftOut_;
    // Scratch lists of Update, kept for their storage.
    std::vector<std::shared_ptr<engine::Component>> inTheWay_;
    std::vector<std::weak_ptr<engine::Component>> still_;
    std::vector<std::pair<const engine::SceneObject*, bool>> roadObjects_;
};

}  // namespace parkour
