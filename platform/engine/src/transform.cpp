/*
 * Works out an object's pose in the world from the position, rotation and scale it stores relative
 * to its parent. Reads climb the parent chain and cache what they build, and dirty flags tell
 * which caches are stale. The world-space setters keep the tick-start pose, convert the value into
 * the parent's space, store it and then mark the change; MarkWorldChanged carries the flags down
 * to the children. BlendedLocalToWorld mixes the kept pose with the current one for moments
 * between two ticks.
 */
#include "engine/transform.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/scene_object.h"

namespace engine {

namespace {

constexpr glm::vec3 kRight{1, 0, 0};
constexpr glm::vec3 kUp{0, 1, 0};
constexpr glm::vec3 kForward{0, 0, 1};

float Wrap360(float degrees) {
    // fmod keeps the sign of its input: 725 gives 5, but -30 stays -30 and needs the added turn to
    // become 330.
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a value just below 0 can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

// Inline: every read of a world value starts here.
inline const Transform* Transform::ParentTransform() const {
    const SceneObject* parent = owner_.Parent();
    return parent ? &parent->GetTransform() : nullptr;
}

glm::vec3 Transform::Position() const {
    const Transform* parent = ParentTransform();
    return parent ? parent->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(glm::vec3 position) {
    const Transform* parent = ParentTransform();
    // Must come before the write below, while the local pose is still the old one that blending
    // starts from.
    KeepTickStartPose();
    localPosition_ = parent ? parent->InverseTransformPoint(position) : position;
    MarkMoved();
}

glm::quat Transform::Rotation() const {
    const Transform* parent = ParentTransform();
    if (parent == nullptr) {
        rotationDirty_ = false;  // what is below may keep a rotation made from this one
        return localRotation_;
    }
    if (rotationDirty_) {
        worldRotation_ = parent->Rotation() * localRotation_;
        rotationDirty_ = false;
    }
    return worldRotation_;
}

void Transform::SetRotation(glm::quat rotation) {
    const Transform* parent = ParentTransform();
    KeepTickStartPose();
    // World is parent * local, so local is inverse(parent) * world. Normalizing keeps rounding
    // errors from building up over repeated turns.
    localRotation_ = glm::normalize(parent ? glm::inverse(parent->Rotation()) * rotation : rotation);
    MarkChanged();
}

const glm::mat4& Transform::LocalMatrix() const {
    if (localDirty_) {
        // Scale acts first, then rotation, then translation. With scale 2, a yaw of 90 and
        // position (10, 0, 0), the point (1, 0, 0) goes to (2, 0, 0), (0, 0, -2) and finally (10,
        // 0, -2).
        glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
        m *= glm::mat4_cast(localRotation_);
        local_ = glm::scale(m, localScale_);
        localDirty_ = false;
    }
    return local_;
}

// The newest stamp of this object and its ancestors, so a moved parent counts as a change here
// too.
std::uint64_t Transform::ChainStamp() const {
    std::uint64_t newest = stamp_;
    for (const Transform* t = ParentTransform(); t != nullptr; t = t->ParentTransform()) {
        newest = std::max(newest, t->stamp_);
    }
    return newest;
}

void Transform::MarkMoved() {
    MarkChanged();
    // The object's own pose does not change how far its subtree reaches in its own units.
    if (SceneObject* parent = owner_.Parent()) parent->NoteExtentChanged();
}

void Transform::MarkWorldChanged() {
    // With both flags set, no descendant holds a valid cache, since building one would have
    // cleared a flag here; the walk can stop. If just one is set, a child may still have a cache
    // to invalidate.
    if (worldDirty_ && rotationDirty_) return;
    worldDirty_ = true;
    rotationDirty_ = true;
    for (const auto& child : owner_.Children()) child->GetTransform().MarkWorldChanged();
}

void Transform::UpdateWorld() const {
    const Transform* parent = ParentTransform();
    world_ = parent ? parent->LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldDirty_ = false;
    inverseDirty_ = true;
    worldStamp_ = ++lastWorldStamp_;
}

const glm::mat4& Transform::WorldToLocal() const {
    // Fetched before the flag is tested: a rebuild through UpdateWorld sets inverseDirty_, and
    // testing earlier could return the inverse of an outdated matrix.
    const glm::mat4& world = LocalToWorld();
    if (inverseDirty_) {
        worldToLocal_ = glm::inverse(world);
        inverseDirty_ = false;
    }
    return worldToLocal_;
}

glm::mat4 Transform::BlendedLocalToWorld(float blend) const {
    if (blend >= 1.0f || ChainStamp() <= tickStartStamp_) return LocalToWorld();
    glm::mat4 local = LocalMatrix();
    // A local move longer than kSnapDistance is not blended: the object appears at its current
    // pose instead of sliding there.
    if (MovedThisTick() && glm::distance(tickStartPosition_, localPosition_) <= kSnapDistance) {
        const float t = std::max(blend, 0.0f);
        // From x = 0 at the tick start to x = 4 now, a blend of 0.25 gives x = 1.
        local = glm::translate(glm::mat4(1.0f), glm::mix(tickStartPosition_, localPosition_, t));
        local *= glm::mat4_cast(glm::slerp(tickStartRotation_, localRotation_, t));
        local = glm::scale(local, glm::mix(tickStartScale_, localScale_, t));
    }
    const Transform* parent = ParentTransform();
    // Ancestors are blended by the same factor, so a child stays attached to a moving parent.
    return parent ? parent->BlendedLocalToWorld(blend) * local : local;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorld() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocal() * glm::vec4(world, 1.0f));
}

void Transform::Translate(glm::vec3 delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // Only the rotation is applied to delta, so scale does not stretch the step.
        SetPosition(Position() + Rotation() * delta);
    } else {
        SetPosition(Position() + delta);
    }
}

glm::quat Transform::Turn(glm::vec3 axis, float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
}

void Transform::Rotate(glm::vec3 axis, float degrees, Space relativeTo) {
    // A zero axis has no direction, and normalizing it would put NaN into the rotation.
    if (glm::length(axis) == 0.0f) return;
    const glm::quat turn = Turn(axis, degrees);
    if (relativeTo == Space::Self) {
        // On the right, the turn is about the object's own axes; on the left, as below, about the
        // world's.
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

void Transform::Rotate(glm::vec3 eulerDegrees, Space relativeTo) {
    const glm::quat turn = QuatFromEuler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * Rotation());
    }
}

glm::quat Transform::QuatFromEuler(glm::vec3 degrees) {
    const glm::quat yaw = glm::angleAxis(glm::radians(degrees.y), kUp);
    const glm::quat pitch = glm::angleAxis(glm::radians(degrees.x), kRight);
    const glm::quat roll = glm::angleAxis(glm::radians(degrees.z), kForward);
    return yaw * pitch * roll;
}

glm::vec3 Transform::EulerFromQuat(glm::quat q) {
    // Inverse of yaw * pitch * roll, read off the rotation matrix (columns are the rotated axes).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // Rounding can push the value slightly past 1, where asin returns NaN. A pitch of 30 gives
    // m[2][1] = -0.5 and so asin(0.5).
    const float sinPitch = std::clamp(-m[2][1], -1.0f, 1.0f);
    float pitch = std::asin(sinPitch);
    float yaw;
    float roll;
    if (std::abs(sinPitch) < 0.99999f) {
        yaw = std::atan2(m[2][0], m[2][2]);
        roll = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis; keep it all in yaw.
        yaw = std::atan2(-m[0][2], m[0][0]);
        // At pitch 90, yaw 50 and roll 20 come back as yaw 30 and roll 0, the same rotation.
        roll = 0;
    }
    return {Wrap360(glm::degrees(pitch)), Wrap360(glm::degrees(yaw)), Wrap360(glm::degrees(roll))};
}

}  // namespace engine
