#include "backend/meshes.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <numbers>

namespace backend {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr int kSegments = 16;  // around the y axis; software rasterisers pay per triangle
constexpr int kRings = 8;      // pole to pole of a sphere or a capsule's caps together

void AddQuadFace(MeshData& mesh, glm::vec3 origin, glm::vec3 right, glm::vec3 up) {
    const glm::vec3 normal = glm::normalize(glm::cross(right, up));
    const auto base = static_cast<std::uint32_t>(mesh.vertices.size());
    mesh.vertices.push_back({origin, normal, {0, 0}});
    mesh.vertices.push_back({origin + right, normal, {1, 0}});
    mesh.vertices.push_back({origin + right + up, normal, {1, 1}});
    mesh.vertices.push_back({origin + up, normal, {0, 1}});
    mesh.indices.insert(mesh.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

MeshData Cube() {
    MeshData mesh;
    const float h = 0.5f;
    // Each face: origin corner, then two edges whose cross product points outwards.
    AddQuadFace(mesh, {-h, -h, -h}, {0, 0, 1}, {0, 1, 0});   // -x
    AddQuadFace(mesh, {h, -h, h}, {0, 0, -1}, {0, 1, 0});    // +x
    AddQuadFace(mesh, {-h, -h, -h}, {1, 0, 0}, {0, 0, 1});   // -y
    AddQuadFace(mesh, {-h, h, h}, {1, 0, 0}, {0, 0, -1});    // +y
    AddQuadFace(mesh, {h, -h, -h}, {-1, 0, 0}, {0, 1, 0});   // -z
    AddQuadFace(mesh, {-h, -h, h}, {1, 0, 0}, {0, 1, 0});    // +z
    return mesh;
}

/// Rings from the top pole down; each ring is (y offset of its centre, polar angle). The sphere
/// part has radius `radius`; a capsule splits it at the equator and moves the halves apart.
MeshData RoundBody(float radius, float halfCylinder) {
    MeshData mesh;
    const int half = kRings / 2;
    // Two equator rings for a capsule (one per cap), one for a sphere.
    std::vector<std::pair<float, float>> rings;
    for (int r = 0; r <= half; ++r) rings.push_back({halfCylinder, kPi * r / kRings});
    for (int r = halfCylinder > 0 ? half : half + 1; r <= kRings; ++r) rings.push_back({-halfCylinder, kPi * r / kRings});
    const float totalHeight = 2 * (radius + halfCylinder);
    for (const auto& [offset, theta] : rings) {
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * kPi * s / kSegments;
            const glm::vec3 normal{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            const glm::vec3 position = normal * radius + glm::vec3(0, offset, 0);
            mesh.vertices.push_back({position, normal,
                                     {static_cast<float>(s) / kSegments, 0.5f + position.y / totalHeight}});
        }
    }
    const auto stride = static_cast<std::uint32_t>(kSegments + 1);
    for (std::uint32_t r = 0; r + 1 < rings.size(); ++r) {
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            const std::uint32_t a = r * stride + s, b = a + stride;
            // Winding is counter-clockwise from outside: the ring below (b) comes second.
            mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
        }
    }
    return mesh;
}

MeshData Cylinder() {
    MeshData mesh;
    const float radius = 0.5f, h = 1.0f;
    for (int side = 0; side < 2; ++side) {
        const float y = side == 0 ? h : -h;
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * kPi * s / kSegments;
            const glm::vec3 normal{std::cos(phi), 0, std::sin(phi)};
            mesh.vertices.push_back({normal * radius + glm::vec3(0, y, 0), normal,
                                     {static_cast<float>(s) / kSegments, side == 0 ? 1.0f : 0.0f}});
        }
    }
    const auto stride = static_cast<std::uint32_t>(kSegments + 1);
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
        const std::uint32_t a = s, b = s + stride;
        mesh.indices.insert(mesh.indices.end(), {a, a + 1, b, a + 1, b + 1, b});
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? h : -h;
        const glm::vec3 normal{0, cap == 0 ? 1.0f : -1.0f, 0};
        const auto centre = static_cast<std::uint32_t>(mesh.vertices.size());
        mesh.vertices.push_back({{0, y, 0}, normal, {0.5f, 0.5f}});
        for (int s = 0; s <= kSegments; ++s) {
            const float phi = 2 * kPi * s / kSegments;
            const glm::vec2 rim{std::cos(phi), std::sin(phi)};
            mesh.vertices.push_back({{rim.x * radius, y, rim.y * radius}, normal, rim * 0.5f + 0.5f});
        }
        for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(kSegments); ++s) {
            const std::uint32_t a = centre + 1 + s;
            if (cap == 0) {
                mesh.indices.insert(mesh.indices.end(), {centre, a + 1, a});
            } else {
                mesh.indices.insert(mesh.indices.end(), {centre, a, a + 1});
            }
        }
    }
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    AddQuadFace(mesh, {-5, 0, 5}, {10, 0, 0}, {0, 0, -10});
    return mesh;
}

}  // namespace

MeshData BuildMesh(engine::MeshKind kind) {
    switch (kind) {
        case engine::MeshKind::Cube: return Cube();
        case engine::MeshKind::Sphere: return RoundBody(0.5f, 0);
        case engine::MeshKind::Capsule: return RoundBody(0.5f, 0.5f);
        case engine::MeshKind::Cylinder: return Cylinder();
        case engine::MeshKind::Plane: return Plane();
        case engine::MeshKind::Quad: {
            MeshData mesh;
            AddQuadFace(mesh, {0.5f, -0.5f, 0}, {-1, 0, 0}, {0, 1, 0});
            // Seen by a camera looking along +z, screen right is +x: the picture reads left to right.
            for (auto& v : mesh.vertices) v.uv.x = 1 - v.uv.x;
            return mesh;
        }
    }
    return Cube();
}

}  // namespace backend
