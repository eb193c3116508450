#pragma once

namespace engine {
class AppContext;
}

namespace driver {

class ScriptDriver;

/// Adds `dump render`: {"drawCalls","triangles","skinnedMeshes","textures","shadowMapSize",
/// "particles"} of the last frame drawn in a window; headless, where nothing is drawn, the live
/// counts of skinned meshes and particles and null for the rest.
void AddRenderDumpKey(ScriptDriver& driver, engine::AppContext& context);

}  // namespace driver
