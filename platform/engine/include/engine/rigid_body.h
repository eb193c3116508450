#pragma once

#include <glm/vec3.hpp>

#include "engine/component.h"

namespace engine {

class ComponentRegistry;
class PhysicsWorld;

/// Makes its object move under gravity and forces, one fixed step (0.02 s) at a time. The
/// colliders on the object and its descendants are the body's shape; without a solid one the
/// body falls through floors (the world's ground height still stops it).
///
/// Per step, in order: velocity += (gravity + pending force / mass) × step; velocity ×=
/// max(0, 1 − drag × step); position += velocity × step; then the body is pushed out of any
/// solid collider it entered, and its velocity into that surface is removed.
/// Bodies do not rotate and do not push each other.
class RigidBody : public Component {
public:
    /// Kilograms; must be above 0 for forces to apply.
    float mass = 1.0f;
    /// Per second: 0 keeps the velocity, 1 loses about 2 % of it per step.
    float drag = 0.0f;
    bool gravity = true;
    /// Moved only by its transform; other bodies treat it as a floor, it still has contacts.
    bool kinematic = false;

    glm::vec3 Velocity() const { return velocity_; }
    void SetVelocity(glm::vec3 velocity) { velocity_ = velocity; }

    /// A force in newtons, pushing during the next fixed step only: the velocity changes by
    /// force × 0.02 s / mass. Several forces before one step add up.
    void ApplyForce(glm::vec3 force);
    /// Changes the velocity at once by impulse / mass.
    void ApplyImpulse(glm::vec3 impulse);

    /// Whether the last step ended with the body resting on something below it.
    bool Grounded() const { return grounded_; }

    static void Register(ComponentRegistry& registry);

protected:
    void OnBuiltAhead() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    bool CheckMass(const char* what) const;

    glm::vec3 velocity_{0, 0, 0};
    glm::vec3 pendingForce_{0, 0, 0};
    bool grounded_ = false;
    PhysicsWorld* world_ = nullptr;  // set while registered
};

}  // namespace engine
