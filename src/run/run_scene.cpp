#include "run/run_scene.h"

#include "engine/engine.h"
#include "engine/resources.h"
#include "run/camera_mgr.h"

namespace parkour {

std::shared_ptr<engine::SceneObject> LoadRunScene(engine::Engine& engine) {
    // The camera comes first: the runner looks for the main camera when it is created.
    engine.GetTemplates().Instantiate(CameraMgr::TEMPLATE_PATH);
    return engine.GetTemplates().Instantiate(RUN_SCENE_PATH);
}

}  // namespace parkour
