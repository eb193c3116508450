/*
 * Simulates particles in a pool whose size is fixed once per emitter, with the live ones packed at
 * the front in [0, live_). Emit appends at live_, and OnUpdate ages, moves and removes particles
 * before emitting the new ones that rate calls for. Size and colour are not stored but worked out
 * from a particle's age when asked for. Counting walks the scene tree from the engine's roots.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/json_glm.h"
#include "engine/scene_object.h"

namespace engine {

namespace {

// An inactive or destroy-requested object ends the walk there, so its children are not counted
// either.
int CountIn(const SceneObject& object) {
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return 0;
    int count = 0;
    for (const auto& emitter : object.GetComponents<ParticleEmitter>()) count += emitter->LiveCount();
    for (const auto& child : object.Children()) count += CountIn(*child);
    return count;
}

}  // namespace

void ParticleEmitter::Register(ComponentRegistry& registry) {
    registry.Register<ParticleEmitter>("ParticleEmitter")
        .Field("rate", &ParticleEmitter::rate)
        .Field("burst", &ParticleEmitter::burst)
        .Field("lifetime", &ParticleEmitter::lifetime)
        .Field("speed", &ParticleEmitter::speed)
        .Field("spread", &ParticleEmitter::spread)
        .Field("sizeStart", &ParticleEmitter::sizeStart)
        .Field("sizeEnd", &ParticleEmitter::sizeEnd)
        .Field("colorStart", &ParticleEmitter::colorStart)
        .Field("colorEnd", &ParticleEmitter::colorEnd)
        .Field("gravity", &ParticleEmitter::gravity)
        .Field("blend", &ParticleEmitter::blend)
        .Field("maxParticles", &ParticleEmitter::maxParticles)
        .Field("playOnStart", &ParticleEmitter::playOnStart)
        .Method("Burst", &ParticleEmitter::Burst)
        .Method("Play", &ParticleEmitter::Play)
        .Method("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::OnCreate() {
    if (blend != "alpha" && blend != "additive") {
        GetEngine().GetLog().Error("particle emitter on '" + Object().Name() + "': blend '" + blend +
                                   "' is neither alpha nor additive; alpha is used");
        blend = "alpha";
    }
}

void ParticleEmitter::OnBuiltAhead() {
    // The pool itself is taken when the emitter starts, with maxParticles as it is then.
    pool_.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, 4096)));
}

// Runs once: later changes to maxParticles do not resize the pool. Emit calls it too, so particles
// can be emitted before OnStart.
void ParticleEmitter::TakePool() {
    if (poolTaken_) return;
    poolTaken_ = true;
    pool_.resize(static_cast<std::size_t>(std::clamp(maxParticles, 0, 4096)));
}

void ParticleEmitter::OnStart() {
    TakePool();
    playing_ = playOnStart;
    if (playOnStart) Emit(burst);
}

void ParticleEmitter::Emit(int count) {
    if (count <= 0 || IsDestroyed()) return;
    TakePool();
    // The floor keeps life above zero, since SizeOf and ColorOf divide by it.
    const float life = std::max(lifetime, 0.01f);
    const auto& transform = Object().GetTransform();
    const glm::vec3 origin = transform.Position();
    const glm::quat rotation = transform.Rotation();
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float cone = glm::radians(std::clamp(spread, 0.0f, 180.0f));
    // A full pool ends the loop early, and the remaining particles are dropped rather than queued.
    for (int i = 0; i < count && live_ < pool_.size(); ++i) {
        // Evenly over the cap of the cone around the up axis.
        const float cosAngle = 1.0f - unit(random_) * (1.0f - std::cos(cone));
        const float sinAngle = std::sqrt(std::max(0.0f, 1.0f - cosAngle * cosAngle));
        const float turn = unit(random_) * glm::two_pi<float>();
        const glm::vec3 local(sinAngle * std::cos(turn), cosAngle, sinAngle * std::sin(turn));
        // Position and velocity are in world space from here on, so particles already out do not
        // follow the emitter when it moves.
        pool_[live_++] = {origin, rotation * local * speed, 0.0f, life};
    }
}

void ParticleEmitter::OnUpdate() {
    const float dt = static_cast<float>(GetEngine().GetClock().DeltaTime());
    // The index advances only for survivors, because a removal puts an unprocessed particle into
    // slot i that must still be updated this frame.
    for (std::size_t i = 0; i < live_;) {
        Particle& p = pool_[i];
        p.age += dt;
        if (p.age >= p.life) {
            p = pool_[--live_];  // order does not matter: the last one fills the gap
            continue;
        }
        // Velocity changes before position, so this frame's move already includes this frame's
        // gravity.
        p.velocity.y -= gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
    if (playing_ && rate > 0) {
        // The fraction is carried between frames so that low rates still emit. With rate 10 and a
        // dt of 0.25, 2.5 are owed: two are emitted and 0.5 stays, so the next frame owes 3.
        owed_ += static_cast<double>(rate) * dt;
        const int whole = static_cast<int>(owed_);
        owed_ -= whole;
        Emit(whole);
    }
}

float ParticleEmitter::SizeOf(const Particle& particle) const {
    // Linear over the lifetime: sizes 2 to 0 at age 1 of life 4 give 1.5.
    return sizeStart + (sizeEnd - sizeStart) * std::clamp(particle.age / particle.life, 0.0f, 1.0f);
}

glm::vec4 ParticleEmitter::ColorOf(const Particle& particle) const {
    return colorStart + (colorEnd - colorStart) * std::clamp(particle.age / particle.life, 0.0f, 1.0f);
}

int CountLiveParticles(Engine& engine) {
    int count = 0;
    for (const auto& root : engine.Roots()) count += CountIn(*root);
    return count;
}

}  // namespace engine
