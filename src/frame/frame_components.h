#pragma once

namespace engine {
class ComponentRegistry;
}

namespace parkour {

/// Makes the frame's components available to templates by name: "EventBehaviour", "Destroy"
/// and "AutoDestroy" (with their `duration` fields).
void RegisterFrameComponents(engine::ComponentRegistry& registry);

}  // namespace parkour
