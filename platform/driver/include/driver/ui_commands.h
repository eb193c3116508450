#pragma once

namespace engine {
class AppContext;
}

namespace driver {

class ScriptDriver;

/// Adds the commands that work the UI as a player would and read what it shows:
/// `click PATH`, `list-click PATH INDEX`, `swipe PATH DX DY [MOVES]`, `text PATH`,
/// `page PATH [CONTROLLER]` and `visible PATH`. Paths are resolved by ui::UiPaths.
void AddUiCommands(ScriptDriver& driver, engine::AppContext& context);

}  // namespace driver
