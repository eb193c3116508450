#include "engine/view_volume.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

namespace engine {

ViewVolume::ViewVolume(const glm::mat4& viewProjection) {
    // A point p is inside when -w <= x, y, z <= w in clip space: each side is a row sum.
    const glm::mat4 rows = glm::transpose(viewProjection);
    for (int axis = 0; axis < 3; ++axis) {
        planes_[static_cast<std::size_t>(axis * 2)] = rows[3] + rows[axis];
        planes_[static_cast<std::size_t>(axis * 2 + 1)] = rows[3] - rows[axis];
    }
    for (auto& plane : planes_) {
        const float length = glm::length(glm::vec3(plane));
        if (length > 0) plane /= length;
    }
}

bool ViewVolume::Contains(glm::vec3 centre, float radius) const {
    for (const auto& plane : planes_) {
        if (glm::dot(glm::vec3(plane), centre) + plane.w < -radius) return false;
    }
    return true;
}

}  // namespace engine
