#include "engine/random.h"

#include <algorithm>

namespace engine {

void Random::Seed(std::uint64_t seed) {
    seed_ = seed;
    std::seed_seq sequence{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
    generator_.seed(sequence);
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // 64-bit arithmetic: the width of [INT_MIN, INT_MAX) does not fit an int.
    const auto width = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    std::uniform_int_distribution<std::uint64_t> pick(0, width - 1);
    return static_cast<int>(minInclusive + static_cast<std::int64_t>(pick(generator_)));
}

float Random::Range(float min, float max) {
    if (max < min) std::swap(min, max);
    // Dividing by the generator's maximum includes both ends.
    const double unit = static_cast<double>(generator_()) / static_cast<double>(std::mt19937::max());
    return std::clamp(static_cast<float>(min + (static_cast<double>(max) - min) * unit), min, max);
}

}  // namespace engine
