#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class AppContext;
}
namespace driver {
class ScriptDriver;
}

namespace parkour {

class EditerView;

/// {map: 3 x 10 grid, cubes: [{row, col, screen: [x, y]}], pools: {type: idle count},
/// currentType, fair, marks: [{row, col, kind: "blocked"|"item-in-hazard"|"item-unreachable",
/// factor, reason}]}. `screen` is where the main camera shows the cube's centre, in screen pixels
/// (origin top left), so that `touch X Y` presses that cube.
nlohmann::ordered_json EditerToJson(EditerView& view);

/// `dump editor`: the editor's state, or null when the scene has none.
void AddEditorDumpKeys(driver::ScriptDriver& driver, engine::AppContext& context);

}  // namespace parkour
