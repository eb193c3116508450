/*
 * Binds each component class to its template name and exposes the members templates can use. The
 * strings are the contract: changing one breaks the templates that use it.
 */
#include "frame/frame_components.h"

#include "engine/component_registry.h"
#include "frame/auto_destroy.h"
#include "frame/destroy.h"
#include "frame/event_behaviour.h"

namespace parkour {

void RegisterFrameComponents(engine::ComponentRegistry& registry) {
    registry.Register<EventBehaviour>("EventBehaviour").Method("PlayClickSound", &EventBehaviour::PlayClickSound);
    registry.Register<Destroy>("Destroy").Field("duration", &Destroy::duration);
    registry.Register<AutoDestroy>("AutoDestroy").Field("duration", &AutoDestroy::duration);
}

}  // namespace parkour
