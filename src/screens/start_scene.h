#pragma once

namespace engine {
class AppContext;
class ComponentRegistry;
}  // namespace engine

namespace parkour {

/// "BeginGame" and "FrameMgr" (textColor, guiFontSize, fpsTarget, updateInterval).
void RegisterScreensComponents(engine::ComponentRegistry& registry);

/// Every game component by name, so that templates and host messages can reach them: the
/// frame's, the view framework's, the run's and the runner's, the host bridge's and the screens'.
void RegisterGameComponents(engine::ComponentRegistry& registry);

/// The start scene, for headless and windowed runs alike: every game component registered, the
/// click-sound object (EventBehaviour), the run manager's scene (unless one is loaded already)
/// and the start-up object, whose start hook opens the first screens in the first frame.
void BuildStartScene(engine::AppContext& context);

}  // namespace parkour
