#pragma once

#include <memory>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace parkour {

/// The run scene's template: the object with the run manager (and so the road).
inline constexpr const char* RUN_SCENE_PATH = "Game/Scene1/RunScene";

/// Builds the run's scene as start-up does: the main camera (CameraMgr and its speed effect) and
/// the run manager with its four segments. Needs the run's and the runner's components
/// registered. Returns the run manager's object; nullptr (logged) when its template is missing.
std::shared_ptr<engine::SceneObject> LoadRunScene(engine::Engine& engine);

}  // namespace parkour
