#include "screens/start_scene.h"

#include "data/game_data.h"
#include "engine/app_context.h"
#include "engine/component_registry.h"
#include "frame/event_behaviour.h"
#include "frame/frame_components.h"
#include "host/sdk_controller.h"
#include "run/game_mgr.h"
#include "run/run_scene.h"
#include "run/runner_components.h"
#include "screens/begin_game.h"
#include "screens/frame_mgr.h"
#include "view/view_dump.h"

namespace parkour {

void RegisterScreensComponents(engine::ComponentRegistry& registry) {
    registry.Register<BeginGame>("BeginGame");
    registry.Register<FrameMgr>("FrameMgr")
        .Field("textColor", &FrameMgr::textColor)
        .Field("guiFontSize", &FrameMgr::guiFontSize)
        .Field("fpsTarget", &FrameMgr::fpsTarget)
        .Field("updateInterval", &FrameMgr::updateInterval);
}

void RegisterGameComponents(engine::ComponentRegistry& registry) {
    RegisterFrameComponents(registry);
    RegisterViewComponents(registry);
    RegisterRunComponents(registry);
    RegisterRunnerComponents(registry);
    RegisterHostComponents(registry);
    RegisterScreensComponents(registry);
}

void BuildStartScene(engine::AppContext& context) {
    auto& engine = context.GetEngine();
    RegisterGameComponents(engine.GetComponentRegistry());

    // The start-up object first: its creation hook makes the objects the rest relies on.
    engine.CreateObject("BeginGame")->AddComponent<BeginGame>();
    engine.CreateObject("EventBehaviour")->AddComponent<EventBehaviour>();
    // The executable may have loaded the run's scene already; a second run manager would
    // replace the first in GameData and leave two roads in the scene.
    if (!GameData::Instance().GetGameMgr()) LoadRunScene(engine);
}

}  // namespace parkour
