#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/material.h"

namespace backend {

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

/// Triangles, counter-clockwise seen from outside.
struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<std::uint32_t> indices;
};

/// The primitive meshes in their own space, centred on the origin:
/// - cube: edge 1;
/// - sphere: diameter 1;
/// - capsule: height 2 along y, diameter 1;
/// - cylinder: height 2 along y, diameter 1, capped;
/// - plane: 10 x 10 on the xz plane, facing +y (one texture across it);
/// - quad: 1 x 1 on the xy plane, facing −z (towards a camera that looks along +z).
MeshData BuildMesh(engine::MeshKind kind);

}  // namespace backend
