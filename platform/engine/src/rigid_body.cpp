/*
 * Lets a scene object take part in physics by joining the PhysicsWorld of the current application
 * context while enabled. Forces pile up in pendingForce_, whereas an impulse changes the velocity
 * at once.
 */
#include "engine/rigid_body.h"

#include "engine/app_context.h"
#include "engine/component_registry.h"
#include "engine/physics_world.h"
#include "engine/scene_object.h"

namespace engine {

void RigidBody::Register(ComponentRegistry& registry) {
    registry.Register<RigidBody>("RigidBody")
        .Field("mass", &RigidBody::mass)
        .Field("drag", &RigidBody::drag)
        .Field("gravity", &RigidBody::gravity)
        .Field("kinematic", &RigidBody::kinematic);
}

// Zero, negative and NaN masses all fail the comparison; the impulse relies on this before it
// divides by the mass.
bool RigidBody::CheckMass(const char* what) const {
    if (mass > 0) return true;
    GetEngine().GetLog().Error(std::string(what) + " ignored: the rigid body on '" + Object().Name() +
                               "' has no positive mass");
    return false;
}

void RigidBody::ApplyForce(glm::vec3 force) {
    if (CheckMass("force")) pendingForce_ += force;
}

void RigidBody::ApplyImpulse(glm::vec3 impulse) {
    // An impulse of 10 on a mass of 2 adds 5 to the velocity.
    if (CheckMass("impulse")) velocity_ += impulse / mass;
}

void RigidBody::OnEnable() {
    // The current context must belong to this body's own engine, or the body would join another
    // engine's physics.
    if (!AppContext::HasCurrent() || &AppContext::Current().GetEngine() != &GetEngine()) {
        GetEngine().GetLog().Error("rigid body on '" + Object().Name() +
                                   "' has no physics: its engine has no application context");
        return;
    }
    AppContext::Current().Single<PhysicsWorld>().Add(*this);
}

void RigidBody::OnBuiltAhead() { AppContext::Current().Single<PhysicsWorld>().KeepRoomAhead(*this); }

void RigidBody::OnDisable() {
    // world_ is null when OnEnable found no physics to join.
    if (world_ != nullptr) world_->Remove(*this);
    // A force meant for the step after the body was switched off must not fire when it returns.
    pendingForce_ = glm::vec3(0);
    grounded_ = false;
}

}  // namespace engine
