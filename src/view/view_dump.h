#pragma once

namespace engine {
class AppContext;
class ComponentRegistry;
}  // namespace engine

namespace driver {
class ScriptDriver;
}

namespace parkour {

/// UI paths start with a view or window class name: the managed view of that class, else the
/// registered window (its content), else a scene object of that name with a UI panel (a toast).
void InstallViewPathRoots(engine::AppContext& context);

/// `dump views`: {views: [{class, visible, order}]} in the manager's order; `dump windows`:
/// {windows: [{class, showing}]}. Installs the path roots too.
void AddViewDumpKeys(driver::ScriptDriver& driver, engine::AppContext& context);

/// Makes "GameDriver" available to templates by name.
void RegisterViewComponents(engine::ComponentRegistry& registry);

}  // namespace parkour
