#pragma once

#include <array>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

/// The space a view-projection matrix draws (OpenGL's clip volume: -w to w on every axis) as six
/// planes in world space, so that what lies wholly outside can be left undrawn.
class ViewVolume {
public:
    explicit ViewVolume(const glm::mat4& viewProjection);

    /// False only when the sphere lies wholly outside one of the planes.
    bool Contains(glm::vec3 centre, float radius) const;

private:
    std::array<glm::vec4, 6> planes_;  // xyz inward normal (unit length), w offset
};

}  // namespace engine
