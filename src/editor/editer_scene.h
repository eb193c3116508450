#pragma once

#include <memory>

namespace engine {
class AppContext;
class ComponentRegistry;
}  // namespace engine

namespace parkour {

class EditerView;

/// Registers the editor's scene components for templates: "EditerView".
void RegisterEditorComponents(engine::ComponentRegistry& registry);

/// The editor's scene: the main camera over the whole grid, the parent object "editer" and the
/// object "EditerView" with its UI panel (package "Game/UI/Editer", component "Editer") and the
/// editor, which builds the grid in its start hook, and the object "TestRun" with the test run and
/// its panel (component "TestRun"). Returns the editor. A test run needs the run's and the
/// runner's components registered.
std::shared_ptr<EditerView> BuildEditerScene(engine::AppContext& context);

/// The editor of the current scene: the one on the object named "EditerView", or nullptr.
EditerView* FindEditerView(engine::AppContext& context);

}  // namespace parkour
