#pragma once

#include <glm/vec3.hpp>

namespace parkour {

/// The runner model's squash on landing and stretch on take-off: a short, damped wobble of its
/// scale that keeps its volume, applied to the model alone, never to the collider.
class SquashStretch {
public:
    /// A take-off (amount > 0, taller and thinner) or a landing (amount < 0, shorter and wider);
    /// 1 is a full jump's. Replaces a wobble still running.
    void Kick(float amount);
    void Advance(float seconds);
    /// Scale factors now: (sideways, up, sideways); (1, 1, 1) once the wobble has died away.
    glm::vec3 Factors() const;
    bool Moving() const { return amount_ != 0; }

    static constexpr float SECONDS = 0.45f;
    /// How much taller a full take-off makes the model at its peak.
    static constexpr float DEPTH = 0.22f;

private:
    float amount_ = 0;
    float age_ = 0;
};

}  // namespace parkour
