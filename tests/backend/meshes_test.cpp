/*
 * Builds the mesh of each listed MeshKind and checks its geometry without drawing it: whole
 * triangles, unit normals, exact extents, and faces whose winding and stored normals point
 * outwards. A further test ties the quad's texture coordinates to its positions.
 */
#include "backend/meshes.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using engine::MeshKind;

struct MeshCase {
    MeshKind kind;
    glm::vec3 min, max;
    /// Flat meshes face one way; closed ones face away from their centre.
    std::optional<glm::vec3> facing;
};

class MeshShapes : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshShapes, HaveTheDocumentedExtentAndFaceOutwards) {
    const MeshCase& c = GetParam();
    const auto mesh = backend::BuildMesh(c.kind);
    ASSERT_FALSE(mesh.indices.empty());
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    // The bounds start inverted, so the first vertex replaces both of them.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
    }
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(lo[axis], c.min[axis], 1e-4f) << "axis " << axis;
        EXPECT_NEAR(hi[axis], c.max[axis], 1e-4f) << "axis " << axis;
    }

    for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
        ASSERT_LT(mesh.indices[i + 2], mesh.vertices.size());
        const auto& a = mesh.vertices[mesh.indices[i]];
        const auto& b = mesh.vertices[mesh.indices[i + 1]];
        const auto& d = mesh.vertices[mesh.indices[i + 2]];
        // The cross product of two edges points to the side given by the index order, and its
        // length is twice the triangle's area. A near-zero length therefore has no usable
        // direction.
        const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
        if (glm::length(face) < 1e-7f) continue;  // the slivers at a pole
        // A closed shape centred on the origin has its triangles' midpoints lying outwards from
        // that origin. For a flat mesh through the origin this would be useless, so the expected
        // direction is supplied.
        const glm::vec3 outward = c.facing ? *c.facing : (a.position + b.position + d.position) / 3.0f;
        EXPECT_GT(glm::dot(face, outward), 0) << "triangle " << i / 3;
        // The stored normals agree with the winding.
        EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << "triangle " << i / 3;
    }
}

// The final function names the cases after their mesh kind; test names must be unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, MeshShapes,
    ::testing::Values(MeshCase{MeshKind::Cube, glm::vec3(-0.5f), glm::vec3(0.5f), std::nullopt},
                      MeshCase{MeshKind::Sphere, glm::vec3(-0.5f), glm::vec3(0.5f), std::nullopt},
                      MeshCase{MeshKind::Capsule, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, std::nullopt},
                      MeshCase{MeshKind::Cylinder, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}, std::nullopt},
                      MeshCase{MeshKind::Plane, {-5, 0, -5}, {5, 0, 5}, glm::vec3(0, 1, 0)},
                      MeshCase{MeshKind::Quad, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, glm::vec3(0, 0, -1)}),
    [](const auto& info) { return std::string(engine::MeshKindName(info.param.kind)); });

TEST(MeshShapes, QuadPictureReadsLeftToRightForACameraLookingAlongZ) {
    // Screen right is world +x for such a camera, so u grows with x.
    for (const auto& v : backend::BuildMesh(MeshKind::Quad).vertices) {
        // x runs from -0.5 to 0.5, so u runs from 0 to 1; v follows y in the same way.
        EXPECT_FLOAT_EQ(v.uv.x, v.position.x + 0.5f);
        EXPECT_FLOAT_EQ(v.uv.y, v.position.y + 0.5f);
    }
}

}  // namespace
