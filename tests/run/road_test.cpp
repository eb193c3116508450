// Road segments: the map-string format, where each cell code places what, and giving back.
#include <gtest/gtest.h>

#include <algorithm>

#include "run_fixture.h"

namespace {

using parkour::Road;
using run_testing::RunTest;

// Checks the path from map text to objects on a road segment and back. Text becomes a grid of cell
// codes, CreateBarrier turns one layout's codes into objects listed by key in the segment's
// barrierPool, and RemoveToPoll hands those to the shared pools of PoolMgr. The segment tests
// build a lone segment, feed it hand-written layouts and read back barrierPool, or the log where a
// layout is refused. Tests that replace a table or template do so before creating the segment.
// ParseMap and MostPlaced are called without a segment.
class RoadTest : public RunTest {};

// For a case with ok false, cells stays empty, which stands for a grid that is still all zero.
struct ParseCase {
    const char* name;
    const char* text;
    bool ok;
    // Expected non-zero cells as {row, column, value}.
    std::vector<std::array<int, 3>> cells;
};

TEST(RoadParseMap, FormatCasesAndErrors) {
    // Empty fields vanish instead of counting as cells: in ";;0,,0,4;;" the 4 lands in column 2,
    // not 3, and the leading separators do not push it to a later row. The limits are three rows
    // of ten cells. "1;2;3;4" also shows that the three rows that fit are not written once the
    // fourth is refused.
    const ParseCase cases[] = {
        {"editor form", "0,0,4,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,1;", true, {{0, 2, 4}, {2, 9, 1}}},
        {"no trailing separator", "0,0,4,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,1", true, {{0, 2, 4}, {2, 9, 1}}},
        {"doubled separators dropped", ";;0,,0,4;;", true, {{0, 2, 4}}},
        {"short row leaves the rest 0", "1,2,3,4;5", true, {{0, 0, 1}, {0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 0, 5}}},
        {"blanks and signs", " +7 , -1 ; 3 ", true, {{0, 0, 7}, {0, 1, -1}, {1, 0, 3}}},
        {"empty text", "", true, {}},
        {"four rows", "1;2;3;4", false, {}},
        {"eleven cells", "0,0,0,0,0,0,0,0,0,0,1", false, {}},
        {"not a number", "0,x,0", false, {}},
        {"trailing garbage", "4a", false, {}},
        {"too large", "99999999999", false, {}},
    };
    for (const auto& c : cases) {
        Road::Grid grid{};
        std::string error;
        EXPECT_EQ(Road::ParseMap(c.text, grid, error), c.ok) << c.name;
        EXPECT_EQ(error.empty(), c.ok) << c.name << ": " << error;
        Road::Grid expected{};
        for (const auto& [r, col, v] : c.cells) expected[r][col] = v;
        EXPECT_EQ(grid, expected) << c.name;  // untouched on an error
    }
}

// positions are local to the segment and in the order placed. For a code that places nothing the
// list is empty and key is never compared.
struct PlacementCase {
    int row, column, code;
    const char* key;
    std::vector<glm::vec3> positions;
};

// The row picks z (-2.5, 0 or 2.5) and the column picks x, with an offset that depends on the
// code: at column 3, codes 8 and 9 expect x 20 but code 1 expects 17.5. Code 4 gives three objects
// 3 apart; code 2 gives five, 3.5 apart, rising from y 1 to 5 and back.
TEST_F(RoadTest, EachCellCodePlacesItsObjectsAtTheirLocalPositions) {
    const PlacementCase cases[] = {
        {0, 0, 4, "ob4", {{52, 1, -2.5f}, {49, 1, -2.5f}, {46, 1, -2.5f}}},
        {2, 9, 2, "ob4", {{-34, 1, 2.5f}, {-37.5f, 4, 2.5f}, {-41, 5, 2.5f}, {-44.5f, 4, 2.5f}, {-48, 1, 2.5f}}},
        {1, 3, 1, "ob1", {{17.5f, 0, 0}}},
        {1, 3, 3, "ob3", {{15.5f, 0, 0}}},
        {1, 3, 5, "Dj_citie", {{17.5f, 1, 0}}},
        {1, 3, 6, "Dj_wudi", {{18, 1, 0}}},
        {1, 3, 7, "Dj_tanhuang", {{17.5f, 1, 0}}},
        {1, 3, 8, "M1014", {{20, 0, 0}}},
        {1, 3, 9, "Dj_jiasu", {{20, 1, 0}}},
        {1, 3, 0, "", {}},
        {1, 3, 12, "", {}},
    };
    for (const auto& c : cases) {
        auto road = Segment();
        const auto layout = Layout(OneCell(c.row, c.column, c.code));
        road->CreateBarrier({&layout, 1}, false);
        const auto placed = PlacedOn(*road);
        ASSERT_EQ(placed.size(), c.positions.size()) << "code " << c.code;
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_EQ(placed[i].key, c.key);
            EXPECT_EQ(placed[i].position, c.positions[i]) << "code " << c.code << " #" << i;
            EXPECT_TRUE(placed[i].active);
        }
        // Each object of a line or an arc must report the one cell it came from, although its own
        // x may lie well away from the others'.
        for (const auto& [key, list] : road->barrierPool) {
            for (const auto& go : list) {
                EXPECT_EQ(go->Parent(), &road->Object());
                EXPECT_EQ(road->CellOf(*go), (std::array<int, 2>{c.row, c.column})) << "code " << c.code;
            }
        }
    }
    // Code 12 is among the cases, so an unknown code is passed over without an error.
    EXPECT_EQ(log.ErrorCount(), 0u);
}

// isFirst uses up layout 1, yet layout 2 does not move into the free place: it is refused with an
// error and the segment stays empty.
TEST_F(RoadTest, AFirstLayoutIsSkippedWithIsFirstAndOnlyOneLayoutFits) {
    auto road = Segment();
    const std::vector layouts{Layout(OneCell(0, 0, 5), 1), Layout(OneCell(0, 0, 6), 2)};
    road->CreateBarrier(layouts, true);
    EXPECT_TRUE(PlacedOn(*road).empty());
    EXPECT_TRUE(log.HasError({"layout 2", "left out"}));
}

TEST_F(RoadTest, AnUnparsableLayoutIsLoggedWithItsIdAndTextAndPlacesNothing) {
    auto road = Segment();
    const auto layout = Layout("4,4,4;0,x,0;", 42);
    road->CreateBarrier({&layout, 1}, false);
    EXPECT_TRUE(PlacedOn(*road).empty());  // not even the valid first row
    EXPECT_TRUE(log.HasError({"layout 42", "\"4,4,4;0,x,0;\"", "x"}));
}

TEST_F(RoadTest, ALongBrokenLayoutIsQuotedOnlyInPartAndCannotForgeLines) {
    auto road = Segment();
    // The bad cell holds a line break and the whole text runs past 25,000 bytes, so quoting it raw
    // would split the log entry and flood it.
    const std::string cell = "x\n[error] forged" + std::string(5000, '7');
    const auto layout = Layout("1," + cell + ";" + std::string(20000, '1'), 43);
    road->CreateBarrier({&layout, 1}, false);
    ASSERT_TRUE(log.HasError({"layout 43", "cannot be parsed", "..."}));
    const std::string& line = log.lines.back().text;
    // Leaves room for two quoted pieces at the size limit, plus 200 bytes for the fixed wording
    // around them.
    EXPECT_LT(line.size(), 2 * engine::kMaxQuotedBytes + 200);
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// The replaced table has a row for type 1 alone, so the two cells of code 3 and the one of code 8
// find no row. Two calls meet six such cells but log two errors. The second call adds to the
// first, which is why two "ob1" are expected.
TEST_F(RoadTest, AnEmptyObstacleFamilyIsLoggedOnceAndPlacesNothing) {
    Table("GameObstacleConfig", R"([{"id": 1, "type": 1, "modle_name": "ob1"}])");
    auto road = Segment();
    const auto layout = Layout("3,3,1;8");
    road->CreateBarrier({&layout, 1}, false);
    road->CreateBarrier({&layout, 1}, false);
    const auto placed = PlacedOn(*road);
    ASSERT_EQ(placed.size(), 2u);
    EXPECT_EQ(placed[0].key, "ob1");
    EXPECT_EQ(log.ErrorCount(), 2u);  // types 3 and 8, once each
    EXPECT_TRUE(log.HasError({"type 3"}));
    EXPECT_TRUE(log.HasError({"type 8"}));
}

TEST_F(RoadTest, ObstacleRowsComeFromTheirFamilyAndKeepThatRowsKey) {
    Table("GameObstacleConfig", R"([{"id": 1, "type": 3, "modle_name": "ob3"}, {"id": 2, "type": 1, "modle_name": "ob1"},
                                    {"id": 3, "type": 3, "modle_name": "ob3b"}])");
    overlay.Write("Game/Scene1/Prefabs/ob3b.json", R"({"name": "ob3b", "components": [{"type": "Car"}]})");
    auto road = Segment();
    const auto layout = Layout("3,3,3,3,3,3,3,3,3,3");
    road->CreateBarrier({&layout, 1}, false);
    ASSERT_EQ(road->carConfigs->size(), 2u);
    // Ten cells give ten objects however the draw divides them between the two type 3 rows; the
    // type 1 row is not in carConfigs.
    EXPECT_EQ(road->barrierPool["ob3"].size() + road->barrierPool["ob3b"].size(), 10u);
    for (const auto& go : road->barrierPool["ob3b"]) EXPECT_EQ(go->Name(), "ob3b");
    EXPECT_FALSE(road->barrierPool["ob3"].empty());  // seed 7 draws both rows
}

TEST_F(RoadTest, EmptyingGivesEverythingBackOnceAndKeepsTheKeys) {
    auto road = Segment();
    const auto layout = Layout("4,0,5;2");
    // One line (3) and one arc (5) make the 8 "ob4" expected in the shared pool below.
    road->CreateBarrier({&layout, 1}, false);
    // Keeps a reference from before the emptying, since the segment's list no longer holds the
    // object afterwards.
    const auto given = road->barrierPool["Dj_citie"].front();
    road->RemoveToPoll();
    EXPECT_EQ(road->CellOf(*given), std::nullopt);
    auto& pools = parkour::PoolMgr::Ins();
    EXPECT_EQ(pools.barrierPool["ob4"].size(), 8u);
    EXPECT_EQ(pools.barrierPool["Dj_citie"].size(), 1u);
    for (const auto& go : pools.barrierPool["ob4"]) EXPECT_FALSE(go->ActiveSelf());
    // Must come before the next check, because operator[] would itself insert a missing key.
    EXPECT_TRUE(road->barrierPool.contains("ob4"));
    EXPECT_TRUE(road->barrierPool["ob4"].empty());

    // A second emptying finds empty lists, so the pool stays at 8 instead of holding the same
    // objects twice.
    road->RemoveToPoll();
    EXPECT_EQ(pools.barrierPool["ob4"].size(), 8u);
}

}  // namespace

TEST(RoadMostPlaced, TheMostOfEachKeyThatOneLayoutPlaces) {
    using parkour::GameMapConfig;
    using parkour::GameObstacleConfig;
    const std::vector<GameMapConfig> layouts{
        // An arc (5 coins) and a line (3) share the coin key: 8; two jump cells, one car cell.
        {1, 1, "2,4,1;1,0,3"},
        // Fewer coins (3), more cars (3): each key keeps its own most.
        {2, 2, "4,3,3;3,5,9;6,7"},
        // Cannot be parsed: places nothing, counts nothing.
        {3, 3, "1,1,1,1,1,1,1,1,1,1,1"},
    };
    // Either jump row can be drawn for every jump cell; a name on two rows is one object a cell.
    const std::vector<GameObstacleConfig> obstacles{{1, 1, "ob1"}, {2, 1, "ob1b"}, {3, 1, "ob1"}, {4, 3, "ob3"}};
    // Counts are worst cases per key: "ob1" and "ob1b" each get 2 because either row might be
    // drawn for both jump cells of the first layout, and "ob1" is not doubled for appearing on two
    // rows. The unparsable layout would otherwise raise "ob1" to 11.
    auto most = Road::MostPlaced(layouts, obstacles);
    // The order of the result is not part of what is checked, so both sides are sorted.
    std::sort(most.begin(), most.end());
    const std::vector<std::pair<std::string, std::size_t>> expected{
        {Road::ACCELERATE, 1}, {Road::MAGNET, 1}, {Road::SPRING, 1}, {Road::INVINCIBLE, 1},
        {"ob1", 2},          {"ob1b", 2},       {"ob3", 3},        {Road::COIN, 8}};
    auto sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(most, sorted);
}
