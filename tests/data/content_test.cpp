// The shipped configuration tables: each loads, and every reference between them and from the
// save's first-start record resolves. Layouts follow the map-string format and leave a way through.

#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <map>
#include <regex>
#include <set>

#include "data/json_config.h"
#include "data/save_data.h"
#include "engine/resources.h"
#include "engine_fixture.h"

namespace parkour {
namespace {

// Loads the shipped tables through JsonConfig from the assets folder, which the fixture's
// constructor adds as a resource root, and checks their rows against each other. Roles, skins,
// obstacles and tasks are compared by id and type. Layout strings take a longer path: ParseStrict
// turns each into a Grid, then HasWayThrough and Hazards judge that grid. Those helpers are plain
// functions without shared state, so LayoutRuleTest tries them on hand-made grids with no engine.
class ContentTest : public testing_support::EngineTest {
  protected:
    ContentTest() { engine().GetResources().AddRootBack(PARKOUR_ASSETS_DIR); }
};

template <class Row>
void ExpectUniqueIds(const std::vector<Row>& rows, const char* table) {
    // insert() reports false in its second member when the id is already there, so ids 1, 2, 1
    // give one failure, at the third row. EXPECT lets the loop go on and name each repeat.
    std::set<int32_t> ids;
    for (const auto& row : rows) EXPECT_TRUE(ids.insert(row.id).second) << table << " repeats id " << row.id;
}

TEST_F(ContentTest, EveryTableLoadsWithRowsAndUniqueIds) {
    // These are ASSERTs because the pointers are dereferenced below, and a table that did not load
    // comes back as null.
    ASSERT_NE(JsonConfig::GameActorConfigs(), nullptr);
    ASSERT_NE(JsonConfig::GameActorSkinConfigs(), nullptr);
    ASSERT_NE(JsonConfig::GameMapConfigs(), nullptr);
    ASSERT_NE(JsonConfig::GameObstacleConfigs(), nullptr);
    ASSERT_NE(JsonConfig::GameTaskConfigs(), nullptr);
    ASSERT_NE(JsonConfig::GameAdConfigs(), nullptr);
    ExpectUniqueIds(*JsonConfig::GameActorConfigs(), "roles");
    ExpectUniqueIds(*JsonConfig::GameActorSkinConfigs(), "skins");
    ExpectUniqueIds(*JsonConfig::GameMapConfigs(), "layouts");
    ExpectUniqueIds(*JsonConfig::GameObstacleConfigs(), "obstacles");
    ExpectUniqueIds(*JsonConfig::GameTaskConfigs(), "tasks");
    ExpectUniqueIds(*JsonConfig::GameAdConfigs(), "ads");
    // The other tables have their rows demanded by later tests; ad rows are looked at nowhere else
    // here, so an empty ad table has to fail at this point.
    EXPECT_FALSE(JsonConfig::GameAdConfigs()->empty());
    EXPECT_EQ(log.ErrorCount(), 0u);
}

TEST_F(ContentTest, RolesAndSkinsReferToEachOtherAndTheFirstStartIdsExist) {
    const auto& roles = *JsonConfig::GameActorConfigs();
    const auto& skins = *JsonConfig::GameActorSkinConfigs();
    // Only actorId and skinId of this record are used, so the date passed in has no bearing on the
    // result.
    const SaveData first = FirstStartSave(20260305);

    ASSERT_GE(roles.size(), 4u);
    EXPECT_TRUE(std::ranges::any_of(roles, [&](const auto& r) { return r.id == first.actorId; }));
    EXPECT_TRUE(std::ranges::any_of(roles, [](const auto& r) {
        return r.consume_type == 1 && r.consume > 0;
    })) << "some roles are unlocked by ads";
    EXPECT_TRUE(std::ranges::any_of(roles, [](const auto& r) {
        return r.consume_type != 1 && r.consume > 0;
    })) << "some roles cost coins";
    EXPECT_TRUE(std::ranges::any_of(roles, [](const auto& r) { return r.isRun == 1; }));

    const auto firstSkin = std::ranges::find_if(skins, [&](const auto& s) { return s.id == first.skinId; });
    // This must stop the test, since the iterator is dereferenced right after it.
    ASSERT_NE(firstSkin, skins.end());
    EXPECT_EQ(firstSkin->actor_id, first.actorId);
    // id is unique over the whole table, while skin_id numbers the skins within one role. The skin
    // worn at first start has to be number 0, the base skin of its role.
    EXPECT_EQ(firstSkin->skin_id, 0);

    // Filled while walking the skins and read while walking the roles, so the skin loop has to
    // come first.
    std::map<int32_t, std::set<int32_t>> skinNumbersByRole;
    for (const auto& skin : skins) {
        EXPECT_TRUE(std::ranges::any_of(roles, [&](const auto& r) { return r.id == skin.actor_id; }))
            << "skin " << skin.id << " belongs to no role";
        // The pair of role and skin number must be unique: numbers 0, 1, 0 for one role fail at
        // the third skin, even though the three ids differ.
        EXPECT_TRUE(skinNumbersByRole[skin.actor_id].insert(skin.skin_id).second)
            << "skin number " << skin.skin_id << " twice for role " << skin.actor_id;
        EXPECT_FALSE(skin.skin_name.empty());
    }
    for (const auto& role : roles) {
        EXPECT_FALSE(role.actor_name.empty());
        EXPECT_GT(role.run_speed, 0.0f);
        // operator[] makes an empty set for a role without skins, so such a role fails this check
        // instead of throwing.
        EXPECT_TRUE(skinNumbersByRole[role.id].contains(0)) << "role " << role.id << " has no base skin";
        // The base skin alone is not enough; each role needs at least one more to choose from.
        EXPECT_GE(skinNumbersByRole[role.id].size(), 2u) << "role " << role.id;
    }
    // Roles and skins share one table of ad counts in the save, keyed by id.
    for (const auto& skin : skins) {
        EXPECT_FALSE(std::ranges::any_of(roles, [&](const auto& r) { return r.id == skin.id; })) << skin.id;
    }
}

TEST_F(ContentTest, ObstacleRowsCoverEveryFamilyUnderThePoolKeysTheRoadExpects) {
    // Map cells 1, 3 and 8 draw a row of their family; the pools reset state by these keys.
    const std::map<int32_t, std::string> poolKeyOfFamily{{1, "ob1"}, {3, "ob3"}, {8, "M1014"}};
    std::set<int32_t> families;
    for (const auto& row : *JsonConfig::GameObstacleConfigs()) {
        // An unknown type has to end the test here, because at() below would throw on it.
        ASSERT_TRUE(poolKeyOfFamily.contains(row.type))
            << "obstacle " << row.id << " of unknown type " << row.type;
        EXPECT_EQ(row.modle_name, poolKeyOfFamily.at(row.type)) << "obstacle " << row.id;
        families.insert(row.type);
    }
    // The loop only proves that each row is right in itself. This comparison also fails when a
    // whole family has no row, for example {1, 3} when type 8 is absent.
    EXPECT_EQ(families, (std::set<int32_t>{1, 3, 8}));
}

TEST_F(ContentTest, EachTargetHasOneCoinTaskAndOneCodeTask) {
    // Maps a target to its number of coin tasks and of code tasks; both start at zero when
    // operator[] first creates the entry.
    std::map<int32_t, std::pair<int, int>> coinAndCode;
    for (const auto& task : *JsonConfig::GameTaskConfigs()) {
        EXPECT_GT(task.award_num, 0) << "task " << task.id;
        // Bound by reference, so the increment lands in the map. Award type 1 counts as coins and
        // any other value as a code.
        auto& [coins, codes] = coinAndCode[task.target];
        (task.award_type == 1 ? coins : codes) += 1;
    }
    for (int target : {500, 1000, 2000, 5000}) {
        // A target with no task at all is created here as (0, 0) and fails, as does one with two
        // coin tasks, (2, 1).
        EXPECT_EQ(coinAndCode[target], std::make_pair(1, 1)) << target;
    }
}

// A layout as the map editor writes it: 3 rows of 10 single-digit cells, each row ending in ";".
using Grid = std::array<std::array<int, 10>, 3>;

// Returns a grid only when the whole string fits the pattern. A row is nine times a digit and a
// comma, then a digit and a semicolon, which makes 20 characters, so a valid map has exactly 60.
std::optional<Grid> ParseStrict(const std::string& map) {
    static const std::regex layout("(([0-9],){9}[0-9];){3}");
    // The match has to come before the copy loop: it guarantees exactly 30 digits, which keeps the
    // grid indices in range.
    if (!std::regex_match(map, layout)) return std::nullopt;
    Grid grid{};
    for (std::size_t i = 0, cell = 0; i < map.size(); ++i) {
        if (map[i] >= '0' && map[i] <= '9') {
            // Digits are numbered in reading order, so cell 23 lands in row 2, column 3.
            grid[cell / 10][cell % 10] = map[i] - '0';
            ++cell;
        }
    }
    return grid;
}

// These cells close a lane. Cell 1 does not, yet Hazards still counts it.
bool Blocks(int cell) {
    return cell == 3 || cell == 8;
}  // cars and monsters; barriers are jumped

// From `startLane` the runner must reach the end moving at most one lane per column, never onto
// a car or monster; the first column is reached from the previous segment's last lane.
bool HasWayThrough(const Grid& grid, int startLane) {
    // Holds every lane the runner can be in after the columns handled so far. From lane 0 over
    // open ground it grows to {0, 1} after the first column and {0, 1, 2} after the second.
    std::set<int> lanes{startLane};
    for (int column = 0; column < 10; ++column) {
        std::set<int> next;
        for (int lane = 0; lane < 3; ++lane) {
            if (Blocks(grid[lane][column])) continue;
            for (int from : lanes) {
                if (std::abs(from - lane) <= 1) next.insert(lane);
            }
        }
        // With no lane reachable here, no later column can be reached either.
        if (next.empty()) return false;
        lanes = std::move(next);
    }
    return true;
}

int Hazards(const Grid& grid) {
    int n = 0;
    for (const auto& row : grid)
        n += std::ranges::count_if(row, [](int cell) { return cell == 1 || Blocks(cell); });
    return n;
}

TEST_F(ContentTest, LayoutsFollowTheFormatLeaveAWayThroughAndGrowHarder) {
    std::map<int32_t, std::vector<int>> hazardsByType;
    for (const auto& layout : *JsonConfig::GameMapConfigs()) {
        SCOPED_TRACE("layout " + std::to_string(layout.id) + ": " + layout.map);
        ASSERT_TRUE(layout.type >= 1 && layout.type <= 3);
        auto grid = ParseStrict(layout.map);
        ASSERT_TRUE(grid) << "not 3 rows of 10 cells, each row ending in ';'";
        // A layout may be entered from any lane, so each of the three starts needs its own way
        // through.
        for (int lane = 0; lane < 3; ++lane) EXPECT_TRUE(HasWayThrough(*grid, lane)) << "from lane " << lane;
        hazardsByType[layout.type].push_back(Hazards(*grid));
    }
    EXPECT_GE(hazardsByType[1].size(), 8u);
    EXPECT_GE(hazardsByType[2].size(), 4u);
    EXPECT_GE(hazardsByType[3].size(), 4u);
    // Every layout of a harder table has more hazards than any of the table before.
    EXPECT_LT(std::ranges::max(hazardsByType[1]), std::ranges::min(hazardsByType[2]));
    // The comparison is strict: if the fullest layout of type 2 has 9 hazards, the emptiest of
    // type 3 needs at least 10.
    EXPECT_LT(std::ranges::max(hazardsByType[2]), std::ranges::min(hazardsByType[3]));
}

TEST(LayoutRuleTest, AColumnBlockedInEveryLaneOrOutOfReachHasNoWayThrough) {
    Grid open{};
    EXPECT_TRUE(HasWayThrough(open, 0));
    Grid wall{};
    // Closes column 4 in all three rows, so the set of reachable lanes becomes empty there
    // whatever the start.
    for (auto& row : wall) row[4] = 3;
    EXPECT_FALSE(HasWayThrough(wall, 1));
    Grid farSide{};  // only lane 2 open in column 0: out of reach from lane 0
    farSide[0][0] = 3;
    farSide[1][0] = 8;
    EXPECT_FALSE(HasWayThrough(farSide, 0));
    // Lane 2 is one step from lane 1, so the same grid that stops lane 0 lets this start pass.
    EXPECT_TRUE(HasWayThrough(farSide, 1));
    // The first string has three rows that are too short; the second has full rows but lacks the
    // last semicolon.
    EXPECT_FALSE(ParseStrict("0,0,0;0,0,0;0,0,0;"));
    EXPECT_FALSE(ParseStrict("0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0;0,0,0,0,0,0,0,0,0,0"));
}

}  // namespace
}  // namespace parkour
