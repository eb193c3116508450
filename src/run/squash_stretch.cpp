#include "run/squash_stretch.h"

#include <algorithm>
#include <cmath>

namespace parkour {

void SquashStretch::Kick(float amount) {
    amount_ = std::clamp(amount, -1.5f, 1.5f);
    age_ = 0;
}

void SquashStretch::Advance(float seconds) {
    if (amount_ == 0) return;
    age_ += seconds;
    if (age_ >= SECONDS) amount_ = 0;
}

glm::vec3 SquashStretch::Factors() const {
    if (amount_ == 0) return glm::vec3(1);
    // The kick itself for about a quarter of the time, then a smaller rebound that dies away.
    const float t = age_ / SECONDS;
    const float swing = (1.0f - t) * std::exp(-2.5f * t) * std::cos(t * 2.2f * 3.14159265f);
    const float up = std::max(0.5f, 1.0f + DEPTH * amount_ * swing);
    const float side = 1.0f / std::sqrt(up);
    return {side, up, side};
}

}  // namespace parkour
