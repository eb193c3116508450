/*
 * Lets an author lay out a road segment on a grid of cubes. A press is cast as a ray, the cube it
 * hits is turned into a row and column, and the selected type is placed there. `map` holds the
 * types and `goMap` the markers that show them; edits, undo, redo and loading all change both
 * through SetCell, which marks the fairness result stale for the next check. A test run hides the
 * editor, plays the layout as text and comes back through EndTestRun.
 */
#include "editor/editer_view.h"

#include <algorithm>
#include <cmath>

#include "editor/editor_texts.h"
#include "editor/layout_file.h"
#include "engine/app_context.h"
#include "engine/camera.h"
#include "engine/input.h"
#include "engine/material.h"
#include "engine/physics_world.h"
#include "engine/scene_object.h"
#include "run/road.h"
#include "ui/button.h"
#include "ui/text_metrics.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"
#include "view/game_driver.h"

namespace parkour {

namespace {

// The ray has no practical length limit.
constexpr float kRayLength = 2147483648.0f;

// The position in kTypes is the number stored in a layout. Types 2 and 4 share the template ob4
// and differ by the height PlaceMarker gives them.
struct TypeInfo {
    const char* marker;  // template under PREFABS; nullptr: none
};
// In the order of their labels (editor_texts::TypeLabel).
constexpr TypeInfo kTypes[EditerView::TYPES] = {
    {nullptr}, {"ob1"}, {"ob4"}, {"ob3"}, {"ob4"}, {"ob5"}, {"ob6"}, {"ob7"}, {"M1014"}, {"ob9"},
};

// Type 0, the empty cell, counts as a type. Check a number here before it is used as an index into
// kTypes or the pools.
bool IsType(int type) { return type >= 0 && type < EditerView::TYPES; }

// The cube template's own colour, and the tints of marked cells.
constexpr glm::vec4 kCubeColor{0.36f, 0.42f, 0.52f, 1.0f};
constexpr glm::vec4 kMarkedColor{0.86f, 0.2f, 0.2f, 1.0f};
constexpr glm::vec4 kUnreachableColor{0.9f, 0.62f, 0.12f, 1.0f};
constexpr glm::vec4 kTestRunFailColor{0.76f, 0.23f, 0.84f, 1.0f};
constexpr glm::vec4 kLabelColor{0.12f, 0.16f, 0.24f, 1.0f};
constexpr int kLabelFontSize = 20;
constexpr glm::vec4 kFairTextColor{0.61f, 0.91f, 0.61f, 1.0f};
constexpr glm::vec4 kUnfairTextColor{1.0f, 0.54f, 0.5f, 1.0f};

}  // namespace

// Gives "" both for type 0, which has no marker, and for a number out of range, so CreateMarker
// refuses both with one test.
const char* EditerView::MarkerName(int type) {
    return IsType(type) && kTypes[type].marker != nullptr ? kTypes[type].marker : "";
}

// The inverse of the positions InitEditer gives the cubes, so the two must change together. The
// cube at x = 29, z = 2.5 gives column -trunc(-20 / 10) = 2 and row trunc(5 / 2.5) = 2. `row` and
// `column` are written even when the result is false.
bool EditerView::CellOf(float x, float z, int& row, int& column) {
    column = -static_cast<int>(std::trunc((x - 50.0f + 1.0f) / 10.0f));
    row = static_cast<int>(std::trunc((z + 2.5f) / 2.5f));
    return row >= 0 && row < ROWS && column >= 0 && column < MAX;
}

// The order matters: InitUI looks up widgets in `ui`, the labels are placed by the cubes that
// InitEditer makes, and loaded markers need the `editer` object. Without a panel the editor goes
// on with `ui` null, which is why the later methods test it.
void EditerView::OnStart() {
    if (auto panel = Object().GetComponent<ui::UiPanel>(); panel && panel->CreateUi()) {
        ui = panel->UiShared();
    } else {
        GetEngine().GetLog().Error("EditerView: no UI panel with a component on " + Object().Name());
    }
    GameDriver::Create(GetEngine());
    if (testRun) {
        auto panel = testRun->Object().GetComponent<ui::UiPanel>();
        if (!panel || !panel->CreateUi()) {
            GetEngine().GetLog().Error("EditerView: the test run has no panel to show");
        } else if (auto* stop = panel->UiShared()->GetChildAs<ui::UiComponent>("n1")) {
            // A weak pointer, so that the button's handler does not keep the run alive.
            stop->OnClick().Set([run = std::weak_ptr<LayoutTestRun>(testRun)] {
                if (auto running = run.lock()) running->Stop();
            });
        }
    }
    InitUI();
    InitEditer();
    AddGridLabels();
    if (!initialLayout.empty()) LoadLayout(initialLayout);
    // Run at once, since without an initial layout nothing has marked the result stale and the
    // verdict would stay unset.
    Recheck();
}

// Finds the widgets by their names in the UI package. A missing type list or write button is
// logged; the other widgets are optional and are passed over silently.
void EditerView::InitUI() {
    currentType = 0;
    if (!ui) return;
    btnList = ui->GetChildAs<ui::VirtualList>("n9");
    if (btnList == nullptr) {
        GetEngine().GetLog().Error("EditerView: the UI has no type list n9");
    } else {
        btnList->SetItemRenderer([this](int index, ui::UiComponent& row) { RenderItem(index, row); });
        btnList->SetNumItems(TYPES);
        btnList->SetSelectedIndex(0);
        btnList->RefreshVirtualList();
        btnList->OnClickItem().Set([this](ui::UiComponent& item) { OnClickItem(item); });
    }
    if (auto* write = ui->GetChildAs<ui::UiComponent>("n10")) {
        write->OnClick().Set([this] { OnClickCreate(); });
    } else {
        GetEngine().GetLog().Error("EditerView: the UI has no write button n10");
    }
    if (auto* undo = ui->GetChildAs<ui::UiComponent>("n14")) undo->OnClick().Set([this] { Undo(); });
    if (auto* redo = ui->GetChildAs<ui::UiComponent>("n15")) redo->OnClick().Set([this] { Redo(); });
    if (auto* save = ui->GetChildAs<ui::UiComponent>("n16")) save->OnClick().Set([this] { SaveLayout(); });
    // The factor is read at the press, not when the handler is set, so the latest choice of
    // StepTestRunFactor counts.
    if (auto* run = ui->GetChildAs<ui::UiComponent>("n17")) run->OnClick().Set([this] { StartTestRun(testRunFactor); });
    if (auto* factor = ui->GetChildAs<ui::UiComponent>("n18")) factor->OnClick().Set([this] { StepTestRunFactor(); });
    if (auto* verdict = ui->GetChildAs<ui::TextField>("n13")) verdict->OnClick().Set([this] { NextReasons(); });
    ShowTestRunFactor();
}

void EditerView::StepTestRunFactor() {
    const auto at = std::find(TEST_RUN_FACTORS.begin(), TEST_RUN_FACTORS.end(), testRunFactor);
    // Goes round the list: with three factors, the third press is back at the start. A value that
    // is not in the list also leads to the first one.
    testRunFactor = at == TEST_RUN_FACTORS.end() || at + 1 == TEST_RUN_FACTORS.end() ? TEST_RUN_FACTORS.front() : *(at + 1);
    ShowTestRunFactor();
}

void EditerView::ShowTestRunFactor() {
    auto* factor = ui ? ui->GetChildAs<ui::Button>("n18") : nullptr;
    if (factor != nullptr) factor->SetTitle(editor_texts::SpeedFactorButton(testRunFactor));
}

// Returns true only when a run has begun. A second start during a run is refused before anything
// is hidden, so the running one is not disturbed.
bool EditerView::StartTestRun(float factor) {
    auto& log = GetEngine().GetLog();
    if (!testRun) {
        log.Error("EditerView: this scene has no test run");
        return false;
    }
    if (testRun->Running()) return false;
    // The runner takes the main camera it finds, so the grid's must be out of the way first.
    ShowEditor(false);
    // The run gets the same text as the write button gives out. If it does not begin, EndTestRun
    // is not relied on, so the editor is brought back right here.
    if (!testRun->Begin(LayoutText(), factor, [this](const TestRunResult& result) { EndTestRun(result); })) {
        ShowEditor(true);
        ShowNote(editor_texts::TestRunNotStarted(), 4, true);
        return false;
    }
    auto panel = testRun->Object().GetComponent<ui::UiPanel>();
    if (auto* title = panel && panel->Ui() ? panel->Ui()->GetChildAs<ui::TextField>("n0") : nullptr) {
        title->SetText(editor_texts::TestRunPlaying(factor));
    }
    return true;
}

// The callback comes last, so a listener finds the editor shown again and lastTestRun already set.
void EditerView::EndTestRun(const TestRunResult& result) {
    ShowEditor(true);
    lastTestRun = result;
    // The result holds for the layout it was played on: it stays until the next edit.
    if (result.stopped) {
        ShowNote(editor_texts::TestRunStopped(result.factor), 0, false);
    } else {
        ShowNote(result.survived ? editor_texts::TestRunSurvived(result.factor)
                                 : editor_texts::TestRunFailed(result.row, result.column, result.hazard, result.factor),
                 0, !result.survived);
    }
    // The cell whose hazard ended the run stands out until the grid next changes.
    if (!result.survived && result.row >= 0 && result.row < ROWS && result.column >= 0 && result.column < MAX) {
        // Paints the cube only and leaves the fairness marks alone; the next Recheck repaints it
        // through ShowFairness.
        const auto& cube = cubes[result.row][result.column];
        if (auto renderer = cube ? cube->GetComponent<engine::MeshRenderer>() : nullptr) {
            renderer->SharedMaterial()->SetColor(kTestRunFailColor);
        }
    }
    if (onTestRun) onTestRun(result);
}

// Swaps the editor and the test run, so that one panel is enabled while the other is not. The
// cubes and markers are children of `editer` and vanish with it.
void EditerView::ShowEditor(bool shown) {
    if (gridCamera) gridCamera->SetActive(shown);
    if (editer) editer->SetActive(shown);
    if (auto panel = Object().GetComponent<ui::UiPanel>()) panel->SetEnabled(shown);
    if (!testRun) return;
    if (auto panel = testRun->Object().GetComponent<ui::UiPanel>()) panel->SetEnabled(!shown);
}

// Sets the highlight both ways, on and off, because a refresh must also clear it from the row
// selected before.
void EditerView::RenderItem(int index, ui::UiComponent& row) {
    if (auto* button = dynamic_cast<ui::Button*>(&row)) {
        button->SetTitle(editor_texts::TypeLabel(index));
        // The legend's picture of the type, rendered from the same models as the markers.
        button->SetIcon(std::string(LEGEND_ICON) + std::to_string(index));
    }
    // The selected type stands out, so the author sees what the next click places.
    if (auto* selected = row.GetChild("sel")) selected->SetVisible(index == currentType);
}

void EditerView::InitEditer() {
    if (!editer) {
        GetEngine().GetLog().Error("EditerView: no editer object to build the grid under");
        return;
    }
    auto& templates = GetEngine().GetTemplates();
    auto cube = templates.Load(CUBE);
    // Without the template the cubes stay null; the painting and labelling code tests for that.
    if (!cube) return;  // logged by the loader
    for (int a = 0; a < ROWS; ++a) {
        // Counts down so that (100 - n) / 10 is the column, 0 to 9: n = 70 is column 3 at x = 19.
        // CellOf relies on these numbers.
        for (int n = 100; n >= 10; n -= 10) {
            auto go = templates.Instantiate(*cube, editer.get());
            if (!go) continue;
            go->GetTransform().SetLocalPosition({static_cast<float>(n) - 51.0f, 4.0f, 2.5f * static_cast<float>(a) - 2.5f});
            cubes[a][(100 - n) / 10] = go;
        }
    }
    // The runner stands where a run enters the segment: in the middle lane, before column 0.
    if (auto runner = templates.Instantiate(RUNNER, editer.get())) {
        runner->GetTransform().SetLocalPosition({CubeX(0) + 11.0f, 4.2f, CubeZ(1)});
    }
}

// Measures the grid on the screen instead of using fixed places, so the labels follow the camera
// and the lane stretch. It needs the UI, a main camera and the three cubes it measures from;
// without them there are no labels.
void EditerView::AddGridLabels() {
    const engine::Camera* camera = engine::Camera::Main();
    if (!ui || camera == nullptr || !cubes[0][0] || !cubes[1][0] || !cubes[0][1]) return;
    auto& root = engine::AppContext::Current().Single<ui::UiRoot>();
    // Takes a cube's centre from the world to screen pixels and on to the UI's design units, in
    // which labels are placed.
    const auto design = [&](int row, int column) {
        const auto at = camera->ToScreen(cubes[row][column]->GetTransform().Position());
        return root.ScreenToDesign({at.x, at.y});
    };
    // Lanes run across the screen and columns up it; the labels keep clear of the cubes.
    const glm::vec2 acrossLanes = design(1, 0) - design(0, 0);
    // The two differences are one lane and one column in design units; the label offsets below are
    // fractions of them.
    const glm::vec2 alongColumns = design(0, 1) - design(0, 0);
    const auto label = [&](const std::string& name, const std::string& text, glm::vec2 centre, float width) {
        auto field = std::make_shared<ui::TextField>();
        field->SetName(name);
        field->SetText(text);
        field->SetFontSize(kLabelFontSize);
        field->SetTextColor(kLabelColor);
        field->SetAlign("center");
        // OnUpdate drops a press that lands on a UI object, so labels must not take presses meant
        // for the grid.
        field->SetTouchable(false);
        field->SetSize({width, kLabelFontSize + 8.0f});
        // A position is the field's top left corner, so half the size is taken off: a 30 wide, 28
        // high label moves by 15 and 14.
        field->SetPosition(centre - glm::vec2{width / 2, (kLabelFontSize + 8.0f) / 2});
        ui->AddChild(std::move(field));
    };
    for (int r = 0; r < ROWS; ++r) {
        label("lane" + std::to_string(r), editor_texts::LaneLabel(r), design(r, MAX - 1) + alongColumns * 0.55f,
              std::abs(acrossLanes.x));
    }
    for (int c = 0; c < MAX; ++c) {
        // The text counts from 1 while the code counts from 0, so column 0 reads "1". The label
        // sits half a lane before lane 0.
        label("col" + std::to_string(c), std::to_string(c + 1), design(0, c) - acrossLanes * 0.5f, 30);
    }
}

// The refresh runs RenderItem again, which moves the highlight to the new type.
void EditerView::OnClickItem(ui::UiObject& item) {
    if (btnList == nullptr) return;
    const int index = btnList->ItemIndexOf(item);
    if (!IsType(index)) return;
    currentType = index;
    btnList->RefreshVirtualList();
}

// Turns a press into an edit of one cell. Each early return drops a press that belongs to
// something else or meets no cube.
void EditerView::OnUpdate() {
    // While a test run plays, the grid is away and every press is the run's.
    if (TestRunning()) return;
    // Edits of the last frame are checked once, however many cells they changed.
    if (fairnessStale_) Recheck();
    auto& context = engine::AppContext::Current();
    const auto& input = context.Single<engine::Input>();
    if (!input.PointerDown()) return;
    const auto pointer = input.PointerPosition();
    // A press on a type button or the write button is the UI's, not a cell's.
    auto& root = context.Single<ui::UiRoot>();
    if (root.ObjectAt(root.ScreenToDesign(pointer)) != nullptr) return;
    const engine::Camera* camera = engine::Camera::Main();
    if (camera == nullptr) return;
    const auto hit = engine::PhysicsWorld::Current().CastRay(camera->RayFromScreen(pointer), kRayLength);
    // Only a cube's position can be turned back into a cell, so a hit on anything else is ignored.
    if (!hit || hit->object == nullptr || hit->object->Tag() != CUBE_TAG) return;
    // The local position is needed because the editor's scene stretches `editer` by 4.5 along z.
    // The cube of lane 2 has local z 2.5 but world z 11.25, which CellOf would take for row 5.
    const auto local = hit->object->GetTransform().LocalPosition();
    int row = 0;
    int column = 0;
    if (!CellOf(local.x, local.z, row, column)) return;
    EditCell(row, column, currentType);
}

// The checked way to change one cell: a position or type out of range is ignored. Setting the type
// a cell already has adds no undo step.
void EditerView::EditCell(int row, int column, int type) {
    if (row < 0 || row >= ROWS || column < 0 || column >= MAX || !IsType(type)) return;
    // Must come before SetCell, since Remember copies the grid as it stands.
    if (map[row][column] != type) Remember();
    SetCell(row, column, type);
}

// Each step is a copy of the whole grid. A new edit drops the redo steps, because they no longer
// follow from what is shown.
void EditerView::Remember() {
    undo_.push_back(map);
    redo_.clear();
}

// Touches only the cells that differ, so the other markers stay in place. It leaves the history
// alone; Undo and Redo keep it themselves.
void EditerView::ApplyGrid(const Grid& grid) {
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < MAX; ++c) {
            if (map[r][c] != grid[r][c]) SetCell(r, c, grid[r][c]);
        }
    }
}

// The cause of a failure goes to the log, while the author gets a short note. Returns true only
// after the file was written.
bool EditerView::SaveLayout() {
    if (layoutFile.empty()) {
        ShowNote(editor_texts::NoFileToSaveTo());
        return false;
    }
    std::string error;
    if (!WriteLayoutFile(layoutFile, LayoutText(), error)) {
        GetEngine().GetLog().Error("EditerView: the layout was not saved: " + error);
        ShowNote(editor_texts::LayoutNotSaved(), 4, true);
        return false;
    }
    GetEngine().GetLog().Info("EditerView: layout saved to " + layoutFile);
    ShowNote(editor_texts::LayoutSaved());
    return true;
}

// With grid A changed into B, undo_ ends in A: B goes to redo_ and A is shown again. An empty
// history changes nothing and returns false.
bool EditerView::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(map);
    // Copied, because pop_back destroys the element it came from.
    const Grid back = undo_.back();
    undo_.pop_back();
    ApplyGrid(back);
    return true;
}

bool EditerView::Redo() {
    if (redo_.empty()) return false;
    // Pushed directly, since Remember would also clear the redo steps still to come.
    undo_.push_back(map);
    const Grid forward = redo_.back();
    redo_.pop_back();
    ApplyGrid(forward);
    return true;
}

// Does not check its arguments; callers must pass a valid cell and type. The history is the
// caller's matter too, which is what lets Undo use this method.
void EditerView::SetCell(int row, int column, int type) {
    fairnessStale_ = true;
    if (map[row][column] != 0) {
        // The old type picks the pool, so this must come before the cell is set to 0.
        if (goMap[row][column]) RemoveToPool(map[row][column], std::move(goMap[row][column]));
        map[row][column] = 0;
        goMap[row][column] = nullptr;
    }
    if (type == 0) return;
    PlaceMarker(row, column, type);
}

// Expects an empty cell, which SetCell has seen to. A marker already there would be overwritten in
// goMap and not go back to its pool.
void EditerView::PlaceMarker(int row, int column, int type) {
    auto marker = GetMarker(type);
    // Without its marker the cell stays empty, so the text never holds what the grid does not show.
    if (!marker) return;
    const float x = CubeX(column);
    const float z = CubeZ(row);
    // A marker from the pool was switched off by RemoveToPool.
    marker->SetActive(true);
    // Most markers sit at 4.2, just above the cubes' centres at 4.0. Types 1, 2 and 3 have places
    // of their own.
    glm::vec3 at{x, 4.2f, z};
    if (type == 1) at = {x - 2.5f, 4.0f, z + 2.5f};
    if (type == 2) at = {x, 8.0f, z};
    if (type == 3) at = {x, 0.0f, z};
    marker->GetTransform().SetLocalPosition(at);
    map[row][column] = type;
    goMap[row][column] = std::move(marker);
}

// Idle markers are hidden and kept by type, so later edits can use them again without a new
// instance.
void EditerView::RemoveToPool(int type, std::shared_ptr<engine::SceneObject> go) {
    if (!go) return;
    go->SetActive(false);
    goPool[type].push_back(std::move(go));
}

// Hands out the marker that has been idle longest and makes a new one only when none is left. The
// result may be null.
std::shared_ptr<engine::SceneObject> EditerView::GetMarker(int type) {
    auto& idle = goPool[type];
    if (idle.empty()) return CreateMarker(type);
    auto go = std::move(idle.front());
    idle.erase(idle.begin());
    return go;
}

std::shared_ptr<engine::SceneObject> EditerView::CreateMarker(int type) {
    const std::string name = MarkerName(type);
    if (name.empty() || !editer) return nullptr;
    auto& tmpl = oPool[type];
    // Loaded once per type and kept in oPool. After a failure the entry stays null, so the next
    // marker of this type tries again.
    if (!tmpl) tmpl = GetEngine().GetTemplates().Load(PREFABS + name);
    if (!tmpl) return nullptr;  // the loader logged the path
    return GetEngine().GetTemplates().Instantiate(*tmpl, editer.get());
}

// Brings verdict, colours and notes in line with the grid. Only a note without a time limit is
// hidden here; a timed one is left to its routine.
void EditerView::Recheck() {
    if (noteUntilEdit_) {
        noteUntilEdit_ = false;
        if (auto* note = ui ? ui->GetChildAs<ui::TextField>("n11") : nullptr) note->SetVisible(false);
    }
    fairness = CheckFairness(map);
    // The marks are new, so paging starts again from the first.
    reasonStart_ = 0;
    fairnessStale_ = false;
    ShowFairness();
}

// For callers that cannot wait for the next update: a stale result is checked again before it is
// returned.
const Fairness& EditerView::CurrentFairness() {
    if (fairnessStale_) Recheck();
    return fairness;
}

void EditerView::ShowFairness() {
    // Marked cells stand out in red, cells with a coin or pick-up that cannot be reached in amber.
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < MAX; ++c) {
            const auto& cube = cubes[r][c];
            auto renderer = cube ? cube->GetComponent<engine::MeshRenderer>() : nullptr;
            if (!renderer) continue;
            // Cells without a mark get the plain colour back, which also wipes the tint of an
            // earlier check or test run.
            glm::vec4 color = kCubeColor;
            for (const auto& mark : fairness.marks) {
                if (mark.row != r || mark.column != c) continue;
                color = mark.kind == FairnessMark::ItemUnreachable ? kUnreachableColor : kMarkedColor;
                // Red wins over amber: the search goes on past an unreachable item but stops at
                // any other mark, whatever their order in the list.
                if (mark.kind != FairnessMark::ItemUnreachable) break;
            }
            renderer->SharedMaterial()->SetColor(color);
        }
    }
    auto* verdict = ui ? ui->GetChildAs<ui::TextField>("n13") : nullptr;
    if (verdict == nullptr) return;
    verdict->SetTextColor(fairness.fair ? kFairTextColor : kUnfairTextColor);
    ShowReasons(*verdict);
}

void EditerView::ShowReasons(ui::TextField& verdict) {
    const int count = static_cast<int>(fairness.marks.size());
    // Past the last mark the pages begin again. A fair layout without marks also ends up here and
    // shows the head line alone.
    if (reasonStart_ >= count) reasonStart_ = 0;
    const std::string head = fairness.fair ? editor_texts::LayoutFair() : editor_texts::LayoutUnfair(count);
    // As many reasons as the field holds, from the page's first on; a last line says how many
    // more there are, and a press on the field turns to them.
    const auto& metrics = engine::AppContext::Current().Single<ui::TextMetrics>();
    const glm::vec2 size = verdict.Size();
    const auto fits = [&] {
        const ui::TextBlock block = metrics.Layout(verdict, size.x);
        if (block.widest > size.x) return false;
        // A line height of 0 or less gives nothing to measure, so the height then counts as
        // fitting.
        return block.lineHeight <= 0 || static_cast<float>(block.lines) * block.lineHeight <= size.y;
    };
    // Tries the longest page first and drops one reason at a time. With 7 marks, start 0 and room
    // for 3, it stops at shown = 3 and adds the line for the 4 left. At shown = 0 the text stays
    // even if it does not fit.
    for (int shown = count - reasonStart_; shown >= 0; --shown) {
        std::string text = head;
        for (int i = reasonStart_; i < reasonStart_ + shown; ++i) text.append(1, '\n').append(fairness.marks[i].reason);
        const int left = count - reasonStart_ - shown;
        if (left > 0) text.append(1, '\n').append(editor_texts::MoreMarks(left));
        verdict.SetText(text);
        // NextReasons moves on by this number, so it must match the text just set.
        reasonsShown_ = shown;
        if (fits()) return;
    }
}

void EditerView::NextReasons() {
    auto* verdict = ui ? ui->GetChildAs<ui::TextField>("n13") : nullptr;
    if (verdict == nullptr || fairness.marks.empty()) return;
    // Moves on by at least one, or a field too small for a single reason would never turn its
    // page. With 7 marks and 3 to a page the starts are 0, 3, 6 and then 0 again.
    reasonStart_ += std::max(1, reasonsShown_);
    ShowReasons(*verdict);
}

// Writes commas between the cells and ";" after each row, the last included: three cells 0, 5, 0
// give "0,5,0;". ReadLayout has to be able to read this form.
std::string EditerView::LayoutText() const {
    std::string text;
    for (const auto& row : map) {
        for (int c = 0; c < MAX; ++c) {
            if (c > 0) text += ',';
            text += std::to_string(row[c]);
        }
        text += ';';
    }
    return text;
}

void EditerView::OnClickCreate() {
    const std::string text = LayoutText();
    GetEngine().GetLog().Error(text);
    if (onLayout) onLayout(text);
}

// On a false result `grid` may be partly filled, because cells are copied as they are checked.
// Callers should read into a spare grid, as LoadLayout does.
bool EditerView::ReadLayout(std::string_view text, Grid& grid, std::string& error) {
    Road::Grid read{};
    if (!Road::ParseMap(text, read, error)) {
        error = "the road cannot read it: " + error;
        return false;
    }
    for (int r = 0; r < ROWS; ++r) {
        for (int c = 0; c < MAX; ++c) {
            // The road places nothing for other values, and no marker could show them.
            if (!IsType(read[r][c])) {
                error = "row " + std::to_string(r) + " column " + std::to_string(c) + " holds " +
                        std::to_string(read[r][c]) + ", which no type stands for";
                return false;
            }
            grid[r][c] = read[r][c];
        }
    }
    return true;
}

// Takes the layout whole or not at all: the text is read into a local grid first, so a refused one
// leaves the cells and the history as they were.
bool EditerView::LoadLayout(std::string_view text) {
    Grid grid{};
    std::string error;
    if (!ReadLayout(text, grid, error)) {
        GetEngine().GetLog().Error("EditerView: layout refused, " + error);
        return false;
    }
    // The whole load is one undo step, and loading the grid already shown adds none.
    if (grid != map) Remember();
    for (int r = 0; r < ROWS; ++r) {
        // Sets every cell, not just those that differ as ApplyGrid does, so unchanged markers pass
        // through their pool as well.
        for (int c = 0; c < MAX; ++c) SetCell(r, c, grid[r][c]);
    }
    return true;
}

// With `seconds` of 0 or less the note stays until Recheck hides it; otherwise a routine hides it
// after that time.
void EditerView::ShowNote(const std::string& text, float seconds, bool fault) {
    auto* note = ui ? ui->GetChildAs<ui::TextField>("n11") : nullptr;
    if (note == nullptr) return;
    note->SetText(text);
    note->SetTextColor(fault ? kUnfairTextColor : kFairTextColor);
    note->SetVisible(true);
    // Stops the timer of the note before. A 4 second note replaced after 3 seconds would otherwise
    // take the new one down a second later.
    StopRoutine(noteRoutine_);
    noteRoutine_ = {};
    noteUntilEdit_ = seconds <= 0;
    if (!noteUntilEdit_) noteRoutine_ = StartRoutine(HideNoteAfter(seconds));
}

engine::Routine EditerView::HideNoteAfter(float seconds) {
    co_await engine::WaitSeconds{seconds};
    // The field is looked up after the wait, so no pointer to it is held while the routine sleeps.
    if (auto* note = ui ? ui->GetChildAs<ui::TextField>("n11") : nullptr) note->SetVisible(false);
}

}  // namespace parkour
