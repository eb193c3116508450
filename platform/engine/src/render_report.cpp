/*
 * Counts the skinned renderers that are switched on across the engine's scene trees, walking down
 * from each root.
 */
#include "engine/render_report.h"

#include "engine/engine.h"
#include "engine/model_instance.h"
#include "engine/scene_object.h"

namespace engine {

namespace {

int CountIn(const SceneObject& object) {
    // Returning 0 here drops the whole subtree, so nothing below an inactive or doomed object is
    // counted.
    if (!object.ActiveInHierarchy() || object.IsDestroyRequested()) return 0;
    int count = 0;
    for (const auto& renderer : object.GetComponents<ModelMeshRenderer>()) {
        count += renderer->Enabled() && renderer->skin >= 0 ? 1 : 0;
    }
    for (const auto& child : object.Children()) count += CountIn(*child);
    return count;
}

}  // namespace

int CountSkinnedMeshes(Engine& engine) {
    int count = 0;
    for (const auto& root : engine.Roots()) count += CountIn(*root);
    return count;
}

}  // namespace engine
