#include "frame/destroy.h"

#include "engine/scene_object.h"

namespace parkour {

engine::Routine Destroy::DestorySelf() {
    // The routine belongs to this component and stops with it, so `this` outlives every resume.
    co_await engine::WaitSeconds{duration};
    Object().Destroy();
}

void Destroy::OnStart() { StartRoutine(DestorySelf()); }

}  // namespace parkour
