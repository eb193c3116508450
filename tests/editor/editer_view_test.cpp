// The map editor: cells pressed through the real ray cast, markers and their pools, the layout
// text, layouts loaded with the road's parser and read back by the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <tuple>

#include "data/json_config.h"
#include "editor/editer_scene.h"
#include "editor/editer_view.h"
#include "editor/editor_dump.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/input.h"
#include "engine/model_instance.h"
#include "engine/scene_object.h"
#include "run_fixture.h"
#include "ui/text_metrics.h"
#include "ui/virtual_list.h"
#include "ui/widgets.h"

namespace {

using parkour::EditerView;

// The text of a grid with nothing in it: three lanes of ten cells, commas between the cells and a
// semicolon after each lane, the last one too. The tests compare whole strings, so that closing
// semicolon counts.
constexpr const char* kEmpty = "0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;";

/// The editor's own scene over the game's assets, after its first frame.
class EditorTest : public run_testing::RunTest {
public:
    std::shared_ptr<EditerView> view;
    // The texts handed to onLayout, oldest first. Tests compare the whole list, so a text handed
    // on twice would show.
    std::vector<std::string> written;

    // The components are registered before the scene is built, and btnList is checked only after
    // one frame has run. A failed assertion here keeps the test body from running, so the tests
    // use btnList without checking it again.
    void SetUp() override {
        parkour::RegisterEditorComponents(engine().GetComponentRegistry());
        view = parkour::BuildEditerScene(context());
        view->onLayout = [this](const std::string& text) { written.push_back(text); };
        engine().RunFrame();
        ASSERT_NE(view->btnList, nullptr);
    }

    // A failed assertion leaves only this helper, not the test that called it: Place would go on
    // to press the cell with the type selected before.
    void Select(int type) { ASSERT_TRUE(view->btnList->ClickItem(type)); }

    /// A press and release on the screen, as the pointer gives them.
    void Touch(glm::vec2 pixel) {
        // Each half of the press gets a frame of its own, so the down is handled before the up is
        // queued.
        auto& input = context().Single<engine::Input>();
        input.QueuePointerDown(pixel);
        engine().RunFrame();
        input.QueuePointerUp(pixel);
        engine().RunFrame();
    }
    /// Presses the cube of a cell where the main camera shows it.
    void Press(int row, int column) {
        // Projects the cube's world position through the camera as it stands now, so the pixel
        // stays right after a test has moved the camera.
        const auto at = engine::Camera::Main()->ToScreen(view->cubes[row][column]->GetTransform().Position());
        Touch({at.x, at.y});
    }
    void Place(int type, int row, int column) {
        Select(type);
        Press(row, column);
    }

    /// Markers under the grid: everything but the 30 cubes and the runner.
    std::size_t Markers() const { return view->editer->Children().size() - 31; }
    // Markers idle in the pool of one type. It uses find, since operator[] would add an empty pool
    // just by asking. Idle markers stay children of the editor object, so Markers counts them as
    // well as those standing in cells.
    std::size_t Idle(int type) const {
        auto found = view->goPool.find(type);
        return found == view->goPool.end() ? 0 : found->second.size();
    }
};

TEST(EditerCells, CubePositionsMapToTheirRowAndColumn) {
    struct Case {
        float x, z;
        int row, column;
    };
    // Columns are 10 apart, counted down from x = 49, and lanes 2.5 apart, counted up from z =
    // -2.5. For (39, 0) that gives column (49 - 39) / 10 = 1 and row (0 + 2.5) / 2.5 = 1.
    const Case cases[] = {{49, -2.5f, 0, 0}, {-41, -2.5f, 0, 9}, {39, 0, 1, 1}, {-1, 2.5f, 2, 5}, {9, 0, 1, 4}};
    for (const auto& c : cases) {
        // Starting at -1 keeps an output that was never written from passing as row or column 0.
        int row = -1;
        int column = -1;
        EXPECT_TRUE(EditerView::CellOf(c.x, c.z, row, column)) << c.x << "," << c.z;
        EXPECT_EQ(row, c.row) << c.x << "," << c.z;
        EXPECT_EQ(column, c.column) << c.x << "," << c.z;
    }
    int row = 0;
    int column = 0;
    // Each of these lies one step outside the grid: x = 59 would be column -1, x = -51 column 10,
    // and z = 5 row 3.
    EXPECT_FALSE(EditerView::CellOf(59, 0, row, column)) << "right of column 0";
    EXPECT_FALSE(EditerView::CellOf(-51, 0, row, column)) << "beyond column 9";
    EXPECT_FALSE(EditerView::CellOf(0, 5, row, column)) << "a fourth lane";
}

TEST_F(EditorTest, TheGridHasThirtyTaggedCubesWithCollidersWhereTheirCellsSay) {
    // This is the 31 that Markers subtracts. Another fixed child in the scene would shift the
    // marker counts of all the tests.
    ASSERT_EQ(view->editer->Children().size(), 31u) << "the cubes and the runner's figure";
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 10; ++c) {
            const auto& cube = view->cubes[r][c];
            ASSERT_NE(cube, nullptr);
            EXPECT_EQ(cube->Tag(), "Cube");
            EXPECT_NE(cube->GetComponent<engine::Collider>(), nullptr);
            const auto at = cube->GetTransform().LocalPosition();
            // For row 2, column 7 this gives (49 - 70, 4, 5 - 2.5) = (-21, 4, 2.5). The values are
            // exact in floating point, so plain equality is enough.
            EXPECT_EQ(at, glm::vec3(49.0f - 10.0f * static_cast<float>(c), 4.0f, 2.5f * static_cast<float>(r) - 2.5f));
        }
    }
    EXPECT_EQ(view->cubes[0][0]->GetTransform().LocalPosition().x, 49.0f);
    EXPECT_EQ(view->cubes[0][9]->GetTransform().LocalPosition().x, -41.0f);
    EXPECT_EQ(view->currentType, 0);
    // Ten entries: the eraser, type 0, and the nine object types.
    EXPECT_EQ(view->btnList->NumItems(), 10);
    EXPECT_EQ(view->btnList->SelectedIndex(), 0);
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(EditorTest, EveryCellCanBePressedOnScreenAndEditsOnlyItself) {
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 10; ++c) {
            // Runs through types 1 to 9 and never gives the eraser: cell (0, 9) gets 9 % 9 + 1 =
            // 1. Neighbours differ along a lane and across lanes, so a press landing one cell off
            // is noticed.
            const int type = (10 * r + c) % 9 + 1;
            Place(type, r, c);
            EXPECT_EQ(view->map[r][c], type) << r << "," << c;
        }
    }
    EXPECT_EQ(Markers(), 30u);
}

TEST_F(EditorTest, EraseOnAnEmptyCellChangesNothingAndMakesNoMarker) {
    Select(0);
    Press(1, 4);
    EXPECT_EQ(view->LayoutText(), kEmpty);
    EXPECT_EQ(Markers(), 0u);
    EXPECT_TRUE(view->goPool.empty() || Idle(0) == 0);
}

TEST_F(EditorTest, TypeThreeOverTypeFivePoolsTheMagnetAndPlacesACar) {
    Place(5, 2, 7);
    // A copy, not a reference: the cell is about to hold another marker, and this one has to be
    // recognised in the pool afterwards.
    auto magnet = view->goMap[2][7];
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->Name(), "ob5");

    Place(3, 2, 7);
    EXPECT_EQ(view->map[2][7], 3);
    // A replaced marker goes to the pool of its own type, 5, not to that of the type which took
    // its place.
    ASSERT_EQ(Idle(5), 1u);
    EXPECT_EQ(view->goPool[5].front(), magnet);
    EXPECT_FALSE(magnet->ActiveSelf());
    const auto& car = view->goMap[2][7];
    ASSERT_NE(car, nullptr);
    EXPECT_EQ(car->Name(), "ob3");
    EXPECT_TRUE(car->ActiveSelf());
    // Row 2, column 7 is x = 49 - 70 = -21 and z = 5 - 2.5 = 2.5. The car stands at height 0, not
    // at the cube's 4.
    EXPECT_EQ(car->GetTransform().LocalPosition(), glm::vec3(-21, 0, 2.5f));
}

TEST_F(EditorTest, MarkersStandWhereTheirTypeSaysAboveTheClickedCube) {
    struct Case {
        int type;
        const char* name;
        glm::vec3 offset;  // from the cube's (x, 0, z)
    };
    // The names are those of the templates, not of the types: types 2 and 4 share ob4 and differ
    // only in height, and type 8 uses M1014.
    const Case cases[] = {
        {1, "ob1", {-2.5f, 4, 2.5f}}, {2, "ob4", {0, 8, 0}},     {3, "ob3", {0, 0, 0}},
        {4, "ob4", {0, 4.2f, 0}},     {5, "ob5", {0, 4.2f, 0}},  {6, "ob6", {0, 4.2f, 0}},
        {7, "ob7", {0, 4.2f, 0}},     {8, "M1014", {0, 4.2f, 0}}, {9, "ob9", {0, 4.2f, 0}},
    };
    // All nine go into the same cell, each replacing the one before, so the offsets are measured
    // from one spot: column 6 of the middle lane, x = 49 - 60 = -11. Type 1 therefore stands at
    // (-13.5, 4, 2.5).
    for (const auto& c : cases) {
        Place(c.type, 1, 6);
        const auto& marker = view->goMap[1][6];
        ASSERT_NE(marker, nullptr) << c.type;
        EXPECT_EQ(marker->Name(), c.name);
        EXPECT_EQ(marker->Parent(), view->editer.get());
        EXPECT_EQ(marker->GetTransform().LocalPosition(), glm::vec3(-11, 0, 0) + c.offset) << c.type;
        // The game's own model shows what the cell holds.
        EXPECT_NE(marker->GetComponentInChildren<engine::ModelInstance>(), nullptr) << c.type;
    }
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(EditorTest, MarkersComeBackFromThePoolBeforeAnyNewOneIsMade) {
    Place(5, 0, 0);
    auto first = view->goMap[0][0];
    Select(0);
    Press(0, 0);
    EXPECT_EQ(Idle(5), 1u);

    Place(5, 2, 9);
    // Compares identity, not just name: the very object that was erased from the first cell has to
    // stand in the new one.
    EXPECT_EQ(view->goMap[2][9], first) << "the pooled magnet, not a new one";
    EXPECT_EQ(Idle(5), 0u);
    EXPECT_TRUE(first->ActiveSelf());
    EXPECT_EQ(Markers(), 1u);

    // The same type again on a full cell: its marker goes back and comes out again.
    Press(2, 9);
    EXPECT_EQ(view->goMap[2][9], first);
    EXPECT_EQ(view->map[2][9], 5);
    EXPECT_EQ(Markers(), 1u);

    // Pools are per type: a coin line does not take the pooled arc's marker, same template or not.
    Place(2, 1, 1);
    Select(0);
    Press(1, 1);
    Place(4, 1, 1);
    EXPECT_EQ(Idle(2), 1u);
    // The magnet in (2, 9), the idle marker of type 2 and the new one of type 4. Had types 2 and 4
    // shared a pool because they share a template, there would be two.
    EXPECT_EQ(Markers(), 3u);
}

TEST_F(EditorTest, ATallMarkerDoesNotHideItsCubeFromTheNextPress) {
    Place(3, 1, 0);
    // From this press on a marker stands over the cube. If the marker caught the ray, neither this
    // change nor the erasing below would reach the cell.
    Place(8, 1, 0);
    Select(0);
    Press(1, 0);
    EXPECT_EQ(view->LayoutText(), kEmpty);
    // One marker in each pool: the car put there by type 8, and the marker of type 8 put there by
    // the eraser.
    EXPECT_EQ(Idle(3) + Idle(8), 2u);
}

TEST_F(EditorTest, PressesThatHitNoCubeDoNothing) {
    Select(4);
    Touch({700, 20});  // above the grid: nothing there
    // Something without the tag, in front of a cube.
    auto blocker = engine().CreateObject("blocker", view->editer.get());
    blocker->GetTransform().SetLocalPosition(view->cubes[0][3]->GetTransform().LocalPosition() + glm::vec3(0, 1, 0));
    blocker->AddComponent<engine::BoxCollider>()->size = {8, 1, 2};
    // Unlike a marker, the blocker has a collider that stops the ray. The press ends there and
    // does not go on to the tagged cube behind it.
    Press(0, 3);
    EXPECT_EQ(view->LayoutText(), kEmpty);
    EXPECT_EQ(Markers(), 1u) << "only the blocker";
}

TEST_F(EditorTest, APressOnATypeButtonPicksTheTypeAndLeavesTheCubeBehindItAlone) {
    // Any type but the starting 0 serves here: erasing an empty cell leaves no trace, while a
    // press that reached the cube with type 4 would show in the layout.
    Select(4);
    // Slide the view so that lane 0 lies under the type list.
    auto* camera = engine::Camera::Main();
    camera->GetTransform().SetPosition(camera->GetTransform().Position() + glm::vec3(0, 0, 15));
    const auto behind = camera->ToScreen(view->cubes[0][8]->GetTransform().Position());
    ASSERT_LT(behind.x, 220.0f) << "the cube lies under the list";
    // The type button nearest the cube on screen.
    int type = -1;
    glm::vec2 point{};
    // For each button, takes the point at the cube's x and at the height nearest the cube, kept 4
    // pixels inside the button, then keeps the closest of all. With a button from y = 100 to 140
    // and a cube at 150, the point is at 136.
    for (int i = 0; i < EditerView::TYPES; ++i) {
        auto* row = view->btnList->RowAt(i);
        ASSERT_NE(row, nullptr);
        const glm::vec2 rowTop = row->LocalToRoot({0, 0});
        const glm::vec2 at{behind.x, std::clamp(behind.y, rowTop.y + 4, rowTop.y + row->Size().y - 4)};
        if (type < 0 || std::abs(at.y - behind.y) < std::abs(point.y - behind.y)) {
            type = i;
            point = at;
        }
    }
    // Pressing the type already selected would change nothing and prove nothing. This and the next
    // line check that the test is set up well, not the editor.
    ASSERT_NE(type, 4) << "pick another cube: this one lies behind the selected type";
    ASSERT_LT(std::abs(point.y - behind.y), 40.0f) << "the press lands on the cube too";

    Touch(point);
    EXPECT_EQ(view->currentType, type);
    EXPECT_EQ(view->btnList->SelectedIndex(), type);
    EXPECT_EQ(view->LayoutText(), kEmpty);
}

TEST_F(EditorTest, TheWriteButtonLogsTheTextAsAnErrorLineAndHandsItOn) {
    Place(4, 0, 2);
    auto* write = view->ui->GetChild("n10");
    ASSERT_NE(write, nullptr);
    // Calls the button's click handlers directly, without a pointer or a frame.
    write->OnClick().Call();
    const std::string text = "0,0,4,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;";
    EXPECT_TRUE(log.HasError({text}));
    // Exactly one entry: the text is handed on once, in the same form as it is logged.
    EXPECT_EQ(written, std::vector<std::string>{text});
}

TEST_F(EditorTest, TheOnScreenNoteShowsForItsTimeAndANewNoteStartsItAgain) {
    auto* note = view->ui->GetChildAs<ui::TextField>("n11");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->Visible());
    view->ShowNote("first", 1);
    // At the second check the first note would be 80 frames old and the second is only 40. Thirty
    // frames later the second is 70 old and gone. A timer left over from the first note would hide
    // the second too early.
    engine().RunFrames(40);
    view->ShowNote("second", 1);
    engine().RunFrames(40);  // past the first note's second
    EXPECT_TRUE(note->Visible());
    EXPECT_EQ(note->Text(), "second");
    engine().RunFrames(30);
    EXPECT_FALSE(note->Visible());
}

TEST_F(EditorTest, AnEmptyGridWritesThreeRowsOfTenZeros) {
    view->OnClickCreate();
    EXPECT_EQ(written, std::vector<std::string>{kEmpty});
}

// The game's own layouts are already in the editor's form, with full lanes and a closing
// semicolon, so loading and writing must give the same text character for character.
TEST_F(EditorTest, RealLayoutsLoadAndAreWrittenBackUnchanged) {
    const auto* rows = parkour::JsonConfig::GameMapConfigs();
    ASSERT_NE(rows, nullptr);
    ASSERT_FALSE(rows->empty());
    for (const auto& row : *rows) {
        ASSERT_TRUE(view->LoadLayout(row.map)) << row.id;
        EXPECT_EQ(view->LayoutText(), row.map) << row.id;
    }
    // The marker count follows the grid, not every layout loaded: the rest wait in the pools.
    std::size_t cells = 0;
    // Only the layout loaded last still stands in the grid, so its non-empty cells are the markers
    // in use.
    for (const auto& line : view->map) cells += static_cast<std::size_t>(std::ranges::count_if(line, [](int v) { return v != 0; }));
    std::size_t idle = 0;
    for (const auto& [type, list] : view->goPool) idle += list.size();
    // Each marker either stands in a cell or waits in a pool. One that was dropped without being
    // pooled would make the left side larger.
    EXPECT_EQ(Markers(), cells + idle);
}

TEST_F(EditorTest, LayoutsInOtherFormsOfTheFormatAreWrittenInTheEditorsForm) {
    // Blanks around numbers are ignored, an empty row is skipped rather than counted as a lane, so
    // the 1 lands in lane 1, and short or absent lanes are filled up with zeros.
    ASSERT_TRUE(view->LoadLayout(" 0,0,4 ;;1"));
    EXPECT_EQ(view->LayoutText(), "0,0,4,0,0,0,0,0,0,0;1,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;");
}

TEST_F(EditorTest, ALayoutTheRoadCannotReadIsRefusedAndTheGridKept) {
    Place(6, 1, 1);
    const std::string before = view->LayoutText();
    // In turn: a fourth lane, an eleventh cell, something that is no number, a type above 9 and a
    // negative one. The first reads well up to its fourth row, so a loader that filled the grid
    // while reading would already have spoilt it.
    for (const char* bad : {"1;2;3;4", "0,0,0,0,0,0,0,0,0,0,1", "0,x,0", "0,12,0", "-1"}) {
        // Without clearing, the error from one layout would satisfy the check for the next.
        log.Clear();
        EXPECT_FALSE(view->LoadLayout(bad)) << bad;
        EXPECT_TRUE(log.HasError({"layout refused"})) << bad;
        EXPECT_EQ(view->LayoutText(), before) << bad;
    }
}

TEST_F(EditorTest, AMissingMarkerTemplateLeavesTheCellEmpty) {
    // Written before type 7 is first placed, so no marker of that type is waiting in a pool and
    // the template has to be read.
    overlay.Write("Game/GamePrefabs/ob7.json", "{broken");
    Place(7, 0, 5);
    // The cell holds 0, not 7: the map names no type that has no marker to show for it.
    EXPECT_EQ(view->map[0][5], 0);
    EXPECT_EQ(view->LayoutText(), kEmpty);
    EXPECT_TRUE(log.HasError({"Game/GamePrefabs/ob7"}));
}

TEST_F(EditorTest, DumpGivesTheGridTheCubesOnScreenAndThePools) {
    Place(5, 0, 0);
    Place(3, 0, 0);
    const auto dump = parkour::EditerToJson(*view);
    EXPECT_EQ(dump["map"][0][0], 3);
    ASSERT_EQ(dump["cubes"].size(), 30u);
    // The car's pool is listed with 0 although its one marker is in use; the magnet it replaced is
    // the 1 under type 5.
    EXPECT_EQ(dump["pools"], nlohmann::ordered_json({{"3", 0}, {"5", 1}}));
    // Pressing where the dump says presses that cube.
    Select(9);
    // The cell is taken from the record's own row and col, so the test relies on no order of the
    // cubes in the list.
    const auto& cube = dump["cubes"][17];
    Touch({cube["screen"][0].get<float>(), cube["screen"][1].get<float>()});
    EXPECT_EQ(view->map[cube["row"].get<int>()][cube["col"].get<int>()], 9);
}

/// A road placement with the random obstacle row replaced by its family, so two fills compare.
using Placement = std::tuple<std::string, float, float, float>;
std::vector<Placement> Normalised(const parkour::Road& road) {
    std::map<std::string, int> family;
    // Obstacle models of one type may differ between two fills, so each known name is turned into
    // its type, such as "type 3". A key not in this table keeps its own name.
    for (const auto& row : *parkour::JsonConfig::GameObstacleConfigs()) family[row.modle_name] = row.type;
    std::vector<Placement> placed;
    for (const auto& p : run_testing::RunTest::PlacedOn(road)) {
        const auto found = family.find(p.key);
        const std::string key = found == family.end() ? p.key : "type " + std::to_string(found->second);
        placed.emplace_back(key, p.position.x, p.position.y, p.position.z);
    }
    // One fill places a whole layout and the other goes cell by cell, so the order of placing must
    // not count.
    std::ranges::sort(placed);
    return placed;
}

TEST_F(EditorTest, TheRoadReadsTheWrittenTextAsTheSameCodesInTheSameLanesAndColumns) {
    // Row, column and type: each of the nine types once, no two in the same cell.
    const std::vector<std::array<int, 3>> cells = {{0, 0, 1}, {0, 9, 2}, {1, 3, 3}, {2, 2, 4}, {1, 5, 5},
                                                   {2, 6, 6}, {0, 7, 7}, {1, 8, 8}, {2, 4, 9}};
    for (const auto& [r, c, type] : cells) Place(type, r, c);
    view->OnClickCreate();
    ASSERT_EQ(written.size(), 1u);

    parkour::Road::Grid grid{};
    std::string error;
    ASSERT_TRUE(parkour::Road::ParseMap(written[0], grid, error)) << error;
    // Checks the parsing alone first, so that a difference found further down lies in the placing
    // and not in the text.
    EXPECT_EQ(grid, view->map);

    auto road = Segment();
    const auto layout = Layout(written[0]);
    road->CreateBarrier({&layout, 1}, false);
    // What the road places for each cell on its own.
    auto expected = Segment();
    // The calls add up on one segment, giving the sum of what the cells place one at a time. A
    // cell that influenced another in the joint layout would show as a difference.
    for (const auto& [r, c, type] : cells) {
        const auto one = Layout(OneCell(r, c, type));
        expected->CreateBarrier({&one, 1}, false);
    }
    EXPECT_EQ(Normalised(*road), Normalised(*expected));
    // Fifteen placements in all. The fixed number keeps two fills that are both empty or both
    // short from passing as equal.
    EXPECT_EQ(Normalised(*road).size(), 1u + 5u + 1u + 3u + 5u);
}

TEST_F(EditorTest, DumpSaysWhetherTheGridIsFairAndMarksTheCellsWithoutAWayThrough) {
    EXPECT_TRUE(parkour::EditerToJson(*view)["fair"].get<bool>());
    // Cars across the road in column 5, drawn with the pointer; the next frame checks them.
    for (int r = 0; r < 3; ++r) Place(3, r, 5);
    engine().RunFrame();
    EXPECT_FALSE(view->fairness.fair);
    const auto dump = parkour::EditerToJson(*view);
    EXPECT_FALSE(dump["fair"].get<bool>());
    // At least one mark for each of the three blocked cells.
    ASSERT_GE(dump["marks"].size(), 3u);
    // The row and col fields count from 0, while the reason, written for people, counts from 1:
    // row 0, column 5 is lane 1, column 6 in the text.
    EXPECT_EQ(dump["marks"][0], nlohmann::ordered_json::parse(
        R"({"row":0,"col":5,"kind":"blocked","factor":1.0,"reason":"第1道第6列：速度系数 1.0 时三条车道都被挡住"})"));
    // Taking out the middle car opens one lane, which is enough for the grid to be fair again.
    Place(0, 1, 5);
    EXPECT_TRUE(parkour::EditerToJson(*view)["fair"].get<bool>());
}

TEST_F(EditorTest, UndoAndRedoStepThroughChangesAndANewChangeForgetsWhatWasUndone) {
    Place(3, 0, 2);
    Place(5, 0, 2);
    ASSERT_TRUE(view->LoadLayout(kEmpty));  // already empty but for one cell: one change
    EXPECT_EQ(view->map[0][2], 0);

    const auto click = [this](const char* button) {
        auto* found = view->ui->GetChild(button);
        ASSERT_NE(found, nullptr) << button;
        found->OnClick().Call();
    };
    // Three changes are on record: type 3, type 5 and the load. The button takes back the load,
    // and the two calls below take back 5 and then 3. A fourth undo finds nothing and returns
    // false.
    click("n14");
    EXPECT_EQ(view->map[0][2], 5);
    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(view->map[0][2], 3);
    ASSERT_NE(view->goMap[0][2], nullptr);  // the marker comes back with the type
    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(view->LayoutText(), kEmpty);
    EXPECT_FALSE(view->Undo());

    // Brings back only the first change, so type 5 and the load could still be redone until the
    // next Place discards them.
    click("n15");
    EXPECT_EQ(view->map[0][2], 3);
    Place(8, 1, 1);  // a new change: the rest of what was undone is gone
    EXPECT_FALSE(view->Redo());
    ASSERT_TRUE(view->Undo());
    EXPECT_EQ(view->map[1][1], 0);
    EXPECT_EQ(view->map[0][2], 3);
}

TEST_F(EditorTest, TheVerdictShowsWhatFitsItsFieldAndAPressTurnsToTheOtherReasons) {
    // Walls of cars in three columns and a coin inside one: more reasons than the field holds.
    ASSERT_TRUE(view->LoadLayout("3,2,0,3,0,0,3,0,0,0;3,0,0,3,0,0,3,0,0,0;3,0,0,3,0,0,3,0,0,0;"));
    // The verdict is worked out in a frame, so the marks are read only after one has run.
    engine().RunFrame();
    const auto& marks = view->fairness.marks;
    ASSERT_GE(marks.size(), 4u);
    auto* verdict = view->ui->GetChildAs<ui::TextField>("n13");
    ASSERT_NE(verdict, nullptr);
    const auto& metrics = context().Single<ui::TextMetrics>();

    // A multiset, so that a reason shown on two pages counts twice instead of vanishing as a
    // duplicate.
    std::multiset<std::string> seen;
    // The limit of ten pages ends the loop even if a press stops turning the page.
    for (int page = 0; page < 10 && seen.size() < marks.size(); ++page) {
        const ui::TextBlock block = metrics.Layout(*verdict, verdict->Size().x);
        // Measures the text wrapped to the field's width: the number of lines times the line
        // height must not exceed the field's height.
        EXPECT_LE(static_cast<float>(block.lines) * block.lineHeight, verdict->Size().y) << "page " << page;
        const std::size_t before = seen.size();
        for (const auto& mark : marks) {
            if (verdict->Text().find(mark.reason) != std::string::npos) seen.insert(mark.reason);
        }
        EXPECT_GT(seen.size(), before) << "page " << page << " shows no reason";
        if (seen.size() < marks.size()) {
            // While reasons are still to come, the text has to say that there are more.
            EXPECT_NE(verdict->Text().find("还有"), std::string::npos) << "page " << page;
        }
        // Pressed after the last page as well, which is what brings the first page back for the
        // check at the end.
        verdict->OnClick().Call();
    }
    // Every reason once, page by page; after the last page the first comes back.
    EXPECT_EQ(seen.size(), marks.size());
    EXPECT_NE(verdict->Text().find(marks.front().reason), std::string::npos);
}

}  // namespace
