#pragma once

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/component.h"

namespace engine {

class ComponentRegistry;
class PhysicsWorld;
class RigidBody;

/// An axis-aligned box in world space.
struct Bounds {
    glm::vec3 min{0, 0, 0};
    glm::vec3 max{0, 0, 0};

    bool Overlaps(const Bounds& other) const {
        return min.x <= other.max.x && other.min.x <= max.x && min.y <= other.max.y && other.min.y <= max.y &&
               min.z <= other.max.z && other.min.z <= max.z;
    }
};

/// A collider's shape placed in the world: a capsule (a sphere when a == b) or an oriented box.
struct WorldShape {
    enum class Kind { Capsule, Box };
    Kind kind = Kind::Box;
    glm::vec3 center{0, 0, 0};  // both kinds
    // Capsule: the segment between the centres of its end spheres, and their radius.
    glm::vec3 a{0, 0, 0};
    glm::vec3 b{0, 0, 0};
    float radius = 0;
    // Box: unit axes (columns) and half the size along each.
    glm::mat3 axes{1.0f};
    glm::vec3 halfExtents{0, 0, 0};
};

/// A shape on a scene object for contacts, the floor and queries. Sizes are in the object's
/// local units: the object's world scale applies. The object's layer is the collider's layer.
///
/// A collider takes part in physics while it is active and enabled: it joins the application
/// context's PhysicsWorld when enabled and leaves it when disabled, so an inactive object has
/// no contacts and is never found by a query.
///
/// A trigger collider is not solid: it only reports contacts (OnTriggerEnter on the components
/// of both objects). A solid collider without a dynamic rigid body is a floor or wall for
/// dynamic bodies.
class Collider : public Component {
public:
    /// Centre of the shape in the object's local space.
    glm::vec3 center{0, 0, 0};
    bool trigger = false;

    /// The object's world matrix split into its unit axes and the scale along each.
    struct Frame {
        glm::mat4 matrix{1.0f};
        glm::mat3 axes{1.0f};
        glm::vec3 scale{1, 1, 1};
    };

    /// The shape in world space, from the object's current transform.
    WorldShape Shape() const;
    /// Shape() kept from the last call while the object's world matrix and the collider's sizes
    /// stay as they were: for the physics steps and the queries that ask every frame.
    const WorldShape& CurrentShape() const;
    /// The bounds of CurrentShape(), kept with it.
    Bounds WorldBounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnBuiltAhead() override;
    /// The sizes of the shape's own (beside `center`), packed into four numbers.
    virtual glm::vec4 Sizes() const = 0;
    /// The shape placed by `frame`.
    virtual WorldShape ShapeIn(const Frame& frame) const = 0;
    static Frame FrameOf(const glm::mat4& matrix);
    /// Set by a sphere, whose shape is its centre and its radius.
    bool spherical_ = false;

private:
    friend class PhysicsWorld;
    [[gnu::noinline]] void PlaceShape(std::uint64_t stamp, glm::vec4 sizes) const;
    // What every step and query reads of each collider first, together: the tests that the kept
    // shape still holds, its bounds and the step's bookkeeping; the shape and its frame after.
    mutable std::uint64_t shapeStamp_ = 0;  // CurrentShape's, under this world stamp
    mutable glm::vec3 shapeCenter_{0, 0, 0};  // and these sizes
    mutable glm::vec4 shapeSizes_{0, 0, 0, 0};
    mutable Bounds bounds_;
    PhysicsWorld* world_ = nullptr;  // set while registered
    std::uint32_t id_ = 0;           // unique per registration, for contact pairs
    int entry_ = -1;                 // its place among the step's entries; -1: not in play
    std::int64_t sweptStep_ = -1;    // the step whose sweep order took it in
    mutable WorldShape shape_;
    // For a box, BoxExtent of the kept shape: while only the frame's translation moves, so
    // does the box, and its bounds with it.
    mutable glm::vec3 boxExtent_{0, 0, 0};
    // The frame the kept shape was placed by: while the axes' columns of the world matrix stay
    // the same bits (the road carries the object along), only its translation is new.
    mutable Frame frame_;
};

/// A box of `size` (full lengths along the local axes).
class BoxCollider : public Collider {
public:
    glm::vec3 size{1, 1, 1};
    static void Register(ComponentRegistry& registry);

protected:
    glm::vec4 Sizes() const override;
    WorldShape ShapeIn(const Frame& frame) const override;
};

class SphereCollider : public Collider {
public:
    SphereCollider() { spherical_ = true; }
    float radius = 0.5f;
    static void Register(ComponentRegistry& registry);

protected:
    glm::vec4 Sizes() const override;
    WorldShape ShapeIn(const Frame& frame) const override;
};

/// A capsule standing along local axis `direction` (0 x, 1 y, 2 z); `height` is its full
/// length, end caps included (never less than the diameter).
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    static void Register(ComponentRegistry& registry);

protected:
    glm::vec4 Sizes() const override;
    WorldShape ShapeIn(const Frame& frame) const override;
};

/// Registers RigidBody and the three colliders for templates.
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace engine
