/*
 * Derives world-space shapes and bounds for box, sphere and capsule colliders from their fields
 * and transform, and enters them in the physics world while enabled. A matrix is split into a
 * Frame of axes and scales, from which each type's ShapeIn builds its shape. CurrentShape caches
 * the result and has PlaceShape redo it when the transform's stamp, the centre or the sizes
 * differ. The cache is written from const methods, so even a read such as WorldBounds may change
 * it.
 */
#include "engine/collider.h"

#include <algorithm>
#include <cmath>
#include <cstring>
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

glm::vec3 WorldCenter(const Collider::Frame& frame, glm::vec3 localCenter) {
    return glm::vec3(frame.matrix * glm::vec4(localCenter, 1.0f));
}

template <class T>
ComponentRegistry::Registration<T> RegisterCollider(ComponentRegistry& registry, const std::string& name) {
    // The shared fields belong to Collider, so their member pointers are cast to T to fit a
    // registration of T. The registration is returned for the caller to chain its own fields.
    auto registration = registry.Register<T>(name);
    registration.Field("center", static_cast<glm::vec3 T::*>(&Collider::center))
        .Field("trigger", static_cast<bool T::*>(&Collider::trigger));
    return registration;
}

}  // namespace

Bounds Collider::WorldBounds() const {
    // Called for its effect: it brings bounds_ up to date along with the shape.
    CurrentShape();
    return bounds_;
}

Collider::Frame Collider::FrameOf(const glm::mat4& matrix) {
    Frame frame;
    frame.matrix = matrix;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 column(matrix[i]);
        // The column's length is the scale along that axis: (0, 3, 0) gives scale 3 and axis (0,
        // 1, 0). Lengths are never negative, so a mirrored axis shows in the direction instead.
        const float length = glm::length(column);
        frame.scale[i] = length;
        // An axis scaled to nothing has no direction left; the matching unit axis takes its place
        // and avoids dividing by zero.
        frame.axes[i] = length > 0 ? column / length : glm::vec3(i == 0, i == 1, i == 2);
    }
    return frame;
}

// Built afresh at each call, without reading or writing the cache.
WorldShape Collider::Shape() const { return ShapeIn(FrameOf(GetTransform().LocalToWorld())); }

namespace {
// Whether the axes' columns of two matrices hold the same bits: then so do the axes and scales
// split from them.
bool SameAxes(const glm::mat4& a, const glm::mat4& b) {
    for (int i = 0; i < 3; ++i) {
        // Compares bits and not values, with just the first three floats of each column, so a
        // moved but otherwise unchanged matrix still matches.
        if (std::memcmp(&a[i], &b[i], sizeof(glm::vec3)) != 0) return false;
    }
    return true;
}
}  // namespace

const WorldShape& Collider::CurrentShape() const {
    const std::uint64_t stamp = GetTransform().WorldStamp();
    const glm::vec4 sizes = Sizes();
    // Comparing the values themselves means that code may write center or a size field directly,
    // with no call to announce the change.
    if (stamp != shapeStamp_ || center != shapeCenter_ || sizes != shapeSizes_) PlaceShape(stamp, sizes);
    return shape_;
}

// Out of line, so that the test above, which is all that most calls do, stays short.
void Collider::PlaceShape(std::uint64_t stamp, glm::vec4 sizes) const {
    const glm::mat4& matrix = GetTransform().LocalToWorld();
    // Stamp 0 marks a cache that has not been filled yet.
    const bool kept = shapeStamp_ != 0;
    const bool sameAxes = kept && SameAxes(matrix, frame_.matrix);
    if (sameAxes) {
        frame_.matrix = matrix;
    } else {
        frame_ = FrameOf(matrix);
    }
    const bool sameSizes = kept && center == shapeCenter_ && sizes == shapeSizes_;
    // Only boxes and spherical shapes take the short way. A capsule with distinct ends goes
    // through ShapeIn again, as its end points move too.
    if (sameAxes && sameSizes && (shape_.kind == WorldShape::Kind::Box || spherical_)) {
        // Only the translation moved: the centre moves by the same expression as ShapeIn's,
        // and the rest of the shape stays; the bounds as BoundsOf makes them.
        const glm::vec3 moved = WorldCenter(frame_, center);
        shape_.center = moved;
        if (spherical_) {
            // A sphere is kept as a capsule whose two ends coincide, so both follow the centre.
            shape_.a = shape_.b = moved;
            const glm::vec3 r(shape_.radius);
            bounds_ = {moved - r, moved + r};
        } else {
            bounds_ = {moved - boxExtent_, moved + boxExtent_};
        }
    } else {
        shape_ = ShapeIn(frame_);
        if (shape_.kind == WorldShape::Kind::Box) {
            boxExtent_ = shapes::BoxExtent(shape_);
            bounds_ = {shape_.center - boxExtent_, shape_.center + boxExtent_};
        } else {
            bounds_ = shapes::BoundsOf(shape_);
        }
    }
    // The keys are stored last, because the comparisons above need the old ones.
    shapeStamp_ = stamp;
    shapeCenter_ = center;
    shapeSizes_ = sizes;
}

void Collider::OnEnable() {
    // Only the current context's physics world is within reach, so a collider of another engine
    // logs an error and stays out of it.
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

WorldShape BoxCollider::ShapeIn(const Frame& frame) const {
    WorldShape shape;
    shape.kind = WorldShape::Kind::Box;
    shape.center = WorldCenter(frame, center);
    shape.axes = frame.axes;
    // Size is the full edge length, and its sign is ignored: size (2, 4, −6) at scale (1, 1, 2)
    // gives half extents (1, 2, 6).
    shape.halfExtents = glm::abs(size) * frame.scale * 0.5f;
    return shape;
}

// Sizes has to hold each field besides center that ShapeIn reads; a field left out could change
// without the cached shape being rebuilt.
glm::vec4 BoxCollider::Sizes() const { return {size, 0}; }

void BoxCollider::Register(ComponentRegistry& registry) {
    RegisterCollider<BoxCollider>(registry, "BoxCollider").Field("size", &BoxCollider::size);
}

WorldShape SphereCollider::ShapeIn(const Frame& frame) const {
    // A sphere stays round under uneven scale by taking the largest: radius 0.5 at scale (1, 3, 2)
    // becomes 1.5.
    const float scale = std::max({frame.scale.x, frame.scale.y, frame.scale.z});
    return shapes::Sphere(WorldCenter(frame, center), std::abs(radius) * scale);
}

glm::vec4 SphereCollider::Sizes() const { return {radius, 0, 0, 0}; }

void SphereCollider::Register(ComponentRegistry& registry) {
    RegisterCollider<SphereCollider>(registry, "SphereCollider").Field("radius", &SphereCollider::radius);
}

WorldShape CapsuleCollider::ShapeIn(const Frame& frame) const {
    const int axis = std::clamp(direction, 0, 2);
    // The radius follows the larger scale of the two other axes; for direction 1 these are z and
    // x.
    const float across = std::max(frame.scale[(axis + 1) % 3], frame.scale[(axis + 2) % 3]);
    WorldShape shape;
    shape.kind = WorldShape::Kind::Capsule;
    shape.center = WorldCenter(frame, center);
    shape.radius = std::abs(radius) * across;
    // Height counts the round caps, so the ends lie half the height less the radius from the
    // centre: height 2 and radius 0.5 at scale 1 put them 0.5 away. A height below the diameter is
    // raised to it, which leaves a sphere.
    const float half = std::max(std::abs(height) * frame.scale[axis] * 0.5f, shape.radius);
    const glm::vec3 offset = frame.axes[axis] * (half - shape.radius);
    shape.a = shape.center - offset;
    shape.b = shape.center + offset;
    return shape;
}

// The direction goes in as a float just to be compared; the values 0 to 2 convert exactly.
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
