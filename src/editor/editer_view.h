#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "editor/layout_fairness.h"
#include "engine/routine.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace ui {
class UiComponent;
class UiObject;
class VirtualList;
}  // namespace ui

namespace parkour {

/// The road-layout editor: a 3 x 10 grid of clickable cubes under `editer`, a list of ten type
/// buttons ("n9", the row index is the type, 0 erases) and a write button ("n10") that writes the
/// grid as a layout in the map-string format to the log. Rows are lanes and columns positions
/// along a segment, as the road reads them.
///
/// Cells are edited in the per-frame hook: a press that reaches the scene (not one on a UI
/// control) casts a ray from the main camera and edits the cell of the "Cube" it hits. Markers
/// taken off the grid wait inactive in `goPool` and are reused before any new one is made.
class EditerView : public engine::Component {
public:
    static constexpr int MAX = 10;
    static constexpr int ROWS = 3;
    static constexpr int TYPES = 10;
    using Grid = std::array<std::array<int, MAX>, ROWS>;

    /// The component shown by the UI panel on this object; set by the start hook.
    std::shared_ptr<ui::UiComponent> ui;
    ui::VirtualList* btnList = nullptr;  // owned by `ui`
    /// Parent of the cubes and markers; set by whoever builds the scene, before the first frame.
    std::shared_ptr<engine::SceneObject> editer;
    /// Markers off the grid by type, oldest first.
    std::map<int, std::vector<std::shared_ptr<engine::SceneObject>>> goPool;
    /// The type the next click places; 0 erases.
    int currentType = 0;
    Grid map{};
    std::array<std::array<std::shared_ptr<engine::SceneObject>, MAX>, ROWS> goMap{};
    /// Marker templates by type, loaded on first use.
    std::map<int, std::shared_ptr<const engine::Template>> oPool;
    /// The cubes by row and column, as InitEditer built them.
    std::array<std::array<std::shared_ptr<engine::SceneObject>, MAX>, ROWS> cubes{};

    /// The fairness of the grid as it stands: worked out again in the first frame after an edit,
    /// or at once by CurrentFairness.
    Fairness fairness;

    /// Applied once the grid stands (a layout to edit rather than redraw); empty: none.
    std::string initialLayout;
    /// The file the save button writes the layout to; empty: none.
    std::string layoutFile;
    /// Called with every layout text written, after its log line.
    std::function<void(const std::string&)> onLayout;

    void InitUI();
    void InitEditer();
    /// Labels the lanes above the grid and the columns beside it, counted from 1, where the main
    /// camera shows the cubes: "lane0" to "lane2", "col0" to "col9" on `ui`.
    void AddGridLabels();
    /// The clicked row of the type list.
    void OnClickItem(ui::UiObject& item);
    void RemoveToPool(int type, std::shared_ptr<engine::SceneObject> go);
    std::shared_ptr<engine::SceneObject> GetMarker(int type);
    /// nullptr (logged) when the type has no marker or its template is missing.
    std::shared_ptr<engine::SceneObject> CreateMarker(int type);
    /// Writes the layout text as an error-level log line, then hands it to `onLayout`.
    void OnClickCreate();

    /// Sets one cell as a click with `type` selected would: an erase for 0. A change can be
    /// undone.
    void EditCell(int row, int column, int type);
    /// Takes the grid back to before the last change (a cell edited, a layout loaded), or forward
    /// again to after the last change undone; false when there is none. A new change forgets
    /// what was undone.
    bool Undo();
    bool Redo();
    /// The save button ("n16"): writes the layout text to `layoutFile` atomically, and says on
    /// screen whether it did (a failure also as a log line). False when nothing was written.
    bool SaveLayout();
    /// The fairness of the grid, worked out first if an edit came since.
    const Fairness& CurrentFairness();
    /// The grid in the map-string form: three rows of ten cells, each row ending in ";".
    std::string LayoutText() const;
    /// Replaces the grid with a layout, read the way the road reads it. A text the road cannot
    /// parse, or with a cell no type stands for, is refused with one log line and the grid kept.
    bool LoadLayout(std::string_view text);
    /// Reads a layout as LoadLayout does, without touching any editor; false with `error` set.
    static bool ReadLayout(std::string_view text, Grid& grid, std::string& error);

    /// The cell of a cube at local (x, z); false off the grid.
    static bool CellOf(float x, float z, int& row, int& column);
    /// Where a cube stands, local to `editer`.
    static float CubeX(int column) { return static_cast<float>(100 - 10 * column) - 51.0f; }
    static float CubeZ(int row) { return 2.5f * static_cast<float>(row) - 2.5f; }
    /// Marker template name of a type ("" for 0 and unknown types).
    static const char* MarkerName(int type);

    /// Shows `text` in the note line "n11" for `seconds`, when the package has one.
    void ShowNote(const std::string& text, float seconds = 4);

    static constexpr const char* CUBE = "Game/GamePrefabs/Cube";
    static constexpr const char* PREFABS = "Game/GamePrefabs/";
    static constexpr const char* CUBE_TAG = "Cube";

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void RenderItem(int index, ui::UiComponent& row);
    void PlaceMarker(int row, int column, int type);
    /// EditCell without the check, for changes of many cells at once.
    void SetCell(int row, int column, int type);
    /// Works the fairness out for the grid, tints the cubes of marked cells and shows the verdict
    /// and its reasons in "n13".
    void Recheck();
    void ShowFairness();
    engine::Routine HideNoteAfter(float seconds);

    engine::RoutineHandle noteRoutine_{};
    bool fairnessStale_ = true;
    std::vector<Grid> undo_;
    std::vector<Grid> redo_;
    /// Records the grid as it stands before a change.
    void Remember();
    void ApplyGrid(const Grid& grid);
};

}  // namespace parkour
