#pragma once

#include <cstdint>
#include <random>

namespace engine {

/// The one random generator of the process. Same seed, same sequence.
class Random {
public:
    explicit Random(std::uint64_t seed = 1) { Seed(seed); }

    void Seed(std::uint64_t seed);
    std::uint64_t SeedValue() const { return seed_; }

    /// An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// A float in [min, max], both ends included; the bounds may come in either order.
    float Range(float min, float max);
    /// A float in [0, 1].
    float Value() { return Range(0.0f, 1.0f); }

private:
    std::mt19937 generator_;
    std::uint64_t seed_ = 1;
};

}  // namespace engine
