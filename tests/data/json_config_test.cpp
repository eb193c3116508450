// The table loader and the caching of the configuration tables.

#include <gmock/gmock.h>

#include "data/json_config.h"
#include "data/load_json_file.h"
#include "engine/resources.h"
#include "engine_fixture.h"
#include "temp_dir.h"

namespace parkour {
namespace {

// Covers reading the tables and keeping them in memory. Each test writes small JSON files into a
// temporary folder that is searched as the front resource root, then reads them through the
// JsonConfig accessors or straight through LoadJsonFile. Rewriting a file between two reads shows
// whether the second answer came from memory or from disk: a loaded table stays, while a missing
// or broken one is looked for again.
class JsonConfigTest : public testing_support::EngineTest {
  protected:
    // assets is a member, so its folder already exists when this body hands over the path.
    JsonConfigTest() { engine().GetResources().AddRootFront(assets.Path()); }
    // Writing the same name again replaces the file, which the caching tests depend on.
    void WriteTable(const std::string& name, const std::string& text) {
        assets.Write("Game/JsonConfig/" + name + ".json", text);
    }
    testing_support::TempDir assets;
};

TEST_F(JsonConfigTest, TwoReadsReturnTheSameListAndTheFileIsReadOnce) {
    WriteTable("GameMapConfig", R"({"enity":[{"id":1,"type":1,"map":"0,0;"},{"id":2,"type":2,"map":"4;"}]})");

    const auto* first = JsonConfig::GameMapConfigs();
    // Empties the file behind the cache. If the second call read it again, the list would have no
    // rows instead of two.
    WriteTable("GameMapConfig", R"({"enity":[]})");
    const auto* second = JsonConfig::GameMapConfigs();

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    ASSERT_EQ(second->size(), 2u) << "a loaded table is never reloaded";
    EXPECT_EQ((*second)[1].map, "4;");
}

TEST_F(JsonConfigTest, AnEmptyTableIsCachedAsAnEmptyList) {
    WriteTable("GameTaskConfig", R"({"enity":[]})");
    const auto* tasks = JsonConfig::GameTaskConfigs();
    // An empty list is a loaded table and differs from null, so the row written afterwards is not
    // picked up.
    ASSERT_NE(tasks, nullptr);
    EXPECT_TRUE(tasks->empty());
    WriteTable("GameTaskConfig", R"({"enity":[{"id":1}]})");
    EXPECT_TRUE(JsonConfig::GameTaskConfigs()->empty());
}

TEST_F(JsonConfigTest, AMissingTableIsNullSilentlyAndTriedAgain) {
    // Null is the only sign of a missing table; nothing goes to the log.
    EXPECT_EQ(JsonConfig::GameActorConfigs(), nullptr);
    EXPECT_EQ(log.ErrorCount(), 0u);

    WriteTable("GameActorConfig", R"({"enity":[{"id":7,"actor_name":"阿杰","run_speed":1.5}]})");
    // The earlier null was not remembered, so the file written since then is found.
    const auto* actors = JsonConfig::GameActorConfigs();
    ASSERT_NE(actors, nullptr);
    EXPECT_EQ((*actors)[0].actor_name, "阿杰");
    EXPECT_FLOAT_EQ((*actors)[0].run_speed, 1.5f);
}

TEST_F(JsonConfigTest, AMalformedTableIsLoggedWithItsPathAndNotCached) {
    const char* broken[] = {
        R"({"enity":[{"id":1)",                  // not JSON
        R"([{"id":1}])",                         // no wrapper
        R"({"enity":{"id":1}})",                 // no array
        R"({"enity":[{"id":1},{"id":"two"}]})",  // a wrong-typed member
        R"({"enity":[{"id":1},3]})",             // a row that is not a record
        R"({"enity":[{"id":1e45}]})",            // a number no integer field holds
        R"({"enity":[{"id":4294967297}]})",      // one that would wrap to 1
    };
    for (const char* text : broken) {
        SCOPED_TRACE(text);
        // Without this, the error of the previous round would satisfy the check below for a table
        // that logged nothing.
        log.Clear();
        WriteTable("GameObstacleConfig", text);
        // One bad row rejects the whole table: in the fourth text the row with id 1 is sound, yet
        // the result is still null.
        EXPECT_EQ(JsonConfig::GameObstacleConfigs(), nullptr);
        EXPECT_TRUE(log.HasError({"Game/JsonConfig/GameObstacleConfig"}));
    }
    WriteTable("GameObstacleConfig", R"({"enity":[{"id":1,"type":3,"modle_name":"ob3"}]})");
    ASSERT_NE(JsonConfig::GameObstacleConfigs(), nullptr) << "the broken table was not cached";
    EXPECT_EQ(JsonConfig::GameObstacleConfigs()->front().modle_name, "ob3");
}

TEST_F(JsonConfigTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    WriteTable("GameActorSkinConfig",
               R"({"enity":[{"id":20010,"skin_name":null,"colour":"red","actor_id":1}]})");
    auto skins = LoadJsonFile<GameActorSkinConfig>();
    ASSERT_TRUE(skins);
    ASSERT_EQ(skins->size(), 1u);
    EXPECT_EQ((*skins)[0].id, 20010);
    EXPECT_EQ((*skins)[0].actor_id, 1);
    EXPECT_EQ((*skins)[0].skin_id, 0);
    // A null member counts as missing and keeps the default, unlike a member of the wrong type,
    // which rejects the table.
    EXPECT_EQ((*skins)[0].skin_name, "");
    EXPECT_EQ((*skins)[0].consume_type, 0);
}

TEST_F(JsonConfigTest, EachTableIsReadFromTheFolderUnderItsRecordTypeName) {
    WriteTable("GameAdConfig",
               R"({"enity":[{"id":1,"appId":"a","placementId":"p","channel":"mi","adType":1}]})");
    ASSERT_NE(JsonConfig::GameAdConfigs(), nullptr);
    EXPECT_EQ(JsonConfig::GameAdConfigs()->front().channel, "mi");
    // Only the ad file was written, so asking for the layouts has to come back empty-handed.
    EXPECT_EQ(JsonConfig::GameMapConfigs(), nullptr) << "one table does not stand in for another";
}

}  // namespace
}  // namespace parkour
