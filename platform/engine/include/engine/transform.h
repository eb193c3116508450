#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class SceneObject;

enum class Space { Self, World };

/// Position, rotation and scale of a scene object relative to its parent. The axes are +x right,
/// +y up, +z forward; Euler angles are in degrees and apply roll (z), then pitch (x), then yaw (y).
/// World values are kept once computed and computed again only after this transform or one of
/// its ancestors has changed: a change marks the transform and everything below it.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 position) {
        KeepTickStartPose();
        localPosition_ = position;
        MarkMoved();
    }
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat rotation) {
        KeepTickStartPose();
        localRotation_ = glm::normalize(rotation);
        MarkChanged();
    }
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 scale) {
        KeepTickStartPose();
        localScale_ = scale;
        MarkMoved();
    }
    glm::vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
    void SetLocalEulerAngles(glm::vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
    void SetEulerAngles(glm::vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalMatrix() const;
    const glm::mat4& LocalToWorld() const {
        if (worldDirty_) UpdateWorld();
        return world_;
    }
    const glm::mat4& WorldToLocal() const;
    /// Changes whenever the world matrix is computed anew (after a change of this transform or
    /// an ancestor): what is derived from the matrix and kept under one stamp holds while it does.
    std::uint64_t WorldStamp() const {
        if (worldDirty_) UpdateWorld();
        return worldStamp_;
    }
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;

    /// Moves by `delta`, along the object's own axes (Space::Self) or the world's.
    void Translate(glm::vec3 delta, Space relativeTo = Space::Self);
    /// Turns by `degrees` about `axis`, an axis of the object's own (Space::Self) or the world's.
    void Rotate(glm::vec3 axis, float degrees, Space relativeTo = Space::Self);
    /// Turns by Euler angles in degrees.
    void Rotate(glm::vec3 eulerDegrees, Space relativeTo = Space::Self);
    /// Turns by `turn` about the object's own axes: Rotate(axis, degrees) with
    /// turn = Turn(axis, degrees), for many objects that all turn alike in a frame.
    void Rotate(glm::quat turn) { SetLocalRotation(localRotation_ * turn); }
    /// The turn by `degrees` about `axis` (not zero), as Rotate makes it.
    static glm::quat Turn(glm::vec3 axis, float degrees);

    static glm::quat QuatFromEuler(glm::vec3 degrees);
    /// Angles in [0, 360).
    static glm::vec3 EulerFromQuat(glm::quat rotation);

    /// The world matrix as drawn between the last two ticks: `blend` 0 is the previous tick's,
    /// 1 the last one's (LocalToWorld). Each transform on the way to the root blends its own
    /// position, rotation and scale; one that moved further than kSnapDistance in a tick (a
    /// pooled object put back in place) is drawn where it is.
    glm::mat4 BlendedLocalToWorld(float blend) const;
    /// A tick begins: poses as they stand are the previous tick's from now on (the engine calls it).
    static void BeginTick() { tickStartStamp_ = lastStamp_; }
    static constexpr float kSnapDistance = 4.0f;

    /// Drops the kept matrices of this transform and the world values of everything below it;
    /// the local setters call it, and so do a change of parent and destruction.
    void MarkChanged() {
        stamp_ = ++lastStamp_;
        localDirty_ = true;
        MarkWorldChanged();
    }

private:
    const Transform* ParentTransform() const;
    /// MarkChanged for a change of position or scale, which also changes the extent of the
    /// object's ancestors (SceneObject::ExtentStamp); a turn does not.
    void MarkMoved();
    /// Marks the world values of this transform and its descendants out of date. A transform
    /// whose world matrix (or rotation) is out of date has descendants whose matrices (or
    /// rotations) are too, so the walk stops where both already are.
    void MarkWorldChanged();
    void UpdateWorld() const;
    /// The newest stamp of this transform and its ancestors: the world matrix cached under an
    /// older one is out of date.
    std::uint64_t ChainStamp() const;

    /// Before the first change of the local pose in a tick, keeps the pose it had at its start.
    void KeepTickStartPose() {
        if (stamp_ <= tickStartStamp_) {
            tickStartPosition_ = localPosition_;
            tickStartRotation_ = localRotation_;
            tickStartScale_ = localScale_;
            poseTick_ = tickStartStamp_;
        }
    }
    bool MovedThisTick() const { return poseTick_ == tickStartStamp_ && stamp_ > tickStartStamp_; }

    // Every change takes a new stamp from one counter, so stamps only grow (main thread only).
    static inline std::uint64_t lastStamp_ = 0;
    static inline std::uint64_t tickStartStamp_ = 0;
    static inline std::uint64_t lastWorldStamp_ = 0;

    // What every change and every read of a pose touches first, together; the kept matrices after.
    SceneObject& owner_;
    std::uint64_t stamp_ = ++lastStamp_;
    mutable bool localDirty_ = true;
    mutable bool worldDirty_ = true;  // world_ and worldToLocal_ out of date
    mutable bool inverseDirty_ = true;
    mutable bool rotationDirty_ = true;  // worldRotation_ out of date
    glm::vec3 localPosition_{0, 0, 0};
    glm::quat localRotation_{1, 0, 0, 0};
    glm::vec3 localScale_{1, 1, 1};
    // The local pose at the start of the tick poseTick_ (a tick's starting stamp); a transform
    // created during a tick has none and is drawn where it is.
    std::uint64_t poseTick_ = ~std::uint64_t{0};
    glm::vec3 tickStartPosition_{0, 0, 0};
    glm::quat tickStartRotation_{1, 0, 0, 0};
    glm::vec3 tickStartScale_{1, 1, 1};
    mutable std::uint64_t worldStamp_ = 0;
    mutable glm::quat worldRotation_{1, 0, 0, 0};
    mutable glm::mat4 world_{1.0f};
    mutable glm::mat4 local_{1.0f};
    mutable glm::mat4 worldToLocal_{1.0f};
};

}  // namespace engine
