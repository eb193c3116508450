#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/model.h"

namespace engine {

/// One node's local transform.
struct NodePose {
    glm::vec3 translation{0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1};

    glm::mat4 Matrix() const;
};

/// Every node of `model` as the file places it.
void RestPose(const Model& model, std::vector<NodePose>& pose);

/// Writes the nodes that `clip` animates, sampled at `time` seconds (held at the first and the
/// last key outside them); leaves the others as they are.
void SampleClip(const ModelClip& clip, float time, std::vector<NodePose>& pose);

/// `from` moved towards `to` by `weight` (0: from, 1: to); rotations by the shorter way.
NodePose BlendPose(const NodePose& from, const NodePose& to, float weight);

}  // namespace engine
