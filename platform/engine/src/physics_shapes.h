#pragma once

// Geometry of the physics layer: overlap and ray tests between world shapes. Internal.

#include <optional>

#include "engine/collider.h"
#include "engine/ray.h"

namespace engine::shapes {

Bounds BoundsOf(const WorldShape& shape);
/// How far a box reaches from its centre along each world axis (half its bounds' size).
glm::vec3 BoxExtent(const WorldShape& box);
/// Whether the two shapes touch or overlap.
bool Overlap(const WorldShape& first, const WorldShape& second);
WorldShape Sphere(glm::vec3 center, float radius);

struct RayEntry {
    float distance;
    glm::vec3 normal;
};
/// Where a ray with a unit direction enters the shape within `maxDistance`; nothing when it
/// misses or starts inside.
std::optional<RayEntry> CastRay(const WorldShape& shape, const Ray& ray, float maxDistance);

}  // namespace engine::shapes
