#pragma once

#include <optional>

namespace engine {

class Engine;

/// What the renderer drew in its last frame, for the driver's `dump render`. A single of the
/// application context; `drawn` stays false where no frame has been drawn (headless).
struct RenderReport {
    bool drawn = false;
    int drawCalls = 0;
    int triangles = 0;
    int skinnedMeshes = 0;
    int textures = 0;
    int shadowMapSize = 0;
    int particles = 0;
};

/// Skinned model meshes on active objects with their renderer enabled: what a frame would draw.
int CountSkinnedMeshes(Engine& engine);

}  // namespace engine
