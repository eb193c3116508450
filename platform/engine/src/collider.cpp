#include "engine/collider.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>

#include "engine/app_context.h"
#include "engine/component_registry.h"
#include "engine/physics_world.h"
#include "engine/rigid_body.h"
#include "engine/scene_object.h"
#include "physics_shapes.h"

namespace engine {

namespace {

// The object's world matrix split into its unit axes and the scale along each.
struct Frame {
    glm::mat4 matrix;
    glm::mat3 axes;
    glm::vec3 scale;
};

// Without `axes` unless asked: a sphere needs only the scale.
Frame FrameOf(const Component& component, bool withAxes = true) {
    Frame frame;
    frame.matrix = component.GetTransform().LocalToWorld();
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(frame.matrix[i]);
        const float length = glm::length(column);
        frame.scale[i] = length;
        if (withAxes) frame.axes[i] = length > 0 ? column / length : glm::vec3(i == 0, i == 1, i == 2);
    }
    return frame;
}

glm::vec3 WorldCenter(const Frame& frame, glm::vec3 localCenter) {
    return glm::vec3(frame.matrix * glm::vec4(localCenter, 1.0f));
}

template <class T>
ComponentRegistry::Registration<T> RegisterCollider(ComponentRegistry& registry, const std::string& name) {
    auto registration = registry.Register<T>(name);
    registration.Field("center", static_cast<glm::vec3 T::*>(&Collider::center))
        .Field("trigger", static_cast<bool T::*>(&Collider::trigger));
    return registration;
}

}  // namespace

Bounds Collider::WorldBounds() const {
    CurrentShape();
    return bounds_;
}

const WorldShape& Collider::CurrentShape() const {
    const std::uint64_t stamp = GetTransform().WorldStamp();
    const glm::vec4 sizes = Sizes();
    if (stamp != shapeStamp_ || center != shapeCenter_ || sizes != shapeSizes_) {
        shape_ = Shape();
        bounds_ = shapes::BoundsOf(shape_);
        shapeStamp_ = stamp;
        shapeCenter_ = center;
        shapeSizes_ = sizes;
    }
    return shape_;
}

void Collider::OnEnable() {
    if (!AppContext::HasCurrent() || &AppContext::Current().GetEngine() != &GetEngine()) {
        GetEngine().GetLog().Error("collider on '" + Object().Name() +
                                   "' has no physics: its engine has no application context");
        return;
    }
    AppContext::Current().Single<PhysicsWorld>().Add(*this);
}

void Collider::OnBuiltAhead() { AppContext::Current().Single<PhysicsWorld>().KeepRoomAhead(*this); }

void Collider::OnDisable() {
    if (world_ != nullptr) world_->Remove(*this);
}

WorldShape BoxCollider::Shape() const {
    const Frame frame = FrameOf(*this);
    WorldShape shape;
    shape.kind = WorldShape::Kind::Box;
    shape.center = WorldCenter(frame, center);
    shape.axes = frame.axes;
    shape.halfExtents = glm::abs(size) * frame.scale * 0.5f;
    return shape;
}

glm::vec4 BoxCollider::Sizes() const { return {size, 0}; }

void BoxCollider::Register(ComponentRegistry& registry) {
    RegisterCollider<BoxCollider>(registry, "BoxCollider").Field("size", &BoxCollider::size);
}

WorldShape SphereCollider::Shape() const {
    const Frame frame = FrameOf(*this, false);
    const float scale = std::max({frame.scale.x, frame.scale.y, frame.scale.z});
    return shapes::Sphere(WorldCenter(frame, center), std::abs(radius) * scale);
}

glm::vec4 SphereCollider::Sizes() const { return {radius, 0, 0, 0}; }

void SphereCollider::Register(ComponentRegistry& registry) {
    RegisterCollider<SphereCollider>(registry, "SphereCollider").Field("radius", &SphereCollider::radius);
}

WorldShape CapsuleCollider::Shape() const {
    const Frame frame = FrameOf(*this);
    const int axis = std::clamp(direction, 0, 2);
    const float across = std::max(frame.scale[(axis + 1) % 3], frame.scale[(axis + 2) % 3]);
    WorldShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.center = WorldCenter(frame, center);
    shape.radius = std::abs(radius) * across;
    const float half = std::max(std::abs(height) * frame.scale[axis] * 0.5f, shape.radius);
    const glm::vec3 offset = frame.axes[axis] * (half - shape.radius);
    shape.a = shape.center - offset;
    shape.b = shape.center + offset;
    return shape;
}

glm::vec4 CapsuleCollider::Sizes() const { return {radius, height, static_cast<float>(direction), 0}; }

void CapsuleCollider::Register(ComponentRegistry& registry) {
    RegisterCollider<CapsuleCollider>(registry, "CapsuleCollider")
        .Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}

void RegisterPhysicsComponents(ComponentRegistry& registry) {
    RigidBody::Register(registry);
    BoxCollider::Register(registry);
    SphereCollider::Register(registry);
    CapsuleCollider::Register(registry);
}

}  // namespace engine
