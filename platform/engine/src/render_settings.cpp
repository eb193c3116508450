/*
 * Works out linear fog: none before fogStart, and 0.5 at 20 for a range of 10 to 30.
 */
#include "engine/render_settings.h"

#include <algorithm>

namespace engine {

float RenderSettings::FogAmount(float distance) const {
    if (!fog || distance < fogStart) return 0;
    // Also keeps the division below from a zero or negative span.
    if (fogEnd <= fogStart) return 1;
    return std::clamp((distance - fogStart) / (fogEnd - fogStart), 0.0f, 1.0f);
}

}  // namespace engine
