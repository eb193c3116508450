/*
 * Turns the live layout editor into a JSON value for the script driver's "editor" dump key. The
 * callback looks the view up again on each dump, so it never holds a pointer to one that has gone.
 * It does keep the context by reference, so the context must outlive the registered key.
 */
#include "editor/editor_dump.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "driver/script_driver.h"
#include "editor/editer_scene.h"
#include "editor/editer_view.h"
#include "engine/camera.h"
#include "engine/scene_object.h"

namespace parkour {

namespace {
// Tenths of a pixel: exact enough to press a cube, short enough to read.
double Tenths(float value) { return std::round(static_cast<double>(value) * 10.0) / 10.0; }
}  // namespace

nlohmann::ordered_json EditerToJson(EditerView& view) {
    nlohmann::ordered_json value;
    value["map"] = view.map;
    auto cubes = nlohmann::ordered_json::array();
    const engine::Camera* camera = engine::Camera::Main();
    for (int r = 0; r < EditerView::ROWS; ++r) {
        for (int c = 0; c < EditerView::MAX; ++c) {
            const auto& cube = view.cubes[r][c];
            // Empty slots are skipped, so the array may be shorter than the grid: readers must
            // match on row and col, not on position.
            if (!cube) continue;
            nlohmann::ordered_json entry{{"row", r}, {"col", c}};
            if (camera != nullptr) {
                const auto at = camera->ToScreen(cube->GetTransform().Position());
                entry["screen"] = {Tenths(at.x), Tenths(at.y)};
            } else {
                // The key stays, as null, when no main camera can project the cube.
                entry["screen"] = nullptr;
            }
            cubes.push_back(std::move(entry));
        }
    }
    value["cubes"] = std::move(cubes);
    auto pools = nlohmann::ordered_json::object();
    // JSON object keys are strings, so two idle markers of type 3 become "3": 2.
    for (const auto& [type, idle] : view.goPool) pools[std::to_string(type)] = idle.size();
    value["pools"] = std::move(pools);
    value["currentType"] = view.currentType;
    // This may recompute the fairness after an edit, which is why the view is not const.
    const Fairness& fairness = view.CurrentFairness();
    value["fair"] = fairness.fair;
    auto marks = nlohmann::ordered_json::array();
    // Indexed by a mark's kind, so the order must match the values of that enum, and a new kind
    // needs a name here.
    static constexpr const char* kKinds[] = {"blocked", "item-in-hazard", "item-unreachable"};
    for (const auto& mark : fairness.marks) {
        marks.push_back({{"row", mark.row},
                         {"col", mark.column},
                         {"kind", kKinds[mark.kind]},
                         {"factor", std::round(static_cast<double>(mark.factor) * 10.0) / 10.0},
                         {"reason", mark.reason}});
    }
    value["marks"] = std::move(marks);
    return value;
}

void AddEditorDumpKeys(driver::ScriptDriver& driver, engine::AppContext& context) {
    driver.AddDumpKey("editor", [&context]() -> nlohmann::ordered_json {
        EditerView* view = FindEditerView(context);
        if (view == nullptr) return nullptr;
        return EditerToJson(*view);
    });
}

}  // namespace parkour
