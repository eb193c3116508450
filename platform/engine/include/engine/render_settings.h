#pragma once

#include <glm/vec4.hpp>

namespace engine {

/// Scene-wide drawing settings, read by the renderer every frame. A single of the application
/// context: `context.Single<RenderSettings>().fog = true;`.
struct RenderSettings {
    /// Linear fog between fogStart and fogEnd (world units from the camera).
    bool fog = false;
    glm::vec4 fogColor{0.5f, 0.5f, 0.5f, 1};
    float fogStart = 0;
    float fogEnd = 300;
    /// Light that reaches every surface, added to the lit colour.
    glm::vec4 ambientColor{0.2f, 0.2f, 0.2f, 1};

    /// How much fog covers a surface at `distance`: 0 (none) to 1 (only fog). 0 everywhere while
    /// fog is off; with fogEnd at or before fogStart, full fog from fogStart on.
    float FogAmount(float distance) const;
};

}  // namespace engine
