#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <vector>

namespace engine {
class Collider;
}

namespace parkour {

class Coin;
class Guai;

/// The coins and monsters in play (active and enabled), in the order they came into play, so
/// that the runner's magnet and monster reach can look through them every frame without building
/// a list each time (a sphere query allocates its result). A single of the application context.
class ReachIndex {
public:
    static ReachIndex& Ins();
    /// Null when the context has none yet (nothing has come into play).
    static ReachIndex* Find();

    void Add(Coin& coin);
    void Remove(Coin& coin);
    void Add(Guai& guai);
    void Remove(Guai& guai);

    const std::vector<Coin*>& Coins() const { return coins_; }
    const std::vector<Guai*>& Monsters() const { return monsters_; }

private:
    std::vector<Coin*> coins_;
    std::vector<Guai*> monsters_;
};

/// Whether the collider takes part in physics, lies on a layer of `mask` and its shape comes
/// within `radius` of `center`: what a sphere query would find.
bool WithinReach(const engine::Collider& collider, glm::vec3 center, float radius, std::uint32_t mask);

}  // namespace parkour
