#pragma once

#include <glm/vec3.hpp>

namespace engine {

/// A half-line in world space. `direction` is a unit vector wherever the engine builds one.
struct Ray {
    glm::vec3 origin{0, 0, 0};
    glm::vec3 direction{0, 0, 1};

    glm::vec3 At(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
