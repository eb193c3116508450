#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/component.h"

namespace engine {

class ComponentRegistry;
class Engine;

/// A particle effect on a scene object, set from a template:
///
///     {"type": "ParticleEmitter", "rate": 0, "burst": 12, "lifetime": 0.6, "speed": 3,
///      "spread": 40, "sizeStart": 0.25, "sizeEnd": 0.05, "colorStart": [1, 0.9, 0.3, 1],
///      "colorEnd": [1, 0.6, 0.1, 0], "gravity": 4, "blend": "additive", "maxParticles": 32}
///
/// Particles leave the object's position at `speed` in a cone of `spread` degrees around its up
/// axis, fall by `gravity`, and change size and colour linearly over their `lifetime`. `rate`
/// emits continuously (per second) while playing; `burst` emits that many at once on start and on
/// every Burst(). They live in a pool of `maxParticles` taken when the emitter starts, so a
/// steady effect allocates nothing; an emission past the pool's size is dropped. Headless the
/// particles advance too, so that tests can see them; only drawing needs a window.
class ParticleEmitter : public Component {
public:
    /// Adds "ParticleEmitter" (its fields, methods "Burst", "Play" and "Stop") to `registry`.
    static void Register(ComponentRegistry& registry);

    float rate = 10;
    int burst = 0;
    float lifetime = 1;
    float speed = 2;
    float spread = 30;
    float sizeStart = 0.3f;
    float sizeEnd = 0.1f;
    glm::vec4 colorStart{1, 1, 1, 1};
    glm::vec4 colorEnd{1, 1, 1, 0};
    float gravity = 0;
    /// "alpha" (see-through) or "additive" (glowing).
    std::string blend = "alpha";
    int maxParticles = 64;
    /// Emits from the start; otherwise only after Play() or Burst().
    bool playOnStart = true;

    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        float age;
        float life;
    };

    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    void Burst() { Emit(burst); }
    void Emit(int count);

    bool Additive() const { return blend == "additive"; }
    int LiveCount() const { return static_cast<int>(live_); }
    std::span<const Particle> Live() const { return {pool_.data(), live_}; }
    /// Size and colour of a particle at its age.
    float SizeOf(const Particle& particle) const;
    glm::vec4 ColorOf(const Particle& particle) const;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnDisable() override { live_ = 0; }
    void OnBuiltAhead() override;

private:
    void TakePool();

    std::vector<Particle> pool_;  // the first live_ are alive
    bool poolTaken_ = false;
    std::size_t live_ = 0;
    double owed_ = 0;  // part of a particle carried to the next frame
    bool playing_ = false;
    std::minstd_rand random_{20231};  // its own, so that effects never shift the game's draws
};

/// Live particles of every active emitter in the scene.
int CountLiveParticles(Engine& engine);

}  // namespace engine
