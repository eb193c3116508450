/*
 * Keeps one camera shake as a strength and a start time; Shake sets them and ShakeOffset computes
 * the offset from the game clock on demand, so nothing needs updating per frame.
 */
#include "run/screen_motion.h"

#include <algorithm>
#include <cmath>

#include "engine/app_context.h"
#include "frame/presentation_prefs.h"

namespace parkour {

ScreenMotion::ScreenMotion(engine::AppContext& context) : engine_(context.GetEngine()) {}

ScreenMotion& ScreenMotion::Ins() { return engine::AppContext::Current().Single<ScreenMotion>(); }

bool ScreenMotion::Reduced() { return ReducedMotion(); }

void ScreenMotion::Shake(float strength) {
    if (Reduced() || !(strength > 0)) return;
    const double now = engine_.GetClock().Time();
    const double age = now - shakeStart_;
    // What remains of the running shake, fading linearly: strength 1 after 0.175 s leaves 0.5, so
    // a new 0.4 is ignored and 0.5 takes over.
    const float left = age < SHAKE_SECONDS ? strength_ * static_cast<float>(1 - age / SHAKE_SECONDS) : 0.0f;
    if (strength < left) return;
    strength_ = strength;
    shakeStart_ = now;
}

glm::vec3 ScreenMotion::ShakeOffset() const {
    if (Reduced() || strength_ <= 0) return glm::vec3(0);
    const double age = engine_.GetClock().Time() - shakeStart_;
    if (age < 0 || age >= SHAKE_SECONDS) return glm::vec3(0);
    // A quickly dying jolt: three unrelated sines, no draw from the game's random generator.
    const float fade = static_cast<float>(1 - age / SHAKE_SECONDS);
    // Squaring the fade makes it die faster: halfway through, strength 1 gives 0.06 * 0.25 = 0.015
    // units.
    const float size = SHAKE_UNITS * strength_ * fade * fade;
    const auto t = static_cast<float>(age);
    return size * glm::vec3(0.4f * std::sin(t * 47.0f + 0.5f), std::sin(t * 61.0f + 1.3f), std::sin(t * 53.0f + 2.1f));
}

}  // namespace parkour
